// The math helpers.
#include "utils/MathUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "TestEngine.h"

namespace pairs {
namespace {

using test::TestEngine;

TEST(MathUtils, NormalizeProbabilitiesLeavesSumsOfZeroAndOneAlone) {
    struct Case {
        std::vector<float> in, out;
    };
    // The values are exact in binary, so the vectors can be compared with plain equality: {1, 3}
    // sums to 4 and becomes 1/4 and 3/4. A sum of zero has to be left alone because dividing by it
    // would give NaN.
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{0.25f, 0.75f}, {0.25f, 0.75f}},
        {{1, 3}, {0.25f, 0.75f}},
        {{2}, {1}},
        {{}, {}},
    };
    // Copied by value because the function normalizes its argument in place and the table is
    // const.
    for (auto c : cases) {
        MathUtils::NormalizeProbabilities(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(MathUtils, DistributionDrawsWalkTheDensities) {
    const std::vector<float> d = {0.25f, 0.75f};
    struct Case {
        std::vector<float> density;
        float draw;
        int index;
    };
    // Each density is compared with what remains of the draw and subtracted when the draw is not
    // below it. With d, a draw of 0.25 is not below 0.25, so 0 remains, which is below 0.75 and
    // gives index 1. A draw that outlasts the densities gives -1.
    const Case cases[] = {
        {d, 0.f, 0},     {d, 0.2f, 0},  {d, 0.25f, 1}, {d, 0.99f, 1},
        {d, 1.0f, -1},  // 1 - 0.25 = 0.75 is not below 0.75
        {{}, 0.5f, -1}, {{0.1f, 0.1f}, 0.5f, -1},  // the densities fall short of the draw
        {{0, 1}, 0.f, 1},                           // a zero density is never picked
    };
    for (auto& c : cases) EXPECT_EQ(MathUtils::PickFromDistribution(c.density, c.draw), c.index) << c.draw;
}

TEST(MathUtils, RandomDrawsFollowTheDistributionAndStayInRange) {
    TestEngine t;
    const std::vector<float> d = {0.25f, 0.75f};
    int counts[2] = {0, 0};
    for (int i = 0; i < 4000; ++i) {
        int k = MathUtils::GetRandomIntFromDistribution(d);
        // Must stop the test before the next line, since a result of -1 would index outside
        // counts.
        ASSERT_TRUE(k == 0 || k == 1);
        ++counts[k];
    }
    // The standard deviation of this share is about 0.007 for 4000 draws, so the tolerance of 0.03
    // is more than four of them and chance failures are rare.
    EXPECT_NEAR(counts[0] / 4000.0, 0.25, 0.03);

    auto bytes = MathUtils::GetRandomByteArray(500, 3);
    ASSERT_EQ(bytes.size(), 500u);
    std::map<int, int> seen;
    for (auto b : bytes) ++seen[b];
    // The bound is exclusive: three distinct values with 2 as the largest can only be 0, 1 and 2.
    // With 500 draws the chance of missing one is negligible.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.rbegin()->first, 2);
    auto zeros = MathUtils::GetRandomByteArray(10, 0);
    EXPECT_EQ(zeros, std::vector<uint8_t>(10, 0));
    EXPECT_TRUE(MathUtils::GetRandomByteArray(0, 5).empty());
}

TEST(MathUtils, RotationsTurnTheSixBitRing) {
    TestEngine t;
    struct Case {
        int in, shift, out;
    };
    // Bit 5 wraps round to bit 0, as in 100001 by 1 giving 000011. Bits above the ring are dropped
    // first: 11000001 counts as 000001 and turns into 000010. Shifts are taken modulo 6, so 13
    // acts as 1.
    const Case cases[] = {
        {0b000011, 1, 0b000110}, {0b100001, 1, 0b000011}, {0b101010, 6, 0b101010}, {0b111111, 0, 0b111111},
        {0b111111, 1, 0b111111}, {0b111111, 5, 0b111111}, {0b1000000, 0, 0},      {0b11000001, 1, 0b000010},
        {0b000001, 5, 0b100000}, {0b000001, 13, 0b000010}, {0b010110, 3, 0b110010},
    };
    for (auto& c : cases) EXPECT_EQ(MathUtils::RotateBitset6Left(uint8_t(c.in), c.shift), c.out) << c.in << " by " << c.shift;
    EXPECT_EQ(test::Errors(), 0);
}

TEST(MathUtils, NegativeShiftIsLoggedAndTurnsTheOtherWay) {
    TestEngine t;
    // The error doesn't stop the rotation. A shift of -1 equals 5 steps left, which takes bit 1 to
    // bit 0; -7 also reduces to 5 and takes bit 0 to bit 5.
    EXPECT_EQ(MathUtils::RotateBitset6Left(0b000010, -1), 0b000001);
    EXPECT_EQ(MathUtils::RotateBitset6Left(0b000001, -7), 0b100000);
    EXPECT_EQ(test::ErrorsWith("shift must be >= 0! current value: -1"), 1);
    EXPECT_EQ(test::ErrorsWith("shift must be >= 0! current value: -7"), 1);
}

TEST(MathUtils, DistanceSqIgnoresTheVerticalAxis) {
    // The differences are 3 in x and 4 in z, giving 9 + 16 = 25. The y difference of 105 would
    // swamp that if it were counted.
    EXPECT_FLOAT_EQ(MathUtils::DistanceSqIgnoreY({1, 100, 2}, {4, -5, 6}), 25.f);
}

TEST(MathUtils, SubsetsAreDistinctAndObeyTheFilter) {
    TestEngine t;
    auto perm = MathUtils::GetRandomSubsetFromNOfSize(5, 5);
    std::sort(perm.begin(), perm.end());
    EXPECT_EQ(perm, (std::vector<int>{0, 1, 2, 3, 4}));

    // Exactly five values below 10 pass the filter, so the random choice has only one possible
    // result once it is sorted.
    auto evens = MathUtils::GetRandomSubsetFromNOfSize(10, 5, [](int v) { return v % 2 == 0; });
    std::sort(evens.begin(), evens.end());
    EXPECT_EQ(evens, (std::vector<int>{0, 2, 4, 6, 8}));

    int draws = 0;
    // The filter counts its calls and then returns true, which shows that a subset of size zero is
    // finished without trying a candidate.
    auto none = MathUtils::GetRandomSubsetFromNOfSize(10, 0, [&](int) { return ++draws, true; });
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(test::Errors(), 0);
}

TEST(MathUtils, SubsetsThatCannotBeFilledReturnPromptly) {
    TestEngine t;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(MathUtils::GetRandomSubsetFromNOfSize(3, 4).empty());
    EXPECT_EQ(test::ErrorsWith("subsetSize: 4 cannot be greater than n: 3"), 1);

    // Only three even values below 6: those three come back, whatever was asked for.
    auto few = MathUtils::GetRandomSubsetFromNOfSize(6, 5, [](int v) { return v % 2 == 0; });
    std::sort(few.begin(), few.end());
    EXPECT_EQ(few, (std::vector<int>{0, 2, 4}));
    EXPECT_TRUE(MathUtils::GetRandomSubsetFromNOfSize(6, 2, [](int) { return false; }).empty());
    // One error is the oversized request; the two calls whose filter leaves too few values account
    // for the other two.
    EXPECT_EQ(test::Errors(), 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(MathUtils, ArrayHelpers) {
    std::vector<int> a(4, 7);
    MathUtils::PopulateArray(std::span<int>(a), -1);
    EXPECT_EQ(a, std::vector<int>(4, -1));
    const std::vector<int> v = {3, 5, 7, 9};
    struct Case {
        int value, begin, end;
        bool found;
    };
    // The range includes begin and excludes end. The 9 at index 3 is missed by [0, 3) and found by
    // [3, 4), and a range with equal ends is empty even when the value sits at that index.
    const Case cases[] = {{5, 0, 4, true}, {5, 2, 4, false}, {9, 0, 3, false}, {9, 3, 4, true}, {3, 0, 0, false}, {7, 2, 2, false}};
    for (auto& c : cases)
        EXPECT_EQ(MathUtils::ArrayContainsValueInRange(std::span<const int>(v), c.value, c.begin, c.end), c.found)
            << c.value << " in [" << c.begin << ", " << c.end << ")";
}

TEST(MathUtils, RectanglesThatTouchIntersect) {
    struct Case {
        platform::Rect a, b;
        bool hit;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 10, 5, 5}, true},   // corners touch
        {{0, 0, 10, 10}, {10.5f, 0, 5, 5}, false},
        {{0, 0, 10, 10}, {2, 2, 1, 1}, true},     // inside
        {{0, 0, 10, 10}, {0, 10, 10, 1}, true},   // edges touch
        {{0, 0, 10, 10}, {0, 10.1f, 10, 1}, false},
    };
    // Both orders are tried because the answer must be symmetric; in the containment case, for
    // example, a has no corner inside b although b lies wholly inside a.
    for (auto& c : cases) {
        EXPECT_EQ(MathUtils::AreRectsIntersecting(c.a, c.b), c.hit);
        EXPECT_EQ(MathUtils::AreRectsIntersecting(c.b, c.a), c.hit);
    }
}

}  // namespace
}  // namespace pairs
