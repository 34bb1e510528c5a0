// The day number of a proleptic Gregorian date: the integer Julian date of its noon, as used by
// TimeValue::calendarToJd (0h of the date is the day number minus one half).
#pragma once

namespace timelib {

// Evaluated in the integer type Int with truncating division, exactly as calendarToJd does in
// 32 bits (see dayNumberFits for the dates where that stays in range). Fields are not range-checked:
// month 13 or day 0 carry into the neighbouring year or month. For years before 0 the truncating
// divisions make this differ from the exact calendar by up to 3 days.
template <typename Int>
Int dayNumber(Int Y, Int M, Int D)
{
    const Int a = (M + 9) / 12;
    const Int b = (7 * (Y + a)) / 4;
    const Int p = (M - 9) / 7;
    const Int g = (3 * ((Y + p) / 100 + 1)) / 4;
    const Int k = (275 * M) / 9;
    return 367 * Y - b - g + k + D + 1721029;
}

} // namespace timelib
