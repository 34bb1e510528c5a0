// The C locale for the number text of the library and of everything built on it: a host program
// (a Python interpreter, a program of the library's user) may set a locale whose decimal point is a
// comma, which strtod, scanf and printf would then read and write. Not installed.
#pragma once

#include <locale.h>

namespace timelib {

// The calling thread's locale before useCLocale, for restoreLocale.
#if defined(_WIN32)
using ThreadLocale = int; // _configthreadlocale's setting
#else
using ThreadLocale = locale_t;
#endif

// From here the calling thread reads and writes numbers in the C locale, until restoreLocale gives
// back what useCLocale returned. Other threads are not touched.
ThreadLocale useCLocale();
void restoreLocale(ThreadLocale previous);

// The same for the life of a scope (code built without exceptions: a destructor needs no unwinding).
class CLocaleScope {
public:
    CLocaleScope() : previous_(useCLocale()) {}
    ~CLocaleScope() { restoreLocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    ThreadLocale previous_;
};

} // namespace timelib
