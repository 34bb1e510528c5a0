/*
 * Makes the directory with mkdtemp, keeps its path for writes, and removes the tree on
 * destruction.
 */
#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    std::string pattern = (fs::temp_directory_path() / "timeconv-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& text) const
{
    std::ofstream out(fs::path(path_) / name, std::ios::binary);
    out << text;
    // A failed open also ends here, since it leaves the stream failed.
    if (!out) throw std::runtime_error("cannot write " + name);
}

} // namespace testsupport
