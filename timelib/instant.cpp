// Placeholder: the notations of an instant are computed here.
#include "timelib/instant.h"

namespace timelib {

bool notationsFromGps(int, double, Notations& out)
{
    out = Notations{};
    return false;
}
bool notationsFromUtc(int, int, int, int, int, double, Notations& out)
{
    out = Notations{};
    return false;
}
bool notationsFromDayOfYear(int, int, int, int, double, Notations& out)
{
    out = Notations{};
    return false;
}
bool notationsFromUnix(std::int64_t, long, Notations& out)
{
    out = Notations{};
    return false;
}

} // namespace timelib
