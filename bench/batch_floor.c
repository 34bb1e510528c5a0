/* The floor for a batch run of a converter (`PROG --format csv - < in > out`): reads standard
 * input to its end, line by line, and writes for each line a row of the requested size and no
 * conversion at all, so that its whole output is as long as the converter's. bench/batch.sh times
 * the programs against it.
 *
 *   batch_floor [--stdio] ROW_BYTES [HEADER_BYTES]
 *
 * ROW_BYTES is a whole number, or BYTES/LINES for rows of BYTES/LINES bytes on average (the sizes
 * then differ by at most one byte, and LINES input lines get BYTES bytes in all). Each row is the
 * input line, cut or filled up to its size, and a line feed; the header is HEADER_BYTES bytes
 * ending in a line feed. Input comes in large read(2) chunks split with memchr, output leaves in
 * large write(2) chunks, as a fast real program of this kind would do it.
 *
 * With --stdio the same rows go the way a plain C program takes: getline(3) for each line and
 * fwrite(3) for each row, standard output as the C library buffers it. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { IN_SIZE = 1 << 16, OUT_SIZE = 1 << 16, MAX_ROW = 4096 };

static char in[IN_SIZE + MAX_ROW];
static char out[OUT_SIZE];
static size_t outUsed;
static char fill[MAX_ROW];

static void flushOut(void)
{
    size_t done = 0;
    while (done < outUsed) {
        const ssize_t n = write(STDOUT_FILENO, out + done, outUsed - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            perror("batch_floor: standard output");
            exit(3);
        }
        done += (size_t)n;
    }
    outUsed = 0;
}

/* Appends one row of size bytes: as much of the line as fits, the filler, a line feed. */
static void putRow(const char* line, size_t length, size_t size)
{
    if (outUsed + size > OUT_SIZE) flushOut();
    char* row = out + outUsed;
    const size_t body = size - 1;
    const size_t copied = length < body ? length : body;
    memcpy(row, line, copied);
    memcpy(row + copied, fill, body - copied);
    row[body] = '\n';
    outUsed += size;
}

static unsigned long long parseCount(const char* text, const char* what)
{
    char* end;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 10);
    if (errno != 0 || end == text || (*end != '\0' && *end != '/')) {
        fprintf(stderr, "batch_floor: %s: \"%s\" is not a byte count\n", what, text);
        exit(2);
    }
    return value;
}

/* The --stdio loop: rows of the sizes main works out, one fwrite each. */
static int stdioRows(size_t base, unsigned long long remainder, unsigned long long lines, unsigned long long header)
{
    static char row[MAX_ROW];
    for (size_t i = 0; i < MAX_ROW; ++i) row[i] = (char)('0' + i % 10);
    if (header > 0) {
        row[header - 1] = '\n';
        fwrite(row, 1, (size_t)header, stdout);
        row[header - 1] = (char)('0' + (header - 1) % 10);
    }
    unsigned long long carry = 0;
    char* line = NULL;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, stdin)) > 0) {
        carry += remainder;
        size_t size = base;
        if (carry >= lines) {
            carry -= lines;
            ++size;
        }
        const size_t body = size - 1, copied = (size_t)length - 1 < body ? (size_t)length - 1 : body;
        memcpy(row, line, copied);
        const char saved = row[body];
        row[body] = '\n';
        fwrite(row, 1, size, stdout);
        row[body] = saved;
        for (size_t i = 0; i < copied; ++i) row[i] = (char)('0' + i % 10);
    }
    free(line);
    if (fflush(stdout) != 0) {
        perror("batch_floor: standard output");
        return 3;
    }
    return 0;
}

int main(int argc, char** argv)
{
    const int useStdio = argc > 1 && strcmp(argv[1], "--stdio") == 0;
    if (useStdio) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: batch_floor [--stdio] ROW_BYTES[/LINES] [HEADER_BYTES]\n");
        return 2;
    }
    const unsigned long long bytes = parseCount(argv[1], "ROW_BYTES");
    const char* slash = strchr(argv[1], '/');
    const unsigned long long lines = slash != NULL ? parseCount(slash + 1, "LINES") : 1;
    const unsigned long long header = argc > 2 ? parseCount(argv[2], "HEADER_BYTES") : 0;
    if (lines == 0 || bytes < lines || bytes / lines >= MAX_ROW || header >= MAX_ROW) {
        fprintf(stderr, "batch_floor: rows of 1 to %d bytes and a header of less than %d bytes\n",
                MAX_ROW - 1, MAX_ROW);
        return 2;
    }
    for (size_t i = 0; i < MAX_ROW; ++i) fill[i] = (char)('0' + i % 10);

    /* Row sizes by whole-number steps: the first n rows hold floor(n * bytes / lines) bytes. */
    const size_t base = (size_t)(bytes / lines);
    const unsigned long long remainder = bytes % lines;
    if (useStdio) return stdioRows(base, remainder, lines, header);

    if (header > 0) putRow("", 0, (size_t)header);
    unsigned long long carry = 0;

    size_t have = 0; /* bytes of an unfinished line at the start of in */
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, in + have, IN_SIZE);
        if (n < 0) {
            if (errno == EINTR) continue;
            perror("batch_floor: standard input");
            return 2;
        }
        const char* p = in;
        const char* end = in + have + (size_t)n;
        if (n == 0) {
            if (have == 0) break;
            end = in + have; /* a last line without a line feed */
        }
        for (;;) {
            const char* nl = memchr(p, '\n', (size_t)(end - p));
            if (nl == NULL) {
                if (n != 0) break;
                nl = end;
            }
            carry += remainder;
            size_t size = base;
            if (carry >= lines) {
                carry -= lines;
                ++size;
            }
            putRow(p, (size_t)(nl - p), size);
            p = nl + 1;
            if (p >= end) break;
        }
        if (n == 0) break;
        have = p < end ? (size_t)(end - p) : 0;
        if (have > MAX_ROW) have = MAX_ROW; /* an overlong line: its end stands for it */
        memmove(in, end - have, have);
    }
    flushOut();
    return 0;
}
