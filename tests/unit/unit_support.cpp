#include "unit_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace unit {

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "timelib-unit-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::current_path(path_);
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& text) const
{
    std::ofstream out(fs::path(path_) / name, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + name);
}

StdinFrom::StdinFrom(const std::string& text)
{
    std::string pattern = (fs::temp_directory_path() / "timelib-stdin-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    file_ = pattern;
    {
        std::ofstream out(file_, std::ios::binary);
        out << text;
    }
    if (std::freopen(file_.c_str(), "r", stdin) == nullptr) throw std::runtime_error("freopen failed");
}

StdinFrom::~StdinFrom()
{
    std::freopen("/dev/null", "r", stdin);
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
