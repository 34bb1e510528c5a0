// Converts through the installed library: the GPS epoch to UTC, and a 2026 UTC time to GPS.
#include <timelib/time_converter.h>
#include <timelib/time_records.h>

int main()
{
    const timelib::TimeConverter converter;

    timelib::GpsTime epoch;
    epoch.set(0, 0.0);
    timelib::UtcTime utc;
    converter.gpsToUtc(epoch, utc);
    utc.print();

    timelib::UtcTime date;
    date.set(2026, 12, 22, 13, 45, 30.25);
    timelib::GpsTime gps;
    converter.utcToGps(date, gps);
    gps.print();
    return 0;
}
