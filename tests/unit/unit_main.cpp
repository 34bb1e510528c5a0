// Runs the unit tests with an empty standard input and the built-in TAI-UTC history, so that no
// test reads "leapsec.dat" by accident or waits for a line from a terminal.
#include <cstdio>

#include <gtest/gtest.h>

#include "unit_support.h"

namespace {

class BuiltInHistoryEnvironment : public testing::Environment {
public:
    void SetUp() override { unit::useBuiltInHistory(); }
};

} // namespace

int main(int argc, char** argv)
{
    std::freopen("/dev/null", "r", stdin);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new BuiltInHistoryEnvironment);
    return RUN_ALL_TESTS();
}
