// The C locale for one thread's number text, whatever locale the process has set.
#include "timelib/c_locale.h"

#include <atomic>

namespace timelib {

#if defined(_WIN32)

ThreadLocale useCLocale()
{
    const int previous = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    setlocale(LC_NUMERIC, "C"); // this thread's own, from here
    return previous;
}

void restoreLocale(ThreadLocale previous)
{
    if (previous != _ENABLE_PER_THREAD_LOCALE) _configthreadlocale(previous);
}

#else

namespace {

// The C locale object, made once (for "C" the C library hands out its own static object).
std::atomic<locale_t> gCLocale{static_cast<locale_t>(0)};

locale_t cLocale()
{
    locale_t l = gCLocale.load(std::memory_order_acquire);
    if (l != static_cast<locale_t>(0)) return l;
    locale_t made = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    locale_t expected = static_cast<locale_t>(0);
    if (!gCLocale.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
        if (made != static_cast<locale_t>(0)) freelocale(made);
        return expected;
    }
    return made;
}

} // namespace

ThreadLocale useCLocale()
{
    const locale_t c = cLocale();
    return c != static_cast<locale_t>(0) ? uselocale(c) : static_cast<locale_t>(0);
}

void restoreLocale(ThreadLocale previous)
{
    if (previous != static_cast<locale_t>(0)) uselocale(previous);
}

#endif

} // namespace timelib
