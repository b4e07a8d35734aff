// The hexagonal field.
#include "utils/HexField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "TestEngine.h"

namespace pairs {
namespace {

using Visits = std::vector<int>;

// A field whose edge never counts as a neighbour.
class FenceField : public HexField {
public:
    FenceField(int rows, int columns)
        : HexField(std::make_shared<ByteArray>(size_t(rows * columns)), rows, columns, Deferred{}) {
        InitNeighborsBitsets();
    }
    bool ConsiderBorderAsNeighborForTileVariant(uint8_t) override { return false; }
};

std::vector<int> Bitsets(const HexField& f) {
    std::vector<int> out;
    for (int i = 0; i < f.Area(); ++i) out.push_back(f.GetNeighborsBitsetOfTile(i));
    return out;
}

TEST(HexField, NeighbourSetsOfSmallFields) {
    HexField open(3, 3);
    EXPECT_EQ(Bitsets(open), std::vector<int>(9, 63));

    HexField centre(3, 3);
    centre.SetTileVariant(4, 1);
    EXPECT_EQ(Bitsets(centre), (std::vector<int>{61, 62, 31, 59, 0, 47, 63, 55, 63}));

    FenceField fenced(3, 3);
    EXPECT_EQ(Bitsets(fenced), (std::vector<int>{7, 35, 49, 15, 63, 57, 12, 62, 24}));

    HexField one(1, 1);
    FenceField oneFenced(1, 1);
    EXPECT_EQ(one.GetNeighborsBitsetOfTile(0), 63);
    EXPECT_EQ(oneFenced.GetNeighborsBitsetOfTile(0), 0);
    int visits = 0;
    one.ForAllTileNeighbors(0, [&](int, int, int) { ++visits; });
    EXPECT_EQ(visits, 0);
}

TEST(HexField, SettingAVariantRefreshesOnlyTheTileAndItsNeighbours) {
    // A corner on an even and on an odd column, in a 4 x 4 field of zeros with a fence.
    struct Case {
        int index;
        Visits touched;
    };
    const Case cases[] = {{0, {0, 1, 4, 5}}, {15, {10, 11, 14, 15}}, {3, {2, 3, 7}}};
    for (auto& c : cases) {
        FenceField f(4, 4);
        auto before = Bitsets(f);
        f.SetTileVariant(c.index, 2);
        auto after = Bitsets(f);
        // Every other tile's set is as fresh as a full recomputation says.
        FenceField fresh(4, 4);
        fresh.TileVariantsByteArray()[size_t(c.index)] = 2;
        fresh.InitNeighborsBitsets();
        EXPECT_EQ(after, Bitsets(fresh)) << c.index;
        Visits changed;
        for (int i = 0; i < 16; ++i)
            if (before[size_t(i)] != after[size_t(i)]) changed.push_back(i);
        for (int i : changed) EXPECT_NE(std::find(c.touched.begin(), c.touched.end(), i), c.touched.end()) << i;
        EXPECT_EQ(f.GetVariantOfTile(c.index), 2);
    }
}

TEST(HexField, NeighboursAndRangesInDirectionOrder) {
    HexField f(3, 3);
    struct Case {
        int index, range;  // range -1: neighbours only; -2: neighbours and the tile
        Visits visits;
    };
    const Case cases[] = {
        {4, -1, {7, 5, 2, 1, 0, 3}},  // odd column
        {0, -1, {3, 4, 1}},           // even column, corner
        {3, -1, {6, 7, 4, 0}},        // even column, left edge: TOP, TOP_RIGHT, BOTTOM_RIGHT, BOTTOM
        {5, -1, {8, 2, 4, 7}},        // even column, right edge: TOP, BOTTOM, BOTTOM_LEFT, TOP_LEFT
        {4, -2, {7, 5, 2, 1, 0, 3, 4}},
        {4, 1, {0, 1, 2, 3, 4, 5, 7}},
        {4, 0, {4}},
        {0, 1, {0, 1, 3, 4}},
        {8, 1, {5, 7, 8}},
    };
    for (auto& c : cases) {
        Visits got;
        auto record = [&](int row, int column, int index) {
            EXPECT_EQ(index, row * 3 + column);
            got.push_back(index);
        };
        if (c.range == -1) f.ForAllTileNeighbors(c.index, record);
        else if (c.range == -2) f.ForAllTileNeighborsAndTileItself(c.index, record);
        else f.ForAllTilesInRangeOf(c.index, c.range, record);
        EXPECT_EQ(got, c.visits) << "index " << c.index << " range " << c.range;
    }
}

TEST(HexField, DistancesOnOddAndEvenColumns) {
    struct Case {
        int r1, c1, r2, c2, distance;
    };
    const Case cases[] = {
        {0, 0, 0, 2, 2}, {0, 0, 1, 2, 2}, {0, 1, 0, 0, 1}, {2, 3, 0, 0, 3}, {0, 3, 5, 3, 5},
        {4, 0, 1, 0, 3}, {0, 1, 1, 0, 2}, {1, 0, 0, 1, 2}, {0, 0, 1, 1, 1}, {0, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(HexField::GetHexDistanceBetweenTiles(c.r1, c.c1, c.r2, c.c2), c.distance)
            << "(" << c.r1 << "," << c.c1 << ")-(" << c.r2 << "," << c.c2 << ")";
        EXPECT_EQ(HexField::GetHexDistanceBetweenTiles(c.r2, c.c2, c.r1, c.c1), c.distance);
    }
}

// The distance is the number of steps along the neighbour relation: checked against a walk
// over a field with an odd number of rows and columns, from every tile.
TEST(HexField, DistanceEqualsStepsAlongNeighbours) {
    HexField f(6, 7);
    for (int from = 0; from < f.Area(); ++from) {
        std::vector<int> steps(size_t(f.Area()), -1);
        std::deque<int> queue{from};
        steps[size_t(from)] = 0;
        while (!queue.empty()) {
            int i = queue.front();
            queue.pop_front();
            f.ForAllTileNeighbors(i, [&](int, int, int n) {
                if (steps[size_t(n)] < 0) steps[size_t(n)] = steps[size_t(i)] + 1, queue.push_back(n);
            });
        }
        for (int to = 0; to < f.Area(); ++to) ASSERT_EQ(f.GetHexDistanceBetweenTiles(from, to), steps[size_t(to)]) << from << "->" << to;
        // A range is exactly the tiles at most that many steps away.
        for (int range = 0; range <= 3; ++range) {
            int expected = 0, visited = 0;
            for (int s : steps) expected += s <= range;
            f.ForAllTilesInRangeOf(from, range, [&](int, int, int n) {
                ++visited;
                EXPECT_LE(steps[size_t(n)], range);
            });
            EXPECT_EQ(visited, expected);
        }
    }
}

TEST(HexField, VariantArraysOfTheWrongLength) {
    test::TestEngine t;
    const std::string line = "tileVariants array parameter of HexField constructor must have length 4 but it has ";
    auto longer = std::make_shared<HexField::ByteArray>(HexField::ByteArray{1, 1, 0, 0, 9});
    HexField f(longer, 2, 2);
    EXPECT_EQ(test::ErrorsWith(line + "5"), 1);
    EXPECT_EQ(&f.TileVariantsByteArray(), longer.get());  // shared, not copied
    EXPECT_EQ(f.GetNeighborsBitsetOfTile(0), 4 | 8 | 16 | 32);  // the 1 to its right and the edge

    auto shorter = std::make_shared<HexField::ByteArray>(HexField::ByteArray{1, 1, 0});
    EXPECT_THROW(HexField(shorter, 2, 2), std::invalid_argument);
    EXPECT_EQ(test::ErrorsWith(line + "3"), 1);
    EXPECT_THROW(HexField(nullptr, 2, 2), std::invalid_argument);
    EXPECT_EQ(test::Errors(), 3);
}

}  // namespace
}  // namespace pairs
