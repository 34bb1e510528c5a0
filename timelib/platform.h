// What differs between the systems the library runs on: the running program's name, the path of its
// executable and of the table installed with it, the flags that open a file for reading, unlocked
// reads of a stream, whether a stream is a terminal, and the words for a failed write. On Linux and
// the other systems with glibc or a POSIX C library these are the usual calls; on Windows
// (mingw-w64) they are in platform_windows.cpp and below.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace timelib::platform {

#if defined(_WIN32)

// Longest path kept, in bytes of UTF-8: Windows' paths of up to 260 UTF-16 units take up to three
// bytes a unit.
inline constexpr int kMaxPath = 4 * 260;

// Files are read as bytes (no line-end translation, Ctrl-Z an ordinary byte) and not inherited.
inline constexpr int kReadOnly = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
// A table is opened as a file: Windows has no FIFOs that block an open, nor controlling terminals.
inline constexpr int kReadOnlyNoWait = kReadOnly;

// The program's file name without its folder and without ".exe": "weekconv".
const char* programName();

// The path of the running executable in UTF-8 into buffer (size bytes); its length, or -1.
long executablePath(char* buffer, long size);

inline int getcUnlocked(std::FILE* stream) { return _getc_nolock(stream); }

// Whether fd is a console. (The C library's isatty says so of every character device, NUL too.)
bool isTerminal(int fd);

inline bool isSocket(unsigned short) { return false; } // Windows' sockets are not files

// Why a write to standard output failed. A pipe whose reader has gone fails a write with EPIPE, or
// EINVAL in wine: both are said as Linux says EPIPE, where its programs are not ended by SIGPIPE.
inline const char* writeErrorText(int error)
{
    return error == EPIPE || error == EINVAL ? "Broken pipe" : std::strerror(error);
}

// The installed table of the program into buffer: PREFIX\share\timeconv\leapsec.dat for a program
// in PREFIX\bin, else leapsec.dat in the program's own folder (the unpacked zip laid flat).
bool installedTablePath(char* buffer, long size);

#else

inline constexpr int kMaxPath = PATH_MAX;

inline constexpr int kReadOnly = O_RDONLY | O_CLOEXEC;
inline constexpr int kReadOnlyNoWait = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

#if defined(__GLIBC__)
inline const char* programName() { return program_invocation_short_name; }
#else
inline const char* programName() { return "timelib"; }
#endif

inline long executablePath(char* buffer, long size)
{
    const ssize_t len = ::readlink("/proc/self/exe", buffer, static_cast<size_t>(size - 1));
    if (len <= 0) return -1;
    buffer[len] = '\0';
    return static_cast<long>(len);
}

inline int getcUnlocked(std::FILE* stream) { return getc_unlocked(stream); }

inline bool isTerminal(int fd) { return isatty(fd) != 0; }

inline bool isSocket(mode_t mode) { return S_ISSOCK(mode); }

inline const char* writeErrorText(int error) { return std::strerror(error); }

#endif

} // namespace timelib::platform
