// The EXAMPLES of each manual page and the command-line sessions of the README and of every page in
// docs/ (their ```console blocks) are real sessions: every "$ " line is run with the built programs
// in a fresh directory, in order, and must print exactly the lines that follow it. Lines of "> " right after a command
// continue it, as a shell's second prompt shows a here-document. A command that ends in the comment
// "# the output varies" (the system clock) must print the same lines with other digits.
#include <algorithm>
#include <cctype>
#include <filesystem>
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

const char kVaries[] = "# the output varies";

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

// One line of a session, as it reads on the screen: a command, its continuation or its output.
void addLine(const std::string& where, const std::string& text, std::vector<Command>& commands)
{
    if (text.rfind("$ ", 0) == 0) {
        commands.push_back({text.substr(2), ""});
    } else if (!commands.empty() && commands.back().expected.empty() && (text == ">" || text.rfind("> ", 0) == 0)) {
        commands.back().line += "\n" + text.substr(text.size() > 1 ? 2 : 1);
    } else {
        EXPECT_FALSE(commands.empty()) << where << ": output before any command: " << text;
        if (!commands.empty()) commands.back().expected += text + "\n";
    }
}

std::vector<Command> manPageExamples(const std::string& page)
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
        addLine(page, text, commands);
    }
    return commands;
}

std::vector<Command> readmeSessions(const std::string& readme)
{
    std::ifstream in(readme);
    std::vector<Command> commands;
    bool inSession = false, inOtherBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) {
            if (inSession || inOtherBlock) {
                inSession = inOtherBlock = false;
            } else {
                inSession = line == "```console";
                inOtherBlock = !inSession;
            }
            continue;
        }
        if (inSession) addLine(readme, line, commands);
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

// The pages show the default build's arithmetic; a build with the software type names that one.
std::string asThisBuildPrints(std::string expected)
{
    const std::string shown = "extended precision: x87\n", built = "extended precision: " TIMECONV_EXTENDED_ARITHMETIC "\n";
    for (std::size_t at = 0; (at = expected.find(shown, at)) != std::string::npos; at += built.size()) {
        expected.replace(at, shown.size(), built);
    }
    return expected;
}

// Text with every run of digits as one 0.
std::string digitsAsZero(const std::string& text)
{
    std::string shape;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (!digit) {
            shape += text[i];
        } else if (i == 0 || !(text[i - 1] >= '0' && text[i - 1] <= '9')) {
            shape += '0';
        }
    }
    return shape;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs the session in one fresh directory; true when it ran program at least once.
bool runSession(const std::string& where, const std::vector<Command>& commands, const std::string& program)
{
    bool ranProgram = false;
    const testsupport::ScratchDir dir;
    testsupport::RunOptions asOnATerminal;
    asOnATerminal.mergeStderr = true;
    asOnATerminal.pathPrefix = BIN_DIR;
    for (const Command& c : commands) {
        const testsupport::RunResult r =
            testsupport::runIn(dir.path(), {"/bin/sh", "-c", withSourceTable(c.line)}, "", asOnATerminal);
        // The exit status shows where the example prints it with echo $?.
        if (endsWith(c.line, kVaries)) {
            EXPECT_EQ(digitsAsZero(r.out), digitsAsZero(c.expected)) << where << ": $ " << c.line << "\n" << r.out;
        } else {
            EXPECT_EQ(r.out, asThisBuildPrints(c.expected)) << where << ": $ " << c.line;
        }
        ranProgram = ranProgram || c.line.find(program) != std::string::npos;
    }
    return ranProgram;
}

class ManPageExamples : public ::testing::TestWithParam<const char*> {};

TEST_P(ManPageExamples, PrintWhatTheProgramsPrint)
{
    const std::string page = std::string(MAN_DIR) + "/" + GetParam() + ".1";
    const std::vector<Command> commands = manPageExamples(page);
    ASSERT_GE(commands.size(), 3u) << page;
    EXPECT_TRUE(runSession(page, commands, GetParam())) << page << " shows no run of " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Pages, ManPageExamples, ::testing::Values("weekconv", "dateconv", "doyconv", "timeconv"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The first line of the page's first ```sh block.
std::string firstShellLine(const std::string& page)
{
    std::ifstream in(page);
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (inBlock) return line;
        inBlock = line == "```sh";
    }
    return {};
}

// The README and the pages of docs/, each a parameter named by its file.
std::vector<std::string> documentationPages()
{
    std::vector<std::string> pages{README};
    for (const auto& entry : std::filesystem::directory_iterator(DOCS_DIR)) {
        if (entry.path().extension() == ".md") pages.push_back(entry.path().string());
    }
    std::sort(pages.begin() + 1, pages.end());
    return pages;
}

std::string pageName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = std::filesystem::path(info.param).stem().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class DocSessions : public ::testing::TestWithParam<std::string> {};

TEST_P(DocSessions, PrintWhatTheProgramsPrint)
{
    const std::string& page = GetParam();
    const std::vector<Command> commands = readmeSessions(page);
    if (page == README) {
        ASSERT_GE(commands.size(), 3u) << page;
        // The first command of the page builds and then converts: that conversion is one of the
        // sessions run here, so what it prints is checked too.
        const std::string first = firstShellLine(page);
        const std::size_t lastStep = first.rfind("&& ");
        ASSERT_NE(lastStep, std::string::npos) << first;
        std::string conversion = first.substr(lastStep + 3);
        if (conversion.rfind("build/bin/", 0) == 0) conversion.erase(0, 10);
        bool shownWithItsOutput = false;
        for (const Command& c : commands)
            shownWithItsOutput = shownWithItsOutput || (c.line == conversion && !c.expected.empty());
        EXPECT_TRUE(shownWithItsOutput) << page << ": the first command's conversion, " << conversion
                                        << ", is not shown with its output";
        for (const char* program : {"weekconv", "dateconv", "doyconv"}) {
            bool shown = false;
            for (const Command& c : commands)
                shown = shown || c.line.find(program) != std::string::npos;
            EXPECT_TRUE(shown) << page << " shows no run of " << program;
        }
    }
    runSession(page, commands, "");
}

INSTANTIATE_TEST_SUITE_P(Pages, DocSessions, ::testing::ValuesIn(documentationPages()), pageName);

} // namespace
