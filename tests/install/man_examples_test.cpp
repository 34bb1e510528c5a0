// The EXAMPLES of each manual page are real sessions: every "$ " line is run with the built programs
// in a fresh directory, in order, and must print exactly the lines that follow it in the page.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

struct Command {
    std::string line;     // as a shell would get it
    std::string expected; // standard output and standard error, merged
};

// The escapes the pages use inside examples; any other one fails the test rather than be misread.
bool unescape(const std::string& roff, std::string& text)
{
    static const std::pair<const char*, const char*> kEscapes[] = {
        {"\\e", "\\"}, {"\\-", "-"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\&", ""}};
    text.clear();
    for (std::size_t i = 0; i < roff.size();) {
        if (roff[i] != '\\') {
            text += roff[i++];
            continue;
        }
        bool known = false;
        for (const auto& [from, to] : kEscapes) {
            if (roff.compare(i, std::char_traits<char>::length(from), from) == 0) {
                text += to;
                i += std::char_traits<char>::length(from);
                known = true;
                break;
            }
        }
        if (!known) return false;
    }
    return true;
}

std::vector<Command> examples(const std::string& page)
{
    std::ifstream in(page);
    std::vector<Command> commands;
    bool inSection = false, inExample = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH", 0) == 0) {
            inSection = line == ".SH EXAMPLES";
            continue;
        }
        if (!inSection) continue;
        if (line == ".EX" || line == ".EE") {
            inExample = line == ".EX";
            continue;
        }
        if (!inExample) continue;
        std::string text;
        EXPECT_TRUE(unescape(line, text)) << page << ": unknown escape in " << line;
        if (text.rfind("$ ", 0) == 0) {
            commands.push_back({text.substr(2), ""});
        } else {
            EXPECT_FALSE(commands.empty()) << page << ": output before any command: " << line;
            if (!commands.empty()) commands.back().expected += text + "\n";
        }
    }
    return commands;
}

// The pages name the installed table; the session uses the one from the source tree instead.
std::string withSourceTable(std::string command)
{
    const std::string installed = "/usr/share/timeconv/leapsec.dat";
    for (std::size_t at; (at = command.find(installed)) != std::string::npos;) {
        command.replace(at, installed.size(), SHIPPED_TABLE);
    }
    return command;
}

class ManPageExamples : public ::testing::TestWithParam<const char*> {};

TEST_P(ManPageExamples, PrintWhatTheProgramsPrint)
{
    const std::string page = std::string(MAN_DIR) + "/" + GetParam() + ".1";
    const std::vector<Command> commands = examples(page);
    ASSERT_GE(commands.size(), 3u) << page;
    bool ranProgram = false;
    const testsupport::ScratchDir dir;
    testsupport::RunOptions asOnATerminal;
    asOnATerminal.mergeStderr = true;
    asOnATerminal.pathPrefix = BIN_DIR;
    for (const Command& c : commands) {
        const testsupport::RunResult r =
            testsupport::runIn(dir.path(), {"/bin/sh", "-c", withSourceTable(c.line)}, "", asOnATerminal);
        // The exit status shows where the page prints it with echo $?.
        EXPECT_EQ(r.out, c.expected) << page << ": $ " << c.line;
        ranProgram = ranProgram || c.line.find(GetParam()) != std::string::npos;
    }
    EXPECT_TRUE(ranProgram) << page << " shows no run of " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Pages, ManPageExamples, ::testing::Values("weekconv", "dateconv", "doyconv"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
