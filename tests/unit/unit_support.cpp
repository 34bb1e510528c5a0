/*
 * Swaps process-wide state, the working directory or standard input, for the lifetime of an
 * object. The constructors install the replacement and the destructors undo it, so objects that
 * change the same state must nest.
 */
#include "unit_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace unit {

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    previous_ = fs::current_path().string();
    fs::current_path(dir_.path());
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    fs::current_path(previous_, ignored); // before dir_ is removed
}

StdinFrom::StdinFrom(const std::string& text)
{
    std::string pattern = (fs::temp_directory_path() / "timelib-stdin-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    file_ = pattern;
    {
        // The inner scope closes the stream, which puts the text on disk before freopen reads it.
        std::ofstream out(file_, std::ios::binary);
        out << text;
    }
    if (std::freopen(file_.c_str(), "rb", stdin) == nullptr) throw std::runtime_error("freopen failed");
}

StdinFrom::~StdinFrom()
{
#if defined(_WIN32)
    std::freopen("NUL", "rb", stdin);
#else
    std::freopen("/dev/null", "r", stdin);
#endif
    // Standard input has already left the file, so it can be removed.
    std::error_code ignored;
    fs::remove(file_, ignored);
}

std::string StdinFrom::rest()
{
    std::string text;
    for (int c = std::getc(stdin); c != EOF; c = std::getc(stdin))
        text += static_cast<char>(c);
    return text;
}

} // namespace unit
