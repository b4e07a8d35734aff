// Class-wide values reset for each engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/PerRun.h"

namespace {

// Registered as the game's own fields are, in their definitions.
int gCounter = platform::PerRunStart(gCounter, 7);
// A reset has to replace the whole vector: after the test adds "b", the next engine must leave
// just "a" again.
std::vector<std::string> gNames = platform::PerRunStart(gNames, std::vector<std::string>{"a"});
int gResetCalls = 0;
PLATFORM_PER_RUN_RESET([] { ++gResetCalls; });

TEST(PerRun, ANewEngineResetsEveryRegisteredValueToItsStartAndRunsEveryResetOnce) {
    EXPECT_EQ(gCounter, 7);
    EXPECT_EQ(gNames, std::vector<std::string>{"a"});
    // Compared as a difference, because other tests in the same program may already have made
    // engines and run the reset.
    int before = gResetCalls;
    {
        pairs::test::TestEngine first;
        EXPECT_EQ(gResetCalls, before + 1);
        gCounter = 99;
        gNames.push_back("b");
    }
    EXPECT_EQ(gCounter, 99) << "values stay until the next run starts";
    pairs::test::TestEngine second;
    EXPECT_EQ(gCounter, 7);
    EXPECT_EQ(gNames, std::vector<std::string>{"a"});
    EXPECT_EQ(gResetCalls, before + 2);
}

}  // namespace
