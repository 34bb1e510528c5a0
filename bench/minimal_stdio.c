/* The floor for a whole run of a converter: the same standard I/O calls as the program named by
 * the first argument (prompt, scan of the input line, the "leapsec.dat" load or the missing-table
 * notice and wait, the result lines with the same formats), with no time arithmetic at all.
 * bench/callgrind.sh measures the programs against it. */
#include <stdio.h>
#include <string.h>

/* Parallel arrays: row n of both comes from the same table line. */
static double entryJd[100];
static double taiMinusUtc[100];

/* Consumes input through the next line feed. Returns 0 if the stream ended first, otherwise 1; c
   is an int so that EOF stays distinct from every byte. */
static int skipLine(FILE* stream)
{
    int c;
    do {
        c = getc(stream);
    } while (c != '\n' && c != EOF);
    return c != EOF;
}

static void loadTable(void)
{
    FILE* file = fopen("leapsec.dat", "r");
    int n = 0;
    if (file == NULL) {
        printf("The leap seconds table was not found.\n");
        printf("The leap seconds table  is the file which contains the dates \n");
        printf("for UTC leap seconds needed for conversion of UTC to GPS time.\n");
        printf("The default table extend to 1999/01/01.\n");
        printf("Type return to continue.\n");
        fflush(stdout);
        /* The first call finishes the input line that scanf left partly read; the second waits for
           Return. At end of input there is no second wait. */
        if (skipLine(stdin)) skipLine(stdin);
        return;
    }
    /* feof turns true only after a read has hit the end, so a file ending in a line feed leaves
       through the break below instead. */
    while (!feof(file)) {
        double date = 0.0, value = 0.0;
        /* Suppressed words are not counted, so a full row returns 2: "a b c d 2451179.5 e 32.0"
           stores 2451179.5 and 32. */
        const int stored = fscanf(file, "%*s %*s %*s %*s %lf %*s %lf", &date, &value);
        if (stored != 2) break;
        skipLine(file);
        /* Rows beyond the hundredth are still read, but not stored. */
        if (n < 100) {
            entryJd[n] = date;
            taiMinusUtc[n] = value;
            ++n;
        }
    }
    fclose(file);
}

int main(int argc, char** argv)
{
    /* Without an argument, or with a name not matched below, the week/second path runs. */
    const char* program = argc > 1 ? argv[1] : "weekconv";
    long long f[5] = {0, 0, 0, 0, 0};
    double s = 0.0;

    if (strcmp(program, "dateconv") == 0) {
        fputs("YYYY/MM/DD HH:MM:SS.SSS\n", stdout);
        fflush(stdout);
        /* Fields are read as decimal, so "08" is 8. Incomplete input exits with 2 before the table
           is touched. */
        if (scanf("%lld/%lld/%lld %lld:%lld:%lf", &f[0], &f[1], &f[2], &f[3], &f[4], &s) != 6) return 2;
        loadTable();
        printf("utc time: %d/%d/%d  %0d:%02d:%06.3lf\n", (int)f[0], (int)f[1], (int)f[2], (int)f[3], (int)f[4], s);
        printf("JD: %f\n", 2451545.0 + s / 86400);
        printf("shuttle time: %4d %10.3lf\n", (int)f[0], s * 86400);
        printf("GMT: %04d/%03d:%02d:%02d:%06.3f\n", (int)f[0], (int)f[2], (int)f[3], (int)f[4], s);
        printf("gps time: %4d %10.3lf\n", (int)f[1], s * 10000);
        /* Status 1 marks a completed run here and in the doyconv branch; the week/second path ends
           with 0. */
        return 1;
    }
    if (strcmp(program, "doyconv") == 0) {
        fputs("YYYY:DDD:HH:MM:SS.SSS\n", stdout);
        fflush(stdout);
        /* Only four integers are read, with the day of the year in f[1]; f[4] keeps its zero. */
        if (scanf("%lld:%lld:%lld:%lld:%lf", &f[0], &f[1], &f[2], &f[3], &s) != 5) return 2;
        loadTable();
        printf("JD: %f\n", 2451545.0 + s / 86400);
        printf("gps time: %4d %10.3lf\n", (int)f[1], s * 10000);
        printf("utc time: %d/%d/%d  %0d:%02d:%06.3lf\n", (int)f[0], (int)f[1], (int)f[1], (int)f[2], (int)f[3], s);
        return 1;
    }
    fputs("Enter week/second ", stdout);
    fflush(stdout);
    if (scanf("%lld/%lf", &f[0], &s) != 2) return 2;
    loadTable();
    printf("gps time: %4d %10.3lf\n", (int)f[0], s);
    printf("shuttle time: %4d %10.3lf\n", (int)f[0], s * 100);
    /* Dividing by 10000 keeps the seconds field at two integer digits for any second of a week:
       604799 prints as 60.480. */
    printf("utc time: %d/%d/%d  %0d:%02d:%06.3lf\n", (int)f[0], (int)f[0], (int)f[0], (int)f[0], (int)f[0], s / 10000);
    printf("JD: %f\n", 2451545.0 + s / 86400);
    printf("GMT: %04d/%03d:%02d:%02d:%06.3f\n", (int)f[0], (int)f[0], (int)f[0], (int)f[0], s / 10000);
    return 0;
}
