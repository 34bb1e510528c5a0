// What the fuzz targets share: a private working directory, files in it, and running code with its
// standard streams swapped for in-memory ones, so that nothing reaches the fuzzer's own output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "expected_texts.h"
#include "timelib/leap_source.h"
#include "timelib/leap_table.h"

namespace fuzzsupport {

// Reports a broken property and stops the run, so that libFuzzer records the input.
[[noreturn]] inline void fail(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "property violated: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// Makes a fresh directory under TMPDIR the working directory (once per process), so that
// "leapsec.dat" is whatever the target writes there and nothing else.
inline void enterPrivateDir()
{
    static bool done = false;
    if (done) return;
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base && *base ? base : "/tmp") + "/timeconv-fuzz-XXXXXX";
    if (mkdtemp(path.data()) == nullptr || chdir(path.c_str()) != 0) fail("cannot set up a private directory", path);
    done = true;
}

inline void writeFile(const char* name, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) fail("cannot create", name);
    if (size != 0 && std::fwrite(data, 1, size, f) != size) fail("cannot write", name);
    if (std::fclose(f) != 0) fail("cannot close", name);
}

inline void removeFile(const char* name) { unlink(name); }

// The published table, from memory, for the whole process: no file is looked for.
inline void usePublishedLeapTable()
{
    if (!timelib::usePublishedLeapTable()) fail("the leap table was loaded before the options were set");
}

// Back to the start of a run: no table loaded, no load tried.
inline void resetLeapTable() { timelib::leapTable() = timelib::LeapTable{}; }

// Standard input from bytes, standard output and standard error into strings, for the lifetime of
// the object. The stream pointers are swapped rather than the descriptors, so the fuzzer's and the
// sanitizers' reports still reach the real standard error.
class SwappedStreams {
public:
    SwappedStreams(const uint8_t* input, size_t size)
    {
        // A memory stream of size 0 is not portable; an empty file reads the same.
        in_ = size != 0 ? fmemopen(const_cast<uint8_t*>(input), size, "r") : std::fopen("/dev/null", "r");
        out_ = open_memstream(&outBuf_, &outLen_);
        err_ = open_memstream(&errBuf_, &errLen_);
        if (in_ == nullptr || out_ == nullptr || err_ == nullptr) fail("cannot open memory streams");
        savedIn_ = stdin;
        savedOut_ = stdout;
        savedErr_ = stderr;
        stdin = in_;
        stdout = out_;
        stderr = err_;
    }

    // Restores the real streams and hands back what was written.
    void finish(std::string& out, std::string& err)
    {
        restore();
        out.assign(outBuf_, outLen_);
        err.assign(errBuf_, errLen_);
    }

    ~SwappedStreams()
    {
        restore();
        std::free(outBuf_);
        std::free(errBuf_);
    }

    SwappedStreams(const SwappedStreams&) = delete;
    SwappedStreams& operator=(const SwappedStreams&) = delete;

private:
    void restore()
    {
        if (in_ == nullptr) return;
        stdin = savedIn_;
        stdout = savedOut_;
        stderr = savedErr_;
        std::fclose(in_);
        std::fclose(out_); // sets outBuf_/outLen_ for the last time
        std::fclose(err_);
        in_ = out_ = err_ = nullptr;
    }

    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    std::FILE* err_ = nullptr;
    std::FILE* savedIn_ = nullptr;
    std::FILE* savedOut_ = nullptr;
    std::FILE* savedErr_ = nullptr;
    char* outBuf_ = nullptr;
    size_t outLen_ = 0;
    char* errBuf_ = nullptr;
    size_t errLen_ = 0;
};

} // namespace fuzzsupport
