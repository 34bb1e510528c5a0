// Time records (UTC calendar, GPS week/seconds, shuttle time) and the Julian date arithmetic.
#pragma once

namespace timelib {

// Julian date of the GPS epoch, 1980-01-06 0h.
inline constexpr double kGpsEpochJd = 2444244.5;

struct TimeValue {
    double jd; // Julian date, noon-based, in days

    // Sets jd from a proleptic Gregorian date and time of day; fields are not range-checked.
    void calendarToJd(int year, int month, int day, int hour, int minute, double second);
};

struct UtcTime : TimeValue {
    int year, month, day, hour, minute;
    double second;

    void set(int year, int month, int day, int hour, int minute, double second);
    void get(int& year, int& month, int& day, int& hour, int& minute, double& second) const;
    void print() const;
};

struct GpsTime : TimeValue {
    int week;
    double seconds;

    void set(int week, double seconds);
    void print() const;
};

struct ShuttleTime : TimeValue {
    int year;
    double seconds; // seconds since 0h UTC of 31 December of the previous year

    void set(int year, double seconds);
    void get(int& year, double& seconds) const;
    void print() const;
};

// Calendar date and time of day of jd; fraction is jd minus its nearest noon, in [-0.5, +0.5].
void jdToCalendar(double jd, double fraction, int& year, int& month, int& day, int& hour, int& minute, double& second);

// True when the 32-bit integer steps of the day-number formula of calendarToJd stay in range for
// this date, so that calendarToJd is defined for it.
bool dayNumberFitsByEveryStep(int year, int month, int day);
inline bool dayNumberFits(int year, int month, int day)
{
    // The dates of every text of a date, and far beyond: in this box no step reaches 2^29.
    return (year >= 0 && year <= 1000000 && month >= -1000000 && month <= 1000000 && day >= -100000000 &&
            day <= 100000000) ||
           dayNumberFitsByEveryStep(year, month, day);
}

} // namespace timelib
