// A fresh empty directory under the system's temporary directory, removed with everything in it
// when the object goes. Unique, so tests may run in parallel.
#pragma once

#include <string>

namespace testsupport {

class ScratchDir {
public:
    ScratchDir(); // throws std::runtime_error when no directory can be made
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }

    // Writes text, byte for byte, to the named file in this directory.
    void write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

} // namespace testsupport
