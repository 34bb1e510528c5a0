// The Windows side of timelib/platform.h: the program's name and folder from the path Windows gives
// for the running executable, in UTF-8 whatever the code page.
#include "timelib/platform.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace timelib::platform {

namespace {

// Empty until programName first succeeds. Later calls return this same storage, so the pointer
// handed out stays valid for the whole run.
char gProgram[256];

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Folds only the ASCII capitals of a, so b must be given in lower case. The last comparison
// rejects a string that is merely the start of the other.
bool sameLetters(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        if (x != *b) return false;
    }
    return *a == *b;
}

} // namespace

long executablePath(char* buffer, long size)
{
    wchar_t wide[kMaxPath / 3];
    const DWORD length = GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
    // A path that does not fit is cut and its length returned as the full array size, so that
    // counts as failure too.
    if (length == 0 || length >= sizeof wide / sizeof wide[0]) return -1;
    // Given an explicit length, the call writes no terminator; size - 1 keeps a byte for the one
    // added below.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), buffer,
                                          static_cast<int>(size - 1), nullptr, nullptr);
    if (bytes <= 0) return -1;
    buffer[bytes] = '\0';
    return bytes;
}

const char* programName()
{
    if (gProgram[0] != '\0') return gProgram;
    char path[kMaxPath + 1];
    // The fallback is not stored, so the next call tries again.
    if (executablePath(path, sizeof path) < 0) return "timelib";
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (isSeparator(*p)) name = p + 1;
    }
    std::snprintf(gProgram, sizeof gProgram, "%s", name);
    const std::size_t length = std::strlen(gProgram);
    // A file named just ".exe" keeps its name rather than becoming empty.
    if (length > 4 && sameLetters(gProgram + length - 4, ".exe")) gProgram[length - 4] = '\0';
    return gProgram;
}

bool isTerminal(int fd)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool installedTablePath(char* buffer, long size)
{
    const long length = executablePath(buffer, size);
    if (length < 0) return false;
    char* folderEnd = nullptr; // the separator before the program's name
    char* parentEnd = nullptr; // the one before its folder's name
    for (char* p = buffer; *p != '\0'; ++p) {
        // parentEnd must take the old folderEnd before that moves on.
        if (isSeparator(*p)) parentEnd = folderEnd, folderEnd = p;
    }
    if (folderEnd == nullptr) return false;
    *folderEnd = '\0';
    const char* folder = parentEnd != nullptr ? parentEnd + 1 : buffer;
    const bool inBin = sameLetters(folder, "bin");
    // C:\tools\bin\weekconv.exe is cut at index 8, giving C:\tools\share\timeconv\leapsec.dat;
    // C:\tools\weekconv.exe gives C:\tools\leapsec.dat.
    char* end = inBin ? (parentEnd != nullptr ? parentEnd : buffer) : folderEnd;
    const char* rest = inBin ? "\\share\\timeconv\\leapsec.dat" : "\\leapsec.dat";
    const std::size_t room = static_cast<std::size_t>(size - (end - buffer));
    if (std::strlen(rest) + 1 > room) return false;
    std::memcpy(end, rest, std::strlen(rest) + 1);
    return true;
}

} // namespace timelib::platform
