/*
 * Gives the save-file tests two records to write and read back. Describe lists a record's members
 * by name and member pointer on a TypeBuilder, and the defaulted comparison lets a test check a
 * whole record at once. SaveGame holds SaveScore both directly and in an array, so nested records
 * are covered, and FullSave fills it with values that are easy to get wrong.
 */
#pragma once
// Small described records for the save-file tests: every kind of field a save may hold.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Array.h"
#include "platform/Math.h"
#include "platform/Type.h"
#include "platform/TypeFields.h"

namespace pairs::test {

// The values have gaps and one is negative, so storing an enumerator's position instead of its
// value would show.
enum class Mood : int32_t { Calm = 0, Happy = 3, Sleepy = -2 };

struct SaveScore {
    static constexpr std::string_view kTypeName = "SaveScore";
    static void Describe(platform::TypeBuilder<SaveScore>& t) {
        t.Field("points", &SaveScore::points);
        t.Field("player", &SaveScore::player);
    }
    int32_t points = 0;
    std::string player;
    bool operator==(const SaveScore&) const = default;
};

struct SaveGame {
    static constexpr std::string_view kTypeName = "SaveGame";
    // A new member needs its line here as well: without one it is not part of the described type,
    // yet the comparison below still looks at it.
    static void Describe(platform::TypeBuilder<SaveGame>& t) {
        t.Field("level", &SaveGame::level);
        t.Field("speed", &SaveGame::speed);
        t.Field("elapsed", &SaveGame::elapsed);
        t.Field("coins", &SaveGame::coins);
        t.Field("name", &SaveGame::name);
        t.Field("finished", &SaveGame::finished);
        t.Field("mood", &SaveGame::mood);
        t.Field("cell", &SaveGame::cell);
        t.Field("cameraPos", &SaveGame::cameraPos);
        t.Field("area", &SaveGame::area);
        t.Field("tint", &SaveGame::tint);
        t.Field("pairsFound", &SaveGame::pairsFound);
        t.Field("words", &SaveGame::words);
        t.Field("scores", &SaveGame::scores);
        t.Field("grid", &SaveGame::grid);
        t.Field("best", &SaveGame::best);
    }
    // Starts at 1 and not 0, so a default that was kept can be told from a zeroed field.
    int32_t level = 1;
    float speed = 1;
    double elapsed = 0;
    int64_t coins = 0;
    std::string name;
    bool finished = false;
    Mood mood = Mood::Calm;
    platform::Vector2 cell;
    platform::Vector3 cameraPos;
    platform::Rect area;
    platform::Color tint;
    platform::Array<int32_t> pairsFound;  // holds no array until set
    platform::Array<std::string> words;
    platform::Array<SaveScore> scores;
    platform::Array<platform::Array<int32_t>> grid;
    SaveScore best;
    // Floats are compared exactly, so a save that rounds 0.35f is noticed.
    bool operator==(const SaveGame&) const = default;
};

// A save with a little of everything: what most tests write.
inline SaveGame FullSave() {
    SaveGame g;
    g.level = 7;
    g.speed = 0.35f;
    // Fourteen significant digits, about twice what a float holds, so a detour through float would
    // show.
    g.elapsed = 1234.5678901234;
    // Beyond the range of 32 bits, so a narrowed value cannot pass.
    g.coins = 5'000'000'000LL;
    // Mixes a letter outside ASCII with characters that markup has to escape.
    g.name = "Zoë & <Max>";
    g.finished = true;
    g.mood = Mood::Sleepy;
    g.cell = {3, -4.5f};
    g.cameraPos = {0.1f, 0.2f, -10};
    g.area = {10, 20, 300.25f, 40};
    g.tint = {1, 0.5f, 0.25f, 0.75f};
    g.pairsFound = {2, 0, 5};
    g.words = {"dog", "", "cat"};
    g.scores = {SaveScore{12, "Ann"}, SaveScore{-3, "Bo"}};
    // Inner arrays: with values, empty, and none at all.
    g.grid = {platform::Array<int32_t>{1, 2}, platform::Array<int32_t>(std::vector<int32_t>{}), platform::Array<int32_t>()};
    g.best = {42, "Ann"};
    return g;
}

}  // namespace pairs::test
