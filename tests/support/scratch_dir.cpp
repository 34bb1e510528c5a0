/*
 * Makes a uniquely named directory on construction, by a Windows or a POSIX way that leaves its
 * path in path_, writes files into it, and removes the tree on destruction.
 */
#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#if defined(_WIN32)
#include <process.h>
#endif

namespace testsupport {

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
#if defined(_WIN32)
    // Windows' C library has no mkdtemp: a name of the process and a count, made only if new.
    static unsigned count = 0;
    // create_directory gives false for a name already there, so a leftover directory costs one
    // attempt, not a failure.
    for (int attempt = 0; attempt < 1000 && path_.empty(); ++attempt) {
        const fs::path dir = fs::temp_directory_path() /
                             ("timeconv-test-" + std::to_string(_getpid()) + "-" + std::to_string(count++));
        std::error_code error;
        if (fs::create_directory(dir, error)) path_ = dir.string();
    }
    if (path_.empty()) throw std::runtime_error("cannot create a temporary directory");
#else
    std::string pattern = (fs::temp_directory_path() / "timeconv-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
#endif
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // The error_code form does not throw over a failed removal, as a destructor must not.
    fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& text) const
{
    std::ofstream out(fs::path(path_) / name, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + name);
}

} // namespace testsupport
