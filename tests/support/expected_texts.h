// What the programs and the table reader print about "leapsec.dat", as the tests expect it.
#pragma once

#include <string>

namespace testsupport {

// Printed between the input and the results when the working directory has no "leapsec.dat".
inline const std::string kMissingTableNotice = "The leap seconds table was not found.\n"
                                               "The leap seconds table  is the file which contains the dates \n"
                                               "for UTC leap seconds needed for conversion of UTC to GPS time.\n"
                                               "The default table extend to 1999/01/01.\n"
                                               "Type return to continue.\n";
// Once for each entry beyond the hundredth.
inline const std::string kTableTooLong = "Table too long. Reduce table to 100 entries.\n";
// For an entry that does not scan; it ends the reading.
inline const std::string kTableMalformed = "Error in leap seconds table.\n";

} // namespace testsupport
