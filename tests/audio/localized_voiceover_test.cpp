// Voiceovers by language: the exact code picks the recording, the switch and the sound
// setting silence it, and the random variant spreads its picks evenly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "TestEngine.h"
#include "audio/LocalizedVoiceover.h"
#include "audio/MyAudioSettings.h"
#include "platform/Type.h"

namespace pairs::test {
namespace {

using Clip = std::shared_ptr<platform::AudioClip>;

// An engine whose languages include one with a voice but no entry of the catalogue (AR), and
// one with neither (XX).
class VoiceFixture {
public:
    VoiceFixture() : extra_(AssetsWithArabic()), t({}, 800, 480, extra_) {
        source = t.engine->CreateObject("speaker")->AddComponent<platform::AudioSource>();
    }
    // The body runs before the members are destroyed, so the directory goes while the engine still
    // exists. The overload with an error code keeps a failed removal from throwing out of the
    // destructor.
    ~VoiceFixture() {
        std::error_code ec;
        std::filesystem::remove_all(extra_, ec);
    }
    Clip Load(const std::string& name) { return t.engine->LoadAudio("sounds/" + name + ".wav"); }
    bool SetLanguage(const std::string& code) { return t.engine->localization().SetLanguage(code); }
    // Names what the backend recorded, in its order, by file name without folder or extension:
    // sounds/victory.wav comes out as victory. The record keeps growing until ClearSounds, so a
    // test that wants one call alone has to clear it first.
    std::vector<std::string> Heard() const {
        std::vector<std::string> out;
        for (auto& s : t.backend.sounds()) out.push_back(std::filesystem::path(s.clipPath).stem().string());
        return out;
    }

private:
    // Written before the engine starts: it reads the list of languages then.
    static std::filesystem::path AssetsWithArabic() {
        auto dir = MakeTempDir("voice-assets");
        std::filesystem::create_directories(dir / "lang");
        std::ofstream(dir / "lang" / "AR.json") << R"({"STR_PLAY": "play"})";
        std::ofstream(dir / "lang" / "XX.json") << R"({"STR_PLAY": "play"})";
        return dir;
    }
    std::filesystem::path extra_;

public:
    TestEngine t;
    platform::AudioSource* source = nullptr;
};

TEST(LocalizedVoiceover, FieldsAreTheVoiceLanguagesInOrder) {
    for (const platform::TypeInfo* type :
         {&platform::TypeOf<LocalizedVoiceover>(), &platform::TypeOf<LocalizedRandomVoiceover>()}) {
        std::vector<std::string> names;
        for (auto& f : type->fields)
            if (!f.isStatic) names.push_back(f.name);
        ASSERT_EQ(names.size(), 45u) << type->name;
        for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], LocalizedVoiceover::kVoiceLanguages[i]) << type->name;
    }
}

// Who speaks what, language by language, with both switches.
TEST(LocalizedVoiceover, SayByLanguageAndSwitches) {
    struct Case {
        const char* code;
        bool enabled, soundOn;
        const char* heard;  // "" silence
        int errors;
    };
    const Case cases[] = {
        {"RU", true, true, "new_round", 0},
        {"EN", true, true, "victory", 0},
        {"PT", true, true, "button", 0},
        {"AR", true, true, "wrong_tap", 0},      // a voice language outside the catalogue
        {"PT_BR", true, true, "", 0},            // its own field, left empty: no fall-back to PT
        {"ZH_TW", true, true, "", 0},            // nor to ZH
        {"VI", true, true, "correct_1", 0},      // one of the fields after the first 36
        {"XX", true, true, "", 1},               // no field at all
        {"DE", true, true, "", 0},               // a field left empty: silence, no message
        {"RU", false, true, "", 0},              // the switch off
        {"XX", false, true, "", 0},              // off: not even the error
        {"RU", true, false, "", 0},              // the sound switch off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.enabled ? " on" : " off") + (c.soundOn ? "" : " muted"));
        VoiceFixture f;
        LocalizedVoiceover::IS_ENABLED = c.enabled;
        ASSERT_TRUE(f.SetLanguage(c.code));
        MyAudioSettings::SetSoundOn(c.soundOn);
        auto* single = f.source->gameObject().AddComponent<LocalizedVoiceover>();
        single->EN = f.Load("victory");
        single->RU = f.Load("new_round");
        single->PT = f.Load("button");
        single->ZH = f.Load("flip");
        single->AR = f.Load("wrong_tap");
        single->VI = f.Load("correct_1");
        auto* random = f.source->gameObject().AddComponent<LocalizedRandomVoiceover>();
        random->EN = {f.Load("victory")};
        random->RU = {f.Load("new_round")};
        random->PT = {f.Load("button")};
        random->ZH = {f.Load("flip")};
        random->AR = {f.Load("wrong_tap")};
        random->VI = {f.Load("correct_1")};

        single->Say(f.source);
        std::vector<std::string> expected;
        if (*c.heard) expected = {c.heard};
        EXPECT_EQ(f.Heard(), expected) << "single";
        EXPECT_EQ(Errors(), c.errors);
        if (c.errors) {
            EXPECT_EQ(ErrorsWith("Unhandled language code " + std::string(c.code) + " in LocalizedVoiceover!"), 1);
        }
        f.t.backend.ClearSounds();
        random->Say(f.source);
        EXPECT_EQ(f.Heard(), expected) << "random";
        EXPECT_EQ(Errors(), 2 * c.errors) << "the random one names the same class";
        if (*c.heard) {
            EXPECT_FLOAT_EQ(f.t.backend.sounds().at(0).volume, 1);
        }
    }
}

// A voice that is not there (the browser has not fetched its language yet, or a broken
// install) never stops its scene: silence, one warning, and it is heard once it arrives.
TEST(LocalizedVoiceover, AMissingVoiceIsSilentUntilItArrives) {
    VoiceFixture f;
    auto extra = f.t.engine->options().assetDirs.front();
    std::filesystem::create_directories(extra / "scenes");
    const std::string line = "voices/EN/STR_NOT_YET.ogg";
    // Both components name the same file, one in a single field and one in a list, and it does not
    // exist at load time. No language is set in this test, so it relies on a new engine speaking
    // EN, the only field filled.
    std::ofstream(extra / "scenes" / "VoiceProbe.json") << R"({"objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource"},
        {"type": "LocalizedVoiceover", "fields": {"EN": {"asset": ")" << line << R"("}}},
        {"type": "LocalizedRandomVoiceover", "fields": {"EN": [{"asset": ")" << line << R"("}]}}]}]})";
    ASSERT_TRUE(f.t.engine->LoadScene("VoiceProbe")) << "a missing voice does not stop the scene";
    f.t.Frames(1);
    EXPECT_EQ(Errors(), 0);
    LocalizedVoiceover::IS_ENABLED = true;
    MyAudioSettings::SetSoundOn(true);
    auto* speaker = f.t.engine->FindObjectOfType<platform::AudioSource>();
    auto* single = f.t.engine->FindObjectOfType<LocalizedVoiceover>();
    auto* random = f.t.engine->FindObjectOfType<LocalizedRandomVoiceover>();
    ASSERT_TRUE(speaker && single && random);
    auto warnings = [&] { return platform::Log::CountContaining(line, platform::LogLevel::Warning); };

    // Three calls from two components share one warning, so what has been reported is remembered
    // across components.
    single->Say(speaker);
    random->Say(speaker);
    single->Say(speaker);
    EXPECT_TRUE(f.t.backend.sounds().empty());
    EXPECT_EQ(warnings(), 1) << "said once, however often the line comes";
    EXPECT_EQ(Errors(), 0);

    std::filesystem::create_directories(extra / "voices" / "EN");
    // The file arrives while the scene is running and nothing is reloaded: the components already
    // in place have to pick it up at their next Say. The name heard comes from the path asked for,
    // not from the recording that was copied.
    std::filesystem::copy_file(PAIRS_GENERATED_DIR "/voices/EN/STR_STORY_1.ogg", extra / line);
    single->Say(speaker);
    ASSERT_EQ(f.t.backend.sounds().size(), 1u);
    EXPECT_EQ(f.Heard(), std::vector<std::string>{"STR_NOT_YET"});
    random->Say(speaker);
    EXPECT_EQ(f.t.backend.sounds().size(), 2u) << "the same clip, read once, for both";
    EXPECT_EQ(warnings(), 1);
}

TEST(LocalizedVoiceover, TheSwitchStartsOffInEveryRun) {
    { VoiceFixture f; LocalizedVoiceover::IS_ENABLED = true; }
    // The first engine is gone by the closing brace above, after leaving the static switch on; the
    // second must not inherit that value.
    VoiceFixture f;
    EXPECT_FALSE(LocalizedVoiceover::IS_ENABLED);
}

TEST(LocalizedVoiceover, AnEmptyListSaysNothing) {
    VoiceFixture f;
    LocalizedVoiceover::IS_ENABLED = true;
    auto* random = f.source->gameObject().AddComponent<LocalizedRandomVoiceover>();
    random->Say(f.source);
    EXPECT_TRUE(f.Heard().empty());
    EXPECT_EQ(Errors(), 0);
}

TEST(LocalizedVoiceover, VoiceFieldQuestionMatchesTheFields) {
    for (auto code : {"EN", "RU", "AR", "UR", "IN", "SH", "PT_BR", "ZH_TW", "VI", "LV", "SR", "HR", "SK", "SL", "AF"})
        EXPECT_TRUE(LocalizedVoiceover::HasVoiceField(code)) << code;
    for (auto code : {"XX", "PT_PT", "en", ""})
        EXPECT_FALSE(LocalizedVoiceover::HasVoiceField(code)) << code;
}

TEST(LocalizedRandomVoiceover, EachOfThreeClipsComesAboutAThirdOfTheTime) {
    VoiceFixture f;
    LocalizedVoiceover::IS_ENABLED = true;
    auto* random = f.source->gameObject().AddComponent<LocalizedRandomVoiceover>();
    random->EN = {f.Load("victory"), f.Load("new_round"), f.Load("button")};
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) random->Say(f.source);
    std::map<std::string, int> counts;
    for (auto& name : f.Heard()) ++counts[name];
    // A clip that is never drawn has no entry in the map and the loop would pass it by, so the
    // number of names is checked first. The loop then accepts 870 to 1130 draws for each.
    ASSERT_EQ(counts.size(), 3u);
    // Binomial with p = 1/3: the standard deviation is about 26 draws; allow five of them.
    for (auto& [name, n] : counts) EXPECT_NEAR(n, kDraws / 3, 130) << name;
}

}  // namespace
}  // namespace pairs::test
