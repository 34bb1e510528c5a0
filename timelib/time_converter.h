// TAI-UTC model and the conversions between UTC, GPS and shuttle time.
#pragma once

#include "timelib/time_records.h"

namespace timelib {

inline constexpr double kTtMinusTai = 32.184; // seconds
inline constexpr double kTtMinusGps = 51.184; // seconds; GPS-UTC = (TT-UTC) - 51.184

// TAI-UTC in seconds from the built-in history (1961-01-01 to the step of 1999-01-01).
double builtInTaiMinusUtc(double jd);

// TAI-UTC in seconds at the UTC-scale Julian date jd: the built-in history with the leap-second
// table's entries applied. The first call of a run (of this or of ttMinusUtc) loads the table.
double taiMinusUtc(double jd);

// TAI-UTC as the published coefficients give it, in integers: offsetNs + (MJD - baseMjd) *
// rateNsPerDay nanoseconds, MJD being the modified Julian date of the UTC instant (rateNsPerDay is 0
// from 1972 on and for every entry of a leap-second table). The coefficients are the nanoseconds
// nearest to the decimals of the history and of the table, which they are exactly: the published
// values have at most seven decimals.
struct ExactOffset {
    long long offsetNs;
    long long baseMjd;
    long long rateNsPerDay;
    bool operator==(const ExactOffset& o) const
    {
        return offsetNs == o.offsetNs && baseMjd == o.baseMjd && rateNsPerDay == o.rateNsPerDay;
    }
    bool operator!=(const ExactOffset& o) const { return !(*this == o); }
};

// The coefficients of TAI-UTC at the UTC-scale Julian date jd: those of the value taiMinusUtc gives.
ExactOffset exactTaiMinusUtc(double jd);

// A double in seconds as the nearest whole number of nanoseconds (|seconds| below 10^9).
long long nearestNanoseconds(double seconds);

// Stateless: every converter shares the process-wide leap-second table.
class TimeConverter {
public:
    // TT-UTC in seconds at the UTC-scale Julian date jd. The first call of a run loads "leapsec.dat".
    double ttMinusUtc(double jd) const;

    void utcToGps(const UtcTime& u, GpsTime& g) const;
    void gpsToUtc(const GpsTime& g, UtcTime& u) const;
    void gpsToShuttle(const GpsTime& g, ShuttleTime& s) const;
    void shuttleToUtc(const ShuttleTime& s, UtcTime& u) const;
    void shuttleToGps(const ShuttleTime& s, GpsTime& g) const;

    void jdToCalendar(double jd, double fraction, int& year, int& month, int& day, int& hour, int& minute,
                      double& second) const;

    // Reads the leap-second table ("leapsec.dat" in the working directory unless setLeapOptions
    // says otherwise) into the two arrays (room for 100 each); returns the number of entries stored.
    // Problems go to the reporter, and as the classic lines to standard output.
    int loadLeapTable(double* entryJd, double* taiMinusUtc) const;
};

} // namespace timelib
