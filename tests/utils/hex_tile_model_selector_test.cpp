// The hex tile model selector.
#include "utils/HexTileModelSelector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "TestEngine.h"
#include "utils/MathUtils.h"

namespace pairs {
namespace {

using test::TestEngine;

// The fourteen patterns as the model names say them: the directions of the connections when
// the model is not turned.
const std::map<std::string, int> kPatterns = {
    {"model_0", 0},          {"model_1", 0b000001},          {"model_2_60", 0b000011},      {"model_2_120", 0b000101},
    {"model_2_180", 0b001001}, {"model_3_60_60", 0b000111},  {"model_3_60_120", 0b001011}, {"model_3_60_180", 0b010011},
    {"model_3_120_120", 0b010101}, {"model_4_60_60_60", 0b001111}, {"model_4_60_60_120", 0b010111},
    {"model_4_60_120_60", 0b011011}, {"model_5", 0b011111},   {"model_6", 0b111111},
};

// A selector whose templates are plain objects named after their fields.
struct SelectorFixture {
    // Declared first, so the engine exists before the constructor body creates objects in it, and
    // is destroyed after the pointers below go out of use.
    TestEngine t;
    HexTileModelSelector* selector = nullptr;
    std::map<std::string, platform::GameObject*> templates;

    SelectorFixture() {
        selector = t.engine->CreateObject("selector")->AddComponent<HexTileModelSelector>();
        // The templates are found by walking the component's own field list, so each object's name
        // is exactly the field's name and the tests can tell from an instance which field it was
        // copied from.
        for (auto* f : selector->type().AllInstanceFields()) {
            if (f->name.rfind("model_", 0) != 0) continue;
            auto* go = t.engine->CreateObject(std::string(f->name));
            templates[std::string(f->name)] = go;
        }
        selector->model_0 = templates["model_0"];
        selector->model_1 = templates["model_1"];
        selector->model_2_60 = templates["model_2_60"];
        selector->model_2_120 = templates["model_2_120"];
        selector->model_2_180 = templates["model_2_180"];
        selector->model_3_60_60 = templates["model_3_60_60"];
        selector->model_3_60_120 = templates["model_3_60_120"];
        selector->model_3_60_180 = templates["model_3_60_180"];
        selector->model_3_120_120 = templates["model_3_120_120"];
        selector->model_4_60_60_60 = templates["model_4_60_60_60"];
        selector->model_4_60_60_120 = templates["model_4_60_60_120"];
        selector->model_4_60_120_60 = templates["model_4_60_120_60"];
        selector->model_5 = templates["model_5"];
        selector->model_6 = templates["model_6"];
        platform::Log::ClearCapture();  // the set-up check saw the fields still empty
    }
    // The model's name and its turn in degrees clockwise.
    std::pair<std::string, int> Create(int b) {
        // The cast keeps values up to 255, so 64 and 200 reach the selector as they are instead of
        // wrapping into the six-bit range.
        platform::GameObject* go = selector->CreateModelForNeighborsBitset6(uint8_t(b));
        if (!go) return {"", 0};
        // An instance is named after its template with "(Clone)" appended; cutting that off gives
        // back the field name.
        std::string name = go->name.substr(0, go->name.size() - std::string("(Clone)").size());
        // A clockwise turn is a negative z rotation, hence the sign change. Rounding absorbs float
        // error: z near -60 gives 60.
        return {name, int(std::lround(-go->transform.localRotation.z))};
    }
};

TEST(HexTileModelSelector, EveryNeighbourSetGetsAModelTurnedToMatchIt) {
    SelectorFixture f;
    ASSERT_EQ(f.templates.size(), 14u);
    std::set<std::string> used;
    for (int b = 0; b < 64; ++b) {
        auto [name, degrees] = f.Create(b);
        // A null result arrives here as an empty name and stops the test before the lookups with
        // at(), which would throw.
        ASSERT_TRUE(kPatterns.count(name)) << b;
        ASSERT_EQ(degrees % 60, 0);
        int turns = degrees / 60;
        ASSERT_GE(turns, 0);
        ASSERT_LT(turns, 6);
        // Each 60 degrees moves every direction up one bit. For 13 (001101) the model is
        // model_3_60_180 (010011): one turn gives 100110, two give 001101, so 120 degrees is
        // right.
        EXPECT_EQ(MathUtils::RotateBitset6Left(uint8_t(kPatterns.at(name)), turns), b) << name << " for " << b;
        // Symmetric patterns fit at several turns. 010101 matches itself after 0, 2 and 4 steps,
        // and only 0 is accepted.
        for (int j = 0; j < turns; ++j)  // the smallest turn that fits
            EXPECT_NE(MathUtils::RotateBitset6Left(uint8_t(kPatterns.at(name)), j), b) << b;
        used.insert(name);
    }
    // Six-bit sets fall into fourteen classes when rotations count as equal, so each model must be
    // used at least once.
    EXPECT_EQ(used.size(), 14u);
    EXPECT_EQ(test::Errors(), 0);
}

TEST(HexTileModelSelector, KnownSets) {
    SelectorFixture f;
    struct Case {
        int bits;
        std::string model;
        int degrees;
    };
    const Case cases[] = {
        {0, "model_0", 0},          {63, "model_6", 0},           {1, "model_1", 0},          {2, "model_1", 60},
        {61, "model_5", 120},       {47, "model_5", 300},         {42, "model_3_120_120", 60}, {13, "model_3_60_180", 120},
        {25, "model_3_60_120", 180}, {9, "model_2_180", 0},       {36, "model_2_180", 120},
    };
    for (auto& c : cases) EXPECT_EQ(f.Create(c.bits), std::make_pair(c.model, c.degrees)) << c.bits;
}

TEST(HexTileModelSelector, FailuresGiveNoInstance) {
    SelectorFixture f;
    const size_t before = f.t.engine->activeScene().roots.size();
    EXPECT_EQ(f.Create(64).first, "");
    EXPECT_EQ(f.Create(200).first, "");
    EXPECT_EQ(test::ErrorsWith("Couldn't find model for neighbors bitset: 64"), 1);
    EXPECT_EQ(test::ErrorsWith("Couldn't find model for neighbors bitset: 200"), 1);

    // An empty template: nothing, and nothing said.
    HexTileModelSelector* fresh = f.t.engine->CreateObject("fresh")->AddComponent<HexTileModelSelector>();
    // Two errors come from the failed lookups above; adding the component to "fresh" brings one
    // for each of its fourteen empty fields.
    EXPECT_EQ(test::Errors(), 2 + 14) << "the set-up check reports each empty template";
    platform::Log::ClearCapture();
    fresh->model_5 = f.templates["model_5"];
    // The set 4 needs model_1 turned by 120 degrees, which is still empty here, while 31 is
    // model_5 unturned, the one template assigned.
    EXPECT_EQ(fresh->CreateModelForNeighborsBitset6(4), nullptr);
    EXPECT_NE(fresh->CreateModelForNeighborsBitset6(31), nullptr);
    EXPECT_EQ(test::Errors(), 0);
    EXPECT_EQ(f.t.engine->activeScene().roots.size(), before + 2);  // the new selector and one copy
}

TEST(HexTileModelSelector, TheTableIsBuiltOnceFromTheFirstCall) {
    SelectorFixture f;
    EXPECT_EQ(f.Create(1).first, "model_1");
    // The swap has to follow the first Create. The table already holds the old template by then,
    // so the set 4 still gives model_1; reading the field again would give a copy of model_6.
    f.selector->model_1 = f.templates["model_6"];
    EXPECT_EQ(f.Create(4).first, "model_1");
    EXPECT_EQ(f.selector->Models().size(), 14u);
}

}  // namespace
}  // namespace pairs
