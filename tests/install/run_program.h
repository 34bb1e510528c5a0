// Runs a real program in a scratch directory with a given standard input, as a user's shell would.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace shiptest {

namespace fs = std::filesystem;

struct RunResult {
    std::string out; // standard output, and standard error too when they were merged
    std::string err;
    int status = -1; // exit status, -1 when the program did not exit normally
};

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh directory under the system's temporary directory, with an empty working directory work()
// for the programs; removed with everything in it at the end of the test. Unique, so tests may run
// in parallel.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (fs::temp_directory_path() / "timeconv-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        fs::create_directory(work());
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    fs::path work() const { return root_ / "work"; }

    // Runs argv[0] (a path) in work() with input as its whole standard input. With mergeStderr both
    // streams go to out, in the order written, as on a terminal. pathPrefix goes in front of PATH.
    RunResult run(const std::vector<std::string>& argv, const std::string& input, bool mergeStderr = false,
                  const std::string& pathPrefix = "") const
    {
        const fs::path in = root_ / "stdin", out = root_ / "stdout", err = root_ / "stderr";
        std::ofstream(in, std::ios::binary) << input;
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int fdIn = open(in.c_str(), O_RDONLY);
            const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fdIn < 0 || fdOut < 0 || fdErr < 0 || chdir(work().c_str()) != 0) _exit(126);
            dup2(fdIn, 0);
            dup2(fdOut, 1);
            dup2(mergeStderr ? fdOut : fdErr, 2);
            if (!pathPrefix.empty()) {
                const char* path = std::getenv("PATH");
                setenv("PATH", (pathPrefix + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
            }
            execv(args[0], args.data());
            _exit(127);
        }
        RunResult r;
        int wstatus = 0;
        if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

private:
    fs::path root_;
};

} // namespace shiptest
