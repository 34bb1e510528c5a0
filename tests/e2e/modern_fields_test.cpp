// Every field of the command-line interface's csv output, for a table of inputs worked out apart from
// the project's code (make_modern_expected.py: Python and ERFA): the leap seconds of 1972-2016 both
// ways, the GPS, Galileo and BeiDou epochs and week boundaries, 10-bit rollovers, rounding ties and
// carries at the printed precision, fields out of range, far past and future. Each program runs in an
// empty directory, so the built-in table serves, without a word on standard error.
#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace e2e {
namespace {

struct ModernCase {
    const char* program;
    const char* input;
    const char* row;
};

#include "modern_expected.inc"

void PrintTo(const ModernCase& c, std::ostream* os) { *os << c.program << " " << c.input; }

const Program& programNamed(const std::string& name)
{
    if (name == kWeekconv.name) return kWeekconv;
    if (name == kDateconv.name) return kDateconv;
    if (name == kTimeconv.name) return kTimeconv;
    return kDoyconv;
}

// program: the program's name and the options it runs with, blanks between ("timeconv --from gps").
RunResult runInEmptyDirectory(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& input)
{
    const testsupport::ScratchDir dir;
    std::vector<std::string> words;
    for (std::size_t at = 0; at <= program.size();) {
        const std::size_t blank = std::min(program.find(' ', at), program.size());
        words.push_back(program.substr(at, blank - at));
        at = blank + 1;
    }
    std::vector<std::string> argv{programNamed(words[0]).path};
    argv.insert(argv.end(), words.begin() + 1, words.end());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testsupport::runIn(dir.path(), argv, input);
}

void expectConverted(const RunResult& r, const std::string& rows)
{
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, std::string(kModernCsvHeader) + "\n" + rows);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
}

class ModernFields : public testing::TestWithParam<ModernCase> {};

TEST_P(ModernFields, CsvRowOfOneArgument)
{
    const ModernCase& c = GetParam();
    expectConverted(runInEmptyDirectory(c.program, {"--format", "csv", c.input}, ""), std::string(c.row) + "\n");
}

std::string caseName(const testing::TestParamInfo<ModernCase>& info)
{
    std::string name;
    for (const char* p = info.param.program; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    name += "_" + std::to_string(info.index) + "_";
    for (const char* p = info.param.input; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, ModernFields, testing::ValuesIn(kModernCases), caseName);

// The whole table of a program as lines on standard input through "-", with a comment and a blank
// line among them: the same rows, in the same order, under one header.
class ModernFieldsBatch : public testing::TestWithParam<const char*> {};

TEST_P(ModernFieldsBatch, StandardInputGivesTheSameRowsInOrder)
{
    const std::string program = GetParam();
    std::string input = "# the table of " + program + "\n\n";
    std::string rows;
    for (const ModernCase& c : kModernCases) {
        if (c.program != program) continue;
        input += std::string(c.input) + "\n";
        rows += std::string(c.row) + "\n";
    }
    expectConverted(runInEmptyDirectory(program, {"--format", "csv", "-"}, input), rows);
}

// Each program with each set of options the table runs it with.
std::vector<const char*> programsOfTable()
{
    std::vector<const char*> programs;
    for (const ModernCase& c : kModernCases) {
        if (std::find_if(programs.begin(), programs.end(), [&](const char* p) { return std::string(p) == c.program; }) ==
            programs.end())
            programs.push_back(c.program);
    }
    return programs;
}

INSTANTIATE_TEST_SUITE_P(Programs, ModernFieldsBatch, testing::ValuesIn(programsOfTable()),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* p = info.param; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
} // namespace e2e
