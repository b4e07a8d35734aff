// The cutscene on the headless backend: a small concrete cutscene of each layout that counts
// where it would lead, played from scene files as a player would.
#include <gtest/gtest.h>

#include <string>

#include "MenuTestSupport.h"
#include "localization/LanguageUtils.h"
#include "menus/Cutscene.h"
#include "platform/Log.h"
#include "services/ParentalGate.h"
#include "platform/TypeFields.h"

namespace pairs::test {
namespace {

using platform::Json;
using platform::Rect;

// Drives a cutscene from outside and checks what comes back. A fixture writes a scene with one
// object from a JSON conversation, loads it and finds the cutscene in it. The tests then tap the
// rectangles the cutscene reports or press the back key, and read its current line, its exit
// counts, the sound log and the draw commands. Leaving only raises a count, so the cutscene stays
// loaded and can be pressed again after an exit. The three button switches are static and start
// anew with a new fixture, so a test must set them after building its fixture.
struct Exits {
    int next = 0, prev = 0, exit = 0;
};

// Takes the layout as its base, so that the wide and the tall cutscene share one set of counters.
// The overrides call nothing in the base: no scene change follows an exit.
template <class Layout>
class CountingCutscene : public Layout {
public:
    Exits exits;
    // As a concrete cutscene does when it starts loading its next scene.
    void StartLoading(std::shared_ptr<platform::AsyncOperation> op) { this->loadingLevelProgress = std::move(op); }

protected:
    void SwitchToNextScene() override { ++exits.next; }
    void SwitchToPrevScene() override { ++exits.prev; }
    void ExitCutscene() override { ++exits.exit; }
};

// A named, non-template type, because a scene file can ask for a component only by a fixed name.
class TestCutsceneWide : public CountingCutscene<CutsceneHorizontal> {
public:
    // The fixture writes this name as the component's "type", so the scene file and the class
    // can't drift apart.
    static constexpr std::string_view kTypeName = "TestCutsceneWide";
    // Names the layout as the base and passes over CountingCutscene, whose counters are not set
    // from a scene file.
    static void Describe(platform::TypeBuilder<TestCutsceneWide>& t) { t.template Base<CutsceneHorizontal>(); }
};
class TestCutsceneTall : public CountingCutscene<CutsceneVertical> {
public:
    static constexpr std::string_view kTypeName = "TestCutsceneTall";
    static void Describe(platform::TypeBuilder<TestCutsceneTall>& t) { t.template Base<CutsceneVertical>(); }
};
PLATFORM_REGISTER_COMPONENT(TestCutsceneWide);
PLATFORM_REGISTER_COMPONENT(TestCutsceneTall);

// A line of the scene file; empty arguments leave the field out.
Json Line(const std::string& message, const std::string& voice = "", const std::string& portrait = "",
          bool right = false, const std::string& illustration = "") {
    // These two fields are written even when the message is empty; the case without text in the
    // bubble test needs a line with an empty message.
    Json l = {{"message", message}, {"showOnRight", right}};
    // "victory" becomes sounds/victory.wav here, and Heard() cuts it back to "victory", so tests
    // use the short name on both sides.
    if (!voice.empty()) l["audioVoiceover"] = {{"asset", "sounds/" + voice + ".wav"}};
    if (!portrait.empty()) l["speakingPortrait"] = {{"asset", "textures/" + portrait + ".svg"}};
    if (!illustration.empty()) l["illustration"] = {{"asset", "textures/" + illustration + ".svg"}};
    return l;
}

// One engine with one loaded cutscene of type T, from scene file to running component. The default
// screen is 800 x 480; tests of exact rectangles pass their own size.
template <class T>
class CutsceneFixture {
public:
    CutsceneFixture(const Json& lines, int w = 800, int h = 480) : menu(w, h) {
        // Both "objects" and "components" are lists, hence the extra level of braces around their
        // entries. The audio source sits on the same object as the cutscene, where SourceId()
        // looks for it.
        Json doc = {{"objects",
                     {{{"name", "Cutscene"},
                       {"components",
                        {{{"type", "AudioSource"}}, {{"type", std::string(T::kTypeName)}, {"fields", {{"conversation", lines}}}}}}}}}};
        menu.WriteScene("TestCutscene", doc.dump(1));
        // Cleared before the load and not after it, so that errors reported while the cutscene
        // starts are kept and those of an earlier fixture are gone.
        platform::Log::ClearCapture();
        // An EXPECT, since the ASSERT macros return from the function and can't be used in a
        // constructor. After a failed load the constructor runs on, which is why some tests check
        // cut for null first.
        EXPECT_TRUE(menu.Load("TestCutscene"));
        cut = menu.Find<T>();
    }
    // The word template is needed because the type of cut depends on T.
    int SourceId() { return cut->gameObject().template GetComponent<platform::AudioSource>()->sourceId(); }
    void BackKey() {
        // The key is only queued on the backend; the frame after it lets the cutscene see it.
        menu.backend.Key(platform::KeyCode::Escape);
        menu.Frames(1);
    }
    // Clip names of the sounds played since the last clear.
    std::vector<std::string> Heard() const {
        // Built anew on each call in the order of playing, so a comparison checks order and
        // repeats as well as names.
        std::vector<std::string> out;
        for (auto& s : menu.backend.sounds()) out.push_back(std::filesystem::path(s.clipPath).stem().string());
        return out;
    }
    // Looks for part of a path, so "btn_ok" finds textures/btn_ok.svg. Commands without a texture
    // are passed over before their path is read.
    bool Shows(const std::string& textureName) const {
        for (auto& c : menu.Frame().commands)
            if (c.texture && c.texture->path.find(textureName) != std::string::npos) return true;
        return false;
    }

    MenuEngine menu;
    // Belongs to the scene inside menu, so it must not be used after that scene or the engine is
    // gone.
    T* cut = nullptr;
};

using Wide = CutsceneFixture<TestCutsceneWide>;
using Tall = CutsceneFixture<TestCutsceneTall>;

TEST(Cutscene, SwitchesStartAsTheGameShipsThemInEveryRun) {
    {
        // The inner scope ends this first engine before the second one is built, so the two runs
        // follow each other.
        Wide f(Json::array({Line("STR_PLAY")}));
        // Each switch gets the opposite of the value expected below. If a new run left them alone,
        // all three checks would fail.
        Cutscene::SHOW_OK_IN_LAST_FRAME = true;
        Cutscene::IS_SKIP_ALLOWED = true;
        Cutscene::IS_EXIT_ALLOWED = false;
    }
    Wide f(Json::array({Line("STR_PLAY")}));
    EXPECT_FALSE(Cutscene::SHOW_OK_IN_LAST_FRAME);
    EXPECT_FALSE(Cutscene::IS_SKIP_ALLOWED);
    EXPECT_TRUE(Cutscene::IS_EXIT_ALLOWED);
}

TEST(Cutscene, StartsOnTheFirstLineAndSpeaksIt) {
    Wide f(Json::array({Line("STR_PLAY", "victory"), Line("STR_LANGUAGE", "new_round")}));
    ASSERT_NE(f.cut, nullptr);
    EXPECT_EQ(f.cut->CurLine(), 0);
    // The voice is already in the log right after loading, with no press and no button sound
    // before it.
    EXPECT_EQ(f.Heard(), std::vector<std::string>{"victory"});
    EXPECT_FLOAT_EQ(f.menu.backend.sounds().at(0).volume, 5);
    // The voice goes out through the audio source of the cutscene's own object.
    EXPECT_EQ(f.menu.backend.sounds().at(0).source, f.SourceId());
    EXPECT_EQ(Errors(), 0);
}

// The way forward and back, line by line, with the buttons and the back key.
TEST(Cutscene, NextAndPreviousStepThroughTheLinesAndOutAtBothEnds) {
    Wide f(Json::array({Line("STR_PLAY", "victory"), Line("STR_LANGUAGE"), Line("STR_LOADING", "new_round")}));
    f.menu.backend.ClearSounds();
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    EXPECT_EQ(f.cut->CurLine(), 1);
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    EXPECT_EQ(f.cut->CurLine(), 2);
    f.menu.TapMiddle(f.cut->RectPrev(), 3);
    EXPECT_EQ(f.cut->CurLine(), 1);
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    f.menu.TapMiddle(f.cut->RectNext(), 3);  // past the last line
    EXPECT_EQ(f.cut->exits.next, 1);
    // The index is not moved past the end: it stays 2 and does not become 3, so there is still a
    // line to draw until the scene changes.
    EXPECT_EQ(f.cut->CurLine(), 2) << "stays on the last line";
    f.menu.TapMiddle(f.cut->RectNext(), 3);  // before the scene changes, the end comes again
    EXPECT_EQ(f.cut->exits.next, 2);
    EXPECT_EQ(f.cut->exits.prev, 0);
    EXPECT_EQ(f.cut->exits.exit, 0);
    // Every press plays the button sound; the voiced lines speak when they come.
    EXPECT_EQ(f.Heard(), (std::vector<std::string>{"button", "button", "new_round", "button", "button", "new_round",
                                                   "button", "button"}));
}

// Forward is the way the text reads: in Arabic the arrow pointing left, on the left.
TEST(Cutscene, InARightToLeftLanguageTheArrowsChangeSides) {
    Wide f(Json::array({Line("STR_PLAY"), Line("STR_LANGUAGE"), Line("STR_LOADING")}));
    // The language changes after the scene is loaded, so the next frame has to pick the arrows
    // anew.
    ASSERT_TRUE(f.menu.engine->localization().SetLanguage("AR"));
    f.menu.Frames(1);
    // Gives the name of the first texture drawn at a place, or an empty string if none is there,
    // which then fails the comparison readably.
    auto textureAt = [&](const Rect& r) {
        for (auto& c : f.menu.Frame().commands)
            if (c.texture && RectNear(c.rect, r)) return std::filesystem::path(c.texture->path).stem().string();
        return std::string();
    };
    EXPECT_EQ(textureAt(f.cut->RectPrev()), "btn_prev");  // bottom left, pointing left: forward
    EXPECT_EQ(textureAt(f.cut->RectNext()), "btn_next");
    // RectPrev() names a place on the screen, not a direction. The left button steps from 0 to 1
    // to 2 here, and the right one goes back to 1.
    f.menu.TapMiddle(f.cut->RectPrev(), 3);
    EXPECT_EQ(f.cut->CurLine(), 1);
    f.menu.TapMiddle(f.cut->RectPrev(), 3);
    EXPECT_EQ(f.cut->CurLine(), 2);
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    EXPECT_EQ(f.cut->CurLine(), 1);
    // Back in a left-to-right language the same right button leads forward again, from 1 to 2,
    // without a new load.
    ASSERT_TRUE(f.menu.engine->localization().SetLanguage("EN"));
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    EXPECT_EQ(f.cut->CurLine(), 2);
}

TEST(Cutscene, BackKeyOnALaterLineReplaysTheLineBeforeAndOnTheFirstLeavesBackwards) {
    Wide f(Json::array({Line("STR_PLAY", "victory"), Line("STR_LANGUAGE", "new_round"), Line("STR_LOADING")}));
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    ASSERT_EQ(f.cut->CurLine(), 2);
    f.menu.backend.ClearSounds();
    f.BackKey();
    EXPECT_EQ(f.cut->CurLine(), 1);
    EXPECT_EQ(f.Heard(), std::vector<std::string>{"new_round"});
    ASSERT_EQ(f.menu.backend.oneShotStops().size(), 1u) << "the voice before is cut off";
    f.BackKey();
    f.BackKey();
    EXPECT_EQ(f.cut->CurLine(), 0);
    EXPECT_EQ(f.cut->exits.prev, 1);
}

TEST(Cutscene, ALineWithoutVoiceLeavesTheVoiceBeforePlaying) {
    Wide f(Json::array({Line("STR_PLAY", "victory"), Line("STR_LANGUAGE")}));
    f.menu.backend.ClearSounds();
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    EXPECT_EQ(f.cut->CurLine(), 1);
    EXPECT_EQ(f.Heard(), std::vector<std::string>{"button"});
    // A silent line starts nothing and also stops nothing; a long voice may run on over it.
    EXPECT_TRUE(f.menu.backend.oneShotStops().empty());
}

TEST(Cutscene, PassingTheLastLineCutsTheVoice) {
    Wide f(Json::array({Line("STR_PLAY", "victory")}));
    f.menu.backend.ClearSounds();
    // The only line is also the last, so one press already passes the end. No new voice follows,
    // so the stop comes from leaving.
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    EXPECT_EQ(f.cut->exits.next, 1);
    EXPECT_EQ(f.menu.backend.oneShotStops().size(), 1u);
}

// Which buttons a line shows, by the switches and the place in the conversation.
TEST(Cutscene, ButtonsShownByLineAndSwitches) {
    // Inputs come first, then the four buttons expected. OK takes the place of next on the last
    // line when it is wanted, skip needs its switch and a line that is not the last, and close
    // follows its own switch. With one line, both OK and skip switched on, only OK and close show.
    struct Case {
        const char* name;
        int lines, line;
        bool showOk, skipAllowed, exitAllowed;
        bool okShown, nextShown, skipShown, closeShown;
    };
    const Case cases[] = {
        {"first of two, defaults", 2, 0, false, false, true, false, true, false, true},
        {"first of two, skip allowed", 2, 0, false, true, true, false, true, true, true},
        {"last of two, skip allowed", 2, 1, false, true, true, false, true, false, true},
        {"last of two, OK wanted", 2, 1, true, false, true, true, false, false, true},
        {"first of two, OK wanted", 2, 0, true, false, true, false, true, false, true},
        {"single line, skip allowed", 1, 0, false, true, true, false, true, false, true},
        {"single line, OK wanted", 1, 0, true, true, true, true, false, false, true},
        {"exit not allowed", 2, 0, false, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
            Json lines = Json::array();
        for (int i = 0; i < c.lines; ++i) lines.push_back(Line("STR_PLAY"));
        Wide f(lines);  // a new run: the switches start from their defaults
        // Set after the fixture is built; set before it, they would be back at their defaults by
        // the time the line is drawn.
        Cutscene::SHOW_OK_IN_LAST_FRAME = c.showOk;
        Cutscene::IS_SKIP_ALLOWED = c.skipAllowed;
        Cutscene::IS_EXIT_ALLOWED = c.exitAllowed;
        for (int i = 0; i < c.line; ++i) f.menu.TapMiddle(f.cut->RectNext(), 3);
        f.menu.Frames(1);
        ASSERT_EQ(f.cut->CurLine(), c.line);
        EXPECT_EQ(f.Shows("btn_ok"), c.okShown);
        EXPECT_EQ(f.Shows("btn_next"), c.nextShown);
        EXPECT_EQ(f.Shows("btn_skip"), c.skipShown);
        EXPECT_EQ(f.Shows("btn_close"), c.closeShown);
        EXPECT_TRUE(f.Shows("btn_prev")) << "shown on every line, the first included";
    }
}

TEST(Cutscene, OneLineConversation) {
    // The single line is first and last at once, so both directions lead out and the index stays 0
    // throughout.
    Wide f(Json::array({Line("STR_PLAY", "victory")}));
    Cutscene::IS_SKIP_ALLOWED = true;
    f.menu.TapMiddle(f.cut->RectPrev(), 3);
    EXPECT_EQ(f.cut->exits.prev, 1);
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    EXPECT_EQ(f.cut->exits.next, 1);
    EXPECT_EQ(f.cut->CurLine(), 0);
}

TEST(Cutscene, SkipEndsTheConversationAndCloseLeavesWithoutSound) {
    Wide f(Json::array({Line("STR_PLAY", "victory"), Line("STR_LANGUAGE"), Line("STR_LOADING")}));
    Cutscene::IS_SKIP_ALLOWED = true;
    f.menu.backend.ClearSounds();
    f.menu.TapMiddle(f.cut->RectSkip(), 3);
    EXPECT_EQ(f.cut->exits.next, 1);
    EXPECT_EQ(f.Heard(), std::vector<std::string>{"button"});
    EXPECT_EQ(f.menu.backend.oneShotStops().size(), 1u);
    f.menu.backend.ClearSounds();
    // The cutscene is still there after the skip because that exit was only counted. Close has its
    // own exit and, unlike the other buttons, plays no button sound.
    f.menu.TapMiddle(f.cut->RectExit(), 3);
    EXPECT_EQ(f.cut->exits.exit, 1);
    EXPECT_TRUE(f.Heard().empty());
}

TEST(Cutscene, WithTheGateUpOnlyThePictureIsDrawnButTheBackKeyStillSteps) {
    // Both lines carry the same picture, so the check for it doesn't depend on which line is
    // current.
    Wide f(Json::array({Line("STR_PLAY", "", "", false, "logo_castle"), Line("STR_LANGUAGE", "", "", false, "logo_castle")}));
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    ParentalGate::OpenURLWithExplanation("https://example.org", "test");
    f.menu.Frames(2);
    ASSERT_TRUE(ParentalGate::IsShown());
    EXPECT_TRUE(f.Shows("logo_castle"));
    EXPECT_FALSE(f.Shows("btn_next"));
    EXPECT_FALSE(f.Shows("speech_bubble"));
    EXPECT_EQ(f.menu.TextCommand(LanguageUtils::Get("STR_LANGUAGE")), nullptr);
    // A tap where the next button was reaches the gate, not the cutscene.
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    EXPECT_EQ(f.cut->CurLine(), 1);
    f.BackKey();
    EXPECT_EQ(f.cut->CurLine(), 0);
}

// Where each kind of line puts its bubble, text and portrait. The speech areas of both layouts
// run into the bottom corners, where the step buttons are: the bubble keeps out from under the
// buttons, the text stays inside the bubble, and a speaker on the right has the bubble's tail
// and its own face turned to the left.
TEST(Cutscene, TextBubbleAndPortraitByKindOfLine) {
    // One line of conversation and where its parts should land. The area names are looked up by
    // the area lambda below, and an empty portraitArea means that no portrait may be drawn.
    struct Case {
        const char* name;
        bool tall;
        Json line;
        const char* bubbleArea;  // which rectangle holds the bubble; "" none
        const char* portraitArea;
        bool mirrored;
    };
    const Case cases[] = {
        {"narration, wide", false, Line("STR_PLAY"), "speechBg", "", false},
        {"narration, tall: the bubble is the text area", true, Line("STR_PLAY"), "speech", "", false},
        {"speaker on the left, wide", false, Line("STR_PLAY", "", "pony_1"), "speechLeft", "portraitLeft", false},
        {"speaker on the right, wide", false, Line("STR_PLAY", "", "pony_1", true), "speechRight", "portraitRight", true},
        {"speaker on the left, tall", true, Line("STR_PLAY", "", "pony_1"), "speechLeft", "portraitLeft", false},
        {"speaker on the right, tall", true, Line("STR_PLAY", "", "pony_1", true), "speechRight", "portraitRight", true},
        {"no text: no bubble, no portrait", false, Line("", "", "pony_1"), "", "", false},
    };
    // Takes corners 0 and 2 as top left and bottom right. This holds for mirrored quads too,
    // because mirroring swaps the texture coordinates and leaves the corners in place.
    auto quadRect = [](const platform::DrawCommand* q) {
        return Rect{q->corners[0].x, q->corners[0].y, q->corners[2].x - q->corners[0].x, q->corners[2].y - q->corners[0].y};
    };
    auto inside = [](const Rect& inner, const Rect& outer) {
        const float e = 0.01f;
        return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.xMax() <= outer.xMax() + e &&
               inner.yMax() <= outer.yMax() + e;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the fixture of the wanted layout is built. The pointers are declared outside the
        // branch so that it lives to the end of the case, as cut and menu point into it.
        std::unique_ptr<Wide> wide;
        std::unique_ptr<Tall> tall;
        Cutscene* cut;
        MenuEngine* menu;
        if (c.tall) {
            tall = std::make_unique<Tall>(Json::array({c.line}), 320, 480);
            cut = tall->cut, menu = &tall->menu;
        } else {
            wide = std::make_unique<Wide>(Json::array({c.line}));
            cut = wide->cut, menu = &wide->menu;
        }
        // A name that is not listed gives the right portrait, so a new area in the table needs its
        // own line here.
        auto area = [&](const std::string& n) {
            if (n == "speechBg") return cut->RectSpeechBg();
            if (n == "speech") return cut->RectSpeech();
            if (n == "speechLeft") return cut->RectSpeechLeft();
            if (n == "speechRight") return cut->RectSpeechRight();
            if (n == "portraitLeft") return cut->RectPortraitLeft();
            return cut->RectPortraitRight();
        };
        auto bubbles = QuadsWithTexture(menu->Frame(), "textures/speech_bubble.svg");
        auto portraits = QuadsWithTexture(menu->Frame(), "textures/pony_1.svg");
        const auto* text = menu->TextCommand(LanguageUtils::Get("STR_PLAY"));
        // The line of this case does name a portrait: without text it is left out together with
        // the bubble.
        if (std::string(c.bubbleArea).empty()) {
            EXPECT_TRUE(bubbles.empty());
            EXPECT_TRUE(portraits.empty());
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_EQ(bubbles.size(), 1u);
        const Rect a = area(c.bubbleArea);
        const Rect bubble = quadRect(bubbles[0]);
        EXPECT_TRUE(inside(bubble, a)) << "the bubble stays in its area";
        // The bubble keeps the full height of its area and may give way only in width. It must
        // still fill over 70 percent of it: an area 304 wide needs a bubble wider than 212.8.
        EXPECT_NEAR(bubble.y, a.y, 0.01f);
        EXPECT_NEAR(bubble.yMax(), a.yMax(), 0.01f);
        EXPECT_GT(bubble.width, a.width * 0.7f);
        // Corner 0 is the top left one. Drawn plainly it takes the left edge of the texture, near
        // 0; mirrored it takes the right edge, near 1.
        EXPECT_EQ(bubbles[0]->uv[0].x > 0.5f, c.mirrored) << "the tail points to the speaker";
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(inside(text->rect, bubble)) << "the text stays in the bubble";
        // Only the wide layout has a background area larger than the text area, so here the text
        // has an exact place inside the bubble.
        if (std::string(c.bubbleArea) == "speechBg") {
            EXPECT_TRUE(RectNear(text->rect, cut->RectSpeech()));
        }
        for (const Rect& button : {cut->RectPrev(), cut->RectNext()}) {
            EXPECT_FALSE(bubble.Overlaps(button)) << "nothing of the bubble under a step button";
            EXPECT_FALSE(text->rect.Overlaps(button));
        }
        if (std::string(c.portraitArea).empty()) {
            EXPECT_TRUE(portraits.empty());
        } else {
            ASSERT_EQ(portraits.size(), 1u);
            EXPECT_TRUE(RectNear(quadRect(portraits[0]), area(c.portraitArea)));
            EXPECT_EQ(portraits[0]->uv[0].x > 0.5f, c.mirrored) << "the speaker faces the bubble";
            // Over the bubble and its text.
            EXPECT_GT(IndexOfQuad(menu->Frame(), "textures/pony_1.svg"),
                      IndexOfQuad(menu->Frame(), "textures/speech_bubble.svg"));
        }
    }
}

TEST(Cutscene, LayoutsOnTheReferenceScreens) {
    struct Case {
        const char* area;
        Rect wide;  // 480 x 320, scale 1
        Rect tall;  // 320 x 480, scale 1
    };
    // The numbers tie each area to the screen edges. Wide: next ends at 416 + 64 = 480, the shade
    // at 240 + 80 = 320, and the picture has 90 free on either side of its 300. Tall: the picture
    // has 48 on either side of 224. The tall speechBg is empty because that layout uses the speech
    // area itself as the bubble.
    const Case cases[] = {
        {"next", {416, 128, 64, 64}, {272, 280, 48, 48}},
        {"skip", {416, 0, 64, 32}, {256, 0, 64, 32}},
        {"prev", {0, 128, 64, 64}, {0, 280, 48, 48}},
        {"exit", {0, 0, 48, 48}, {0, 0, 48, 48}},
        {"illustration", {90, 0, 300, 300}, {48, 52, 224, 224}},
        {"shadeDown", {0, 240, 480, 80}, {0, 114, 320, 256}},
        {"portraitLeft", {0, 192, 128, 128}, {0, 352, 128, 128}},
        {"portraitRight", {352, 192, 128, 128}, {192, 352, 128, 128}},
        {"speech", {80, 270, 320, 45}, {8, 330, 304, 150}},
        {"speechBg", {56, 260, 366, 56}, {0, 0, 0, 0}},
        {"speechLeft", {128, 260, 344, 60}, {128, 330, 184, 150}},
        {"speechRight", {8, 260, 344, 60}, {8, 330, 184, 150}},
    };
    // One fixture of each layout serves the whole table, since reading a rectangle changes nothing
    // in the cutscene.
    Wide wide(Json::array({Line("STR_PLAY")}), 480, 320);
    Tall tall(Json::array({Line("STR_PLAY")}), 320, 480);
    // Works on the base class, so the same lookup reads both layouts; the last return stands for
    // speechRight.
    auto get = [](const Cutscene& c, const std::string& n) {
        if (n == "next") return c.RectNext();
        if (n == "skip") return c.RectSkip();
        if (n == "prev") return c.RectPrev();
        if (n == "exit") return c.RectExit();
        if (n == "illustration") return c.RectIllustration();
        if (n == "shadeDown") return c.RectShadeDown();
        if (n == "portraitLeft") return c.RectPortraitLeft();
        if (n == "portraitRight") return c.RectPortraitRight();
        if (n == "speech") return c.RectSpeech();
        if (n == "speechBg") return c.RectSpeechBg();
        if (n == "speechLeft") return c.RectSpeechLeft();
        return c.RectSpeechRight();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        EXPECT_TRUE(RectNear(get(*wide.cut, c.area), c.wide));
        EXPECT_TRUE(RectNear(get(*tall.cut, c.area), c.tall));
    }
}

TEST(Cutscene, LayoutScalesWithTheScreen) {
    Wide f(Json::array({Line("STR_PLAY")}), 960, 640);  // scale 2
    // Twice the 480 x 320 reference in both directions, so position and size double: 416, 128, 64,
    // 64 becomes 832, 256, 128, 128.
    EXPECT_TRUE(RectNear(f.cut->RectNext(), {832, 256, 128, 128}));
    EXPECT_TRUE(RectNear(f.cut->RectSpeech(), {160, 540, 640, 90}));
}

TEST(Cutscene, EmptyConversationIsReportedAndStillLeadsOut) {
    Wide f(Json::array());
    ASSERT_NE(f.cut, nullptr);
    // Reported once for the load and not again for each frame drawn.
    EXPECT_EQ(ErrorsWith("conversation has no lines!"), 1);
    // With no lines the index is still 0, and that place counts as both ends: next leads out
    // forwards and previous backwards.
    f.menu.TapMiddle(f.cut->RectNext(), 3);
    EXPECT_EQ(f.cut->exits.next, 1);
    EXPECT_EQ(f.cut->CurLine(), 0);
    f.menu.TapMiddle(f.cut->RectPrev(), 3);
    EXPECT_EQ(f.cut->exits.prev, 1);
}

TEST(Cutscene, WhileLoadingOnlyThePictureAndTheLoadingLineShow) {
    Wide f(Json::array({Line("STR_PLAY", "", "", false, "logo_castle")}));
    // The test and the cutscene hold the same operation, so the progress set here is what the
    // loading line shows.
    auto op = std::make_shared<platform::AsyncOperation>();
    op->progress = 0.5f;
    f.cut->StartLoading(op);
    f.menu.Run(1);
    EXPECT_TRUE(f.Shows("logo_castle"));
    EXPECT_FALSE(f.Shows("btn_next"));
    // Exit is allowed by default in a new run, so the close button is missing because of the load
    // and not because of its switch.
    EXPECT_FALSE(f.Shows("btn_close"));
    // A progress of 0.5 is shown as a whole percentage after the translated word.
    EXPECT_NE(f.menu.TextCommand(LanguageUtils::Get("STR_LOADING") + " 50%"), nullptr);
    f.BackKey();
    EXPECT_EQ(f.cut->exits.prev, 1) << "the back key is not held back by a load";
}

}  // namespace
}  // namespace pairs::test
