// What the memory game says: the picture's name on every pair found, praise on a won round,
// in the player's language, and nothing at all in a language without a voice. And the fade
// that covers a new round dealt in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "GameScene.h"
#include "audio/LocalizedVoiceover.h"
#include "audio/MyAudioSettings.h"
#include "effects/FadeInOutEffect.h"
#include "game/Picture.h"
#include "platform/Localization.h"

namespace pairs::test {
namespace {

SceneOptions InLanguage(const std::string& code) {
    SceneOptions o;
    // The lambda keeps its own copy of the code, because it runs after this function has returned
    // and the caller's string may be gone.
    o.beforeStart = [code](GameMemory&) {
        LocalizedVoiceover::IS_ENABLED = true;
        platform::engine().localization().SetLanguage(code);
    };
    return o;
}

constexpr const char* kInstructions = "STR_MEMORY_INSTRUCTIONS";

// The voice clips played, as "voices/CODE/KEY", leaving out the instruction line (said once at
// the first round; it has a test of its own).
std::vector<std::string> Voices(const GameScene& g, int* source = nullptr) {
    std::vector<std::string> out;
    for (auto& s : g.t.backend.sounds()) {
        auto at = s.clipPath.find("voices/");
        if (at == std::string::npos || s.clipPath.find(kInstructions) != std::string::npos) continue;
        out.push_back(s.clipPath.substr(at, s.clipPath.size() - at - 4));
        if (source) *source = s.source;
    }
    return out;
}

std::string NameKeyOf(const GameScene& g, const CardMemory* card) {
    std::string name = g.game->prefabsPictures[size_t(card->PictureIndex())]->gameObject().name;
    // Drops everything up to the first underscore: "pic_red_ball" ends as STR_PICTURE_RED_BALL.
    // Without an underscore npos + 1 wraps to 0 and the whole name is kept.
    name = name.substr(name.find('_') + 1);
    // The unsigned char parameter matters, since toupper is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    return "STR_PICTURE_" + name;
}

TEST(GameVoice, AFoundPairSaysThePicturesNameInTheLanguageWithAVoice) {
    struct Case {
        const char* lang;
        bool spoken;
    };
    for (const Case c : {Case{"RU", true}, Case{"EN", true}, Case{"VI", true}, Case{"PT_BR", true}, Case{"ZH_TW", true}}) {
        SCOPED_TRACE(c.lang);
        GameScene g(InLanguage(c.lang));
        g.Run(2.1f);  // the faces of the first round
        CardMemory* a = g.Cards()[0];
        CardMemory* b = g.MatchOf(a);
        g.TapCard(a);
        EXPECT_TRUE(Voices(g).empty()) << "not on the first card";
        g.TapCard(b);
        int source = -1;
        auto voices = Voices(g, &source);
        if (c.spoken) {
            ASSERT_EQ(voices.size(), 1u);
            EXPECT_EQ(voices[0], std::string("voices/") + c.lang + "/" + NameKeyOf(g, a));
            EXPECT_EQ(source, g.game->GetComponent<platform::AudioSource>()->sourceId()) << "on the game's source";
        } else {
            EXPECT_TRUE(voices.empty());
        }
        // A wrong pair says nothing.
        CardMemory* x = nullptr;
        CardMemory* y = nullptr;
        for (auto* card : g.Cards())
            if (card != a && card != b && !x) x = card;
        for (auto* card : g.Cards())
            if (card != a && card != b && card != x && card->PictureIndex() != x->PictureIndex() && !y) y = card;
        g.TapCard(x);
        g.TapCard(y);
        EXPECT_EQ(Voices(g).size(), voices.size());
        EXPECT_EQ(Errors(), 0) << "no line per pair in a language without a voice";
    }
}

TEST(GameVoice, SilentWhileTheSwitchOrTheSoundIsOff) {
    for (bool soundOff : {false, true}) {
        SCOPED_TRACE(soundOff ? "sound off" : "voice switch off");
        SceneOptions o;
        o.beforeStart = [soundOff](GameMemory&) {
            // Exactly one of the two switches is off in each pass: the voice with the sound left
            // alone, then the sound with the voice on. Either one has to be enough for silence.
            LocalizedVoiceover::IS_ENABLED = soundOff;
            if (soundOff) MyAudioSettings::SetSoundOn(false);
        };
        GameScene g(o);
        g.Run(2.1f);
        CardMemory* a = g.Cards()[0];
        g.TapCard(a);
        g.TapCard(g.MatchOf(a));
        EXPECT_TRUE(Voices(g).empty());
        EXPECT_EQ(Errors(), 0);
    }
}

// All pairs of a round, found one after another.
std::vector<CardMemory*> PairOrder(const GameScene& g) {
    // Each card not yet listed goes in together with its match, so the match is skipped when the
    // loop reaches it. Cards a, b, a2, b2 come out as a, a2, b, b2, and tapping in that order
    // opens no wrong pair.
    std::vector<CardMemory*> order;
    for (auto* c : g.Cards())
        if (std::find(order.begin(), order.end(), c) == order.end()) {
            order.push_back(c);
            order.push_back(g.MatchOf(c));
        }
    return order;
}

// Where in the sounds played the victory tune first comes, or -1.
int VictoryAt(const GameScene& g) {
    auto& sounds = g.t.backend.sounds();
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].clipPath.ends_with("sounds/victory.wav")) return int(i);
    return -1;
}

TEST(GameVoice, TheVictoryTuneWaitsForTheLastNameAndPraiseComesAfterIt) {
    GameScene g(InLanguage("DE"));
    g.Run(2.1f);
    for (auto* c : PairOrder(g)) g.TapCard(c);
    auto voices = Voices(g);
    ASSERT_EQ(voices.size(), 3u) << "three names";
    auto lastName = platform::engine().LoadAudio(voices[2] + ".ogg");
    ASSERT_TRUE(lastName);
    ASSERT_GT(lastName->length, 0.4f);
    EXPECT_EQ(VictoryAt(g), -1) << "not with the last name";
    g.Run(lastName->length - 0.2f);
    EXPECT_EQ(VictoryAt(g), -1) << "not over the last name";
    g.Run(0.3f);
    ASSERT_GE(VictoryAt(g), 0) << "once the name has ended";
    EXPECT_EQ(Voices(g).size(), 3u) << "praise comes a moment after the tune";
    g.Run(1.0f);
    voices = Voices(g);
    ASSERT_EQ(voices.size(), 4u);
    EXPECT_EQ(voices[3].rfind("voices/DE/STR_PRAISE_", 0), 0u) << voices[3];
}

// The instruction line is said when the first round of a run is dealt, not at the rounds after
// it, and again on every press of help; in every language with a voice.
TEST(GameVoice, TheInstructionIsSpokenAtTheFirstRoundAndOnHelp) {
    for (const char* lang : {"EN", "JA", "ZH_TW", "AF"}) {
        SCOPED_TRACE(lang);
        GameScene g(InLanguage(lang));
        auto said = [&] {
            std::vector<std::string> out;
            for (auto& s : g.t.backend.sounds())
                if (s.clipPath.find(kInstructions) != std::string::npos) out.push_back(s.clipPath);
            return out;
        };
        ASSERT_EQ(said().size(), 1u) << "at the first round";
        EXPECT_NE(said()[0].find(std::string("voices/") + lang + "/"), std::string::npos) << said()[0];
        g.Run(2.1f);
        for (auto* c : PairOrder(g)) g.TapCard(c);
        g.Run(3.0f);  // the round won, the next one dealt
        EXPECT_EQ(said().size(), 1u) << "not at the next round";
        g.Tap(Middle(g.game->rectBtnQForTests()));
        EXPECT_EQ(said().size(), 2u) << "on help";
    }
}

TEST(GameVoice, PraiseIsPickedAmongItsAlternatives) {
    // Many won rounds in a row: every praise comes up.
    GameScene g(InLanguage("EN"));
    std::vector<std::string> heard;
    for (int round = 0; round < 24; ++round) {
        // The round is won without tapping cards, so no picture names mix with the praise. The 2.5
        // seconds outlast the 2 seconds until the next round is dealt, so every win meets a fresh
        // round.
        GameFlags::Win(*g.game);
        g.Run(2.5f);
    }
    for (auto& v : Voices(g))
        if (std::find(heard.begin(), heard.end(), v) == heard.end()) heard.push_back(v);
    // Exactly four distinct clips: a praise that never came up or any other voice line would both
    // change the count.
    EXPECT_EQ(heard.size(), 4u);
}

TEST(GameVoice, TheNewRoundIsDealtUnderAFullShadeAndOnTime) {
    GameScene g;
    g.Run(2.1f);
    for (auto* c : PairOrder(g)) g.TapCard(c);
    // Taken straight after the last tap, which wins the round, so the delay is measured from the
    // win.
    const double wonAt = g.t.engine->time();
    std::vector<int> before;
    for (auto* c : g.Cards()) before.push_back(c->PictureIndex());
    bool dealt = false;
    // Goes frame by frame so that the shade is looked at in the very frame of the deal. The limit
    // of 3 seconds turns a round that never comes into a failure and not an endless loop.
    while (!dealt && g.t.engine->time() < wonAt + 3) {
        g.t.Frames(1);
        std::vector<int> now;
        for (auto* c : g.Cards()) now.push_back(c->PictureIndex());
        // The second new_round sound marks the deal; until then there is nothing to check in this
        // frame.
        if (g.Sounds("new_round") < 2) continue;
        dealt = true;
        EXPECT_NEAR(g.t.engine->time() - wonAt, 2.0, 0.05) << "the round still comes 2 s after the win";
        auto* fade = g.t.engine->FindObjectOfType<FadeInOutEffect>();
        ASSERT_NE(fade, nullptr);
        ASSERT_NE(fade->Shade(), nullptr);
        // Compared exactly, not within a tolerance: one step short of the full shade would already
        // let the change of cards show through.
        EXPECT_EQ(fade->Shade()->GetComponent<platform::Sprite>()->color.a, fade->fadedInAlpha)
            << "the cards change only behind the full shade";
    }
    EXPECT_TRUE(dealt);
    g.Run(1.5f);
    EXPECT_EQ(g.t.engine->FindObjectOfType<FadeInOutEffect>(), nullptr) << "and it clears by itself";
}

}  // namespace
}  // namespace pairs::test
