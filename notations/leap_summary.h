// Which leap-second table is in use, in one line: what --version prints after "leap second table: "
// and what the Python module's leap_table() gives.
#pragma once

#include <cstddef>

#include "timelib/leap_source.h"

namespace notations {

// "built-in, 28 entries, last step 2017-01-01: TAI-UTC 37 s", or the path of the file in place of
// "built-in"; "built-in history before 1972 only" when no table serves. Written into text (size
// bytes; 4200 hold any path), which it returns.
const char* describeLeapTable(const timelib::LeapStatus& status, char* text, std::size_t size);

} // namespace notations
