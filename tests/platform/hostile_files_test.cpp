// Damaged or hostile data files, preference files and scripts: each one gives an error line
// and the program goes on; none of them crashes, hangs or reaches outside the data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "game/GameMemory.h"
#include "menus/GUIDifficultySelection.h"
#include "menus/PagedFlowMenu.h"
#include "platform/Prefs.h"
#include "platform/WebFetch.h"
#include "platform/Xml.h"
#include "services/ConfigLoader.h"
#include "services/ParentalGate.h"
#include "services/UserSatisfactionSurvey.h"
#include "services/WebLinks.h"
#include "utils/InputScript.h"
#include "utils/SaveRecords.h"

namespace pairs {
namespace {

using platform::Log;
using platform::Prefs;
using test::Errors;
using test::ErrorsWith;
using test::TestEngine;

// Builds open repeated n times, then inner, then close repeated n times: Nested("[", "", "]", 2)
// gives "[[]]". Each pair must be one whole level, since close is repeated as it stands and not
// mirrored. n must not be negative, as the cast to size_t would turn it into a huge reserve.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int n) {
    std::string s;
    s.reserve((open.size() + close.size()) * size_t(n) + inner.size());
    for (int i = 0; i < n; ++i) s += open;
    s += inner;
    for (int i = 0; i < n; ++i) s += close;
    return s;
}

// The parent folders come first because an ofstream creates only the file itself. The stream is a
// temporary, so it is flushed and closed by the end of the statement and the caller can load the
// file straight away.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Joins the captured log entries, one to a line, for the messages of failed checks.
std::string LogText() {
    std::string s;
    for (auto& e : Log::Captured()) s += e.text + "\n";
    return s;
}

// A file that cannot be opened gives an empty string, so a comparison with expected text fails
// rather than throws.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An asset folder of its own, searched before the game's.
struct HostileAssets : ::testing::Test {
    std::filesystem::path dir = test::MakeTempDir("hostile-assets");
    // The engines are local to the test bodies, so they are gone before their asset folder is
    // removed.
    ~HostileAssets() override { std::filesystem::remove_all(dir); }
};

// The text stops where the texture's value belongs. A case adds the value and then "}}]}]}", which
// closes the fields, the component, its list, the object, its list and the document, in that
// order.
const std::string kSpriteWith = R"({"objects": [{"components": [{"type": "Sprite", "fields": {"texture": )";

// Each case writes one file into the folder of its kind, loads it through a new engine and expects
// a refusal, one line with the given reason, and an engine that still runs frames.
TEST_F(HostileAssets, ScenesTemplatesAndSkinsThatCannotBeBuiltLoadNothingAndSayWhy) {
    struct Case {
        const char* name;
        std::string kind;  // scene, template or skin
        std::string text;
        std::string error;  // a part of the one error line
    };
    // The numbers fail at different stages. 1e400 is beyond a double, so parsing itself overflows.
    // 1e300 fits a double but not a float, so it parses and must be caught when it is stored.
    // 2147483647 still fits an int and 10000000000 does not, and a border or padding must refuse
    // both.
    const Case cases[] = {
        {"HugeNumber", "scene", R"({"objects": [{"position": [1e400, 0, 0]}]})", "number overflow"},
        {"HugeNumber", "template", R"({"objects": [{"scale": 1e400}]})", "number overflow"},
        {"HugeNumber", "skin", R"({"label": {"fontSize": 1e400}})", "number overflow"},
        {"BeyondFloat", "scene", R"({"objects": [{"rotation": 1e300}]})", "out of range"},
        {"DeepChildren", "scene", R"({"objects": [)" + Nested(R"({"children": [)", "{}", "]}", 20000) + "]}",
         "nested more than"},
        {"DeepValue", "scene", kSpriteWith + Nested("[", "", "]", 100000) + "}}]}]}", "nested more than"},
        {"AbsoluteAsset", "scene", kSpriteWith + R"({"asset": "/etc/passwd"}}}]}]})", "only relative paths"},
        {"AbsoluteAsset", "skin", R"({"label": {"normal": {"background": {"asset": "/etc/hostname"}}}})",
         "only relative paths"},
        {"HugeBorder", "skin", R"({"button": {"border": 2147483647}})", "whole pixels"},
        {"HugePadding", "skin", R"({"button": {"padding": [0, 0, 10000000000, 0]}})", "whole pixels"},
        {"HugeFont", "skin", R"({"button": {"fontSize": 2147483647}})", "a size from 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + " " + c.name);
        // The folder keeps apart the three cases named HugeNumber, which would otherwise share one
        // file name.
        std::string folder = c.kind == "scene" ? "scenes" : c.kind == "template" ? "resources" : "skins";
        WriteFile(dir / folder / (std::string(c.name) + ".json"), c.text);
        // Three cases each expect a single "number overflow" line, so the counts below hold only
        // because each case has its own engine and starts with an empty log capture.
        TestEngine t({}, 800, 480, dir);
        // Scenes and templates are asked for by bare name, a skin by its path with folder and
        // extension. The last two give pointers, so a null counts as not loaded.
        bool loaded = c.kind == "scene"      ? t.engine->LoadScene(c.name)
                      : c.kind == "template" ? t.engine->LoadTemplate(c.name) != nullptr
                                             : t.engine->LoadSkin("skins/" + std::string(c.name) + ".json") != nullptr;
        EXPECT_FALSE(loaded);
        // One line, or two when an asset inside fails: the asset's and the file's.
        EXPECT_LE(Errors(), 2) << LogText();
        EXPECT_EQ(ErrorsWith(c.error), 1) << LogText();
        t.Frames(2);  // and the program goes on
    }
}

// The third path is relative but climbs out through "..", so a check for a leading slash alone
// would let it pass. ResolveAsset is asked too, because an empty result there shows that no file
// was even chosen.
TEST_F(HostileAssets, AnAbsoluteTextureOrSoundPathIsNeverOpened) {
    TestEngine t({}, 800, 480, dir);
    for (std::string p : {"/etc/passwd", "//etc/hostname", "sounds/../../etc/passwd"}) {
        EXPECT_FALSE(t.engine->LoadTexture(p)) << p;
        EXPECT_FALSE(t.engine->LoadAudio(p)) << p;
        EXPECT_TRUE(t.engine->ResolveAsset(p).empty()) << p;
    }
    // The counterpart to the refusals: without it, an engine that loaded nothing at all would
    // pass. The test puts no such file in its own folder, so it is found in the game's, which is
    // searched next.
    EXPECT_TRUE(t.engine->LoadTexture("textures/card_back.svg")) << "relative paths still load";
}

// ---- save files ------------------------------------------------------------------------

TEST(HostileSaveFiles, TextThatIsNotUtf8IsAnErrorNotAnAbort) {
    struct Case {
        const char* name;
        std::string body;
    };
    // The bytes FF and FE never occur in UTF-8, and C3 opens a two-byte character that 28 cannot
    // continue. D800 and DFFF are halves of a surrogate pair: the references are plain ASCII in
    // the file and become invalid only when they are decoded.
    const Case cases[] = {
        {"vector item of broken UTF-8", "<cell type=\"array\"><item>\xff\xfe</item><item type=\"number\">1</item></cell>"},
        {"colour item holding a lone surrogate", "<tint type=\"array\"><item>&#xD800;</item></tint>"},
        {"text holding a lone surrogate", "<name>a&#xDFFF;b</name>"},
        {"text of broken UTF-8", "<name>\xc3\x28</name>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?><SaveGame>" + c.body + "</SaveGame>";
        // The type matters: any other exception fails the check, and one that escaped a noexcept
        // function would end the whole test program.
        EXPECT_THROW(platform::Xml::Read<test::SaveGame>(doc), platform::XmlError);
    }
}

// ---- preferences -----------------------------------------------------------------------

struct PrefsFolder : ::testing::Test {
    std::filesystem::path dir = test::MakeTempDir("hostile-prefs");
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    std::filesystem::path file = dir / "prefs.json";
    PrefsFolder() {
        // These tests make stores without an engine, so the fixture itself silences stderr and
        // drops the lines of earlier tests. Errors() then counts from here.
        Log::SetStderr(false);
        Log::ClearCapture();
    }
    ~PrefsFolder() override { std::filesystem::remove_all(dir); }
};

// One bad key and one bad text give the two errors. The good values set before, between and after
// them must still reach the file, which the second store reads afresh.
TEST_F(PrefsFolder, KeysAndTextsThatAreNotUtf8AreRefusedAndTheRestIsStillWritten) {
    {
        Prefs p(file);
        p.SetString("language", "DE");
        p.SetInt("\xff\xfe_page_in_focus", 2);  // a scene whose name is not UTF-8
        // C0 AF is an overlong form of "/", which UTF-8 forbids although each byte fits the
        // pattern of a two-byte character.
        p.SetString("language_file", "\xc0\xaf");
        p.SetInt("music", 0);
        EXPECT_EQ(Errors(), 2);
        EXPECT_FALSE(p.HasKey("\xff\xfe_page_in_focus"));
    }
    Prefs again(file);
    EXPECT_EQ(again.GetString("language"), "DE");
    EXPECT_EQ(again.GetInt("music", 1), 0);
    EXPECT_FALSE(again.HasKey("language_file"));
}

TEST_F(PrefsFolder, AValueOfTheWrongKindLosesOnlyThatKey) {
    // 1e3 is a whole number in value but is parsed as floating point, 4294967296 is 2^32 and does
    // not fit an int, and an array is neither number nor text. The other three entries are of a
    // kind the store can hold.
    WriteFile(file, R"({"sound": 1e3, "music": 0, "language": "FR", "page": 4294967296, "gate": [1], "w": 640})");
    Prefs p(file);
    EXPECT_EQ(ErrorsWith("'sound'"), 1);
    EXPECT_EQ(ErrorsWith("'page'"), 1) << "too large for an int";
    EXPECT_EQ(ErrorsWith("'gate'"), 1);
    EXPECT_EQ(Errors(), 3);
    EXPECT_EQ(p.GetInt("music", 1), 0);
    EXPECT_EQ(p.GetString("language"), "FR");
    p.SetInt("sound", 1);
    auto j = nlohmann::json::parse(ReadFile(file));
    // The first write after the load also clears the refused entries out of the file: page and
    // gate are gone, sound has its new value, and w survives although nobody asked for it.
    EXPECT_EQ(j, nlohmann::json::parse(R"({"sound": 1, "music": 0, "language": "FR", "w": 640})"));
}

TEST_F(PrefsFolder, AFileThatIsNotARegularFileOfSaneSizeIsNotRead) {
    // Each of these would block the start, read until memory runs out, or be read at all.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    {
        // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
        // does here, so a plain open would hang the test.
        Prefs p(file);  // returns at once
        EXPECT_EQ(ErrorsWith("not a regular file"), 1);
        p.SetInt("music", 0);
    }
    EXPECT_EQ(Prefs(file).GetInt("music", 1), 0) << "the write replaced the FIFO";

    std::filesystem::remove(file);
    // The link leads to a device that never reaches an end, so reading up to the end of the file
    // would not finish.
    std::filesystem::create_symlink("/dev/zero", file);
    Log::ClearCapture();
    {
        Prefs p(file);
        EXPECT_EQ(ErrorsWith("not a regular file"), 1);
        p.SetInt("music", 0);
    }
    // is_symlink looks at the name itself and not at its target, so this shows that the write put
    // a real file in the link's place.
    EXPECT_FALSE(std::filesystem::is_symlink(file));

    // Valid JSON whose value alone is as long as the limit. The text around it adds 9 bytes, so
    // only the size can be the reason to refuse it.
    WriteFile(file, "{\"a\": \"" + std::string(Prefs::kMaxFileBytes, 'x') + "\"}");
    Log::ClearCapture();
    Prefs big(file);
    EXPECT_EQ(ErrorsWith("larger than"), 1);
    EXPECT_FALSE(big.HasKey("a"));
}

TEST_F(PrefsFolder, AWriteNeverFollowsALinkLeftInTheDataFolder) {
    auto outside = test::MakeTempDir("hostile-outside");
    WriteFile(outside / "victim", "keep me");
    // Names a writer might plausibly use for its temporary or lock file, each linked to a file
    // with known content. Writing or truncating through one of them would change "keep me".
    for (const char* name : {"prefs.json.tmp", ".prefs.json.tmp", "prefs.json.lock"})
        std::filesystem::create_symlink(outside / "victim", dir / name);
    // This link has no target yet, so opening it for writing would create the file outside, which
    // the check on outside / "new" would find.
    std::filesystem::create_symlink(outside / "new", dir / "prefs.json.new");
    {
        Prefs p(file);
        p.SetString("language", "DE");
        p.SetInt("music", 0);
    }
    EXPECT_EQ(ReadFile(outside / "victim"), "keep me");
    EXPECT_FALSE(std::filesystem::exists(outside / "new"));
    EXPECT_EQ(Prefs(file).GetString("language"), "DE");
    std::filesystem::remove_all(outside);
}

// Each write has to merge its own change into what the file holds by then. A store that wrote out
// its own copy whole would lose language at the second setter and bring music back after its
// deletion.
TEST_F(PrefsFolder, TwoStoresOnOneFileKeepEachOthersChanges) {
    Prefs first(file), second(file);  // both read the file while it was empty
    first.SetString("language", "DE");
    second.SetInt("music", 0);
    first.SetInt("sound", 0);
    second.SetString("language_seen", "yes");
    second.DeleteKey("music");
    first.SetInt("music", 1);  // set again after the other copy removed it: it is there
    Prefs after(file);
    EXPECT_EQ(after.GetString("language"), "DE");
    EXPECT_EQ(after.GetInt("sound", 1), 0);
    EXPECT_EQ(after.GetString("language_seen"), "yes");
    EXPECT_EQ(after.GetInt("music", 7), 1);
    EXPECT_EQ(second.GetString("language"), "DE") << "a write takes in what the other copy wrote";
    second.DeleteAll();
    EXPECT_EQ(Prefs(file).HasKey("language"), false) << "deleting everything deletes the other copy's keys too";
}

// ---- numbers from files that must not overflow -----------------------------------------

TEST(HostileNumbers, PagesInFocusFromThePreferenceFileDrawWithoutOverflow) {
    // The two ends of int are where one more step or a change of sign overflows: INT_MAX + 1 and
    // -INT_MIN do not fit. The other two are ordinary numbers that are unlikely pages.
    for (int page : {INT_MIN, INT_MAX, -1, 1000}) {
        SCOPED_TRACE(page);
        auto dir = test::MakeTempDir("hostile-page");
        WriteFile(dir / "prefs.json", "{\"DifficultySelection_page_in_focus\": " + std::to_string(page) + "}");
        {
            TestEngine t(dir);
            ASSERT_TRUE(t.engine->LoadScene("DifficultySelection"));
            t.Frames(3);
            // Leaving the scene comes before the check, so a corrected page saved while drawing or
            // on the way out would be noticed.
            ASSERT_TRUE(t.engine->LoadScene("StartScreen"));
            t.Frames(1);
            EXPECT_EQ(t.engine->prefs().GetInt("DifficultySelection_page_in_focus"), page) << "kept as stored";
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(HostileNumbers, TheLaunchCounterStopsAtItsTop) {
    TestEngine t;
    // Starts the counter at the largest int, where counting one more launch would overflow. It
    // must stay there and not wrap to a negative number.
    t.engine->prefs().SetInt(UserSatisfactionSurvey::PREF_NUM_LAUNCHED, INT_MAX);
    UserSatisfactionSurvey::ShowOnceOnFifthLaunch();
    EXPECT_EQ(t.engine->prefs().GetInt(UserSatisfactionSurvey::PREF_NUM_LAUNCHED), INT_MAX);
}

TEST(HostileNumbers, HugeCardAndColumnCountsLayOutNothing) {
    platform::Rect r{0, 0, 200, 200};
    EXPECT_TRUE(GUIDifficultySelection::CardGridRects(r, INT_MAX, INT_MAX, 0.7f).empty());
    // The 32 GB are 2,000,000,000 rectangles of four 4-byte floats, 16 bytes each.
    EXPECT_TRUE(GUIDifficultySelection::CardGridRects(r, 2'000'000'000, 4, 0.7f).empty()) << "would ask for 32 GB";
    // A deck of sane size still gets one rectangle for each card, here 6 rows of 8.
    EXPECT_EQ(GUIDifficultySelection::CardGridRects(r, 48, 8, 0.7f).size(), 48u);

    struct Case {
        int cards, columns;
    };
    for (Case c : {Case{INT_MAX, 4}, Case{12, INT_MAX}, Case{INT_MAX, INT_MAX}}) {
        SCOPED_TRACE(std::to_string(c.cards) + " in " + std::to_string(c.columns));
        TestEngine t;
        // Class-wide values, so they are set after the engine is made, which puts registered ones
        // back to their start, and before the scene that uses them is loaded.
        GameMemory::numCards = c.cards;
        GameMemory::numColumns = c.columns;
        ASSERT_TRUE(t.engine->LoadScene("GameMemoryCards"));
        t.Frames(3);
        ASSERT_TRUE(t.engine->FindObjectOfType<GameMemory>());
        EXPECT_GE(Errors(), 1);
    }
}

TEST(HostileNumbers, HugeRowsAndColumnsPerPageAreCutDown) {
    TestEngine t;
    ASSERT_TRUE(t.engine->LoadScene("DifficultySelection"));
    auto* menu = t.engine->FindObjectOfType<PagedFlowMenu>();
    ASSERT_TRUE(menu);
    menu->buttonRowsPerPage = INT_MAX;
    // Set after the scene has loaded, so the menu has to check the counts while it runs. Their
    // product is far beyond an int, and even 65536 times 65536 is already 2^32.
    menu->buttonColumnsPerPage = 65536;
    t.Frames(3);
    // One line in all, although both counts are too large and three frames are drawn: the cut is
    // stored in the menu, so later frames find nothing to report.
    EXPECT_EQ(ErrorsWith("cut down"), 1);
    EXPECT_EQ(menu->buttonRowsPerPage, PagedFlowMenu::kMaxPerPage);
}

TEST(HostileNumbers, InputScriptFramesAndDragsStayWithinTheirLimits) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The first number is the largest signed 64-bit value and the second does not fit 64 bits at
    // all. Frame 10000000 is the last one allowed. A drag counts by its end too: 9999990 + 100 is
    // past that frame, though its start is not.
    const Case cases[] = {
        {"9223372036854775807 tap 1 1", false},  // the release would be at a frame past the largest
        {"99999999999999999999 tap 1 1", false},
        {"10000001 tap 1 1", false},
        {"10000000 tap 1 1", true},
        {"1 drag 0 0 10 10 2000000000", false},  // 6 GB of events before the window opens
        {"9999990 drag 0 0 10 10 100", false},   // ends past the last frame
        {"5 drag 0 0 10 10 2147483647", false},  // frame + steps would wrap
        {"5 drag 0 0 10 10 100000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InputScript s;
        std::string err;
        EXPECT_EQ(s.Parse(c.text, err), c.ok) << err;
        if (!c.ok) {
            EXPECT_FALSE(err.empty());
        }
    }
}

// The script's total work is bounded, not only each line's: a thousand maximal drags took 2 GB
// and 39 s before the window opened. And a bad token is quoted in part, not echoed whole.
TEST(HostileNumbers, AnInputScriptsTotalWorkAndItsErrorLineAreBounded) {
    std::string drags;
    // Each line keeps within the limits for a single line, but together they ask for 100 million
    // steps.
    for (int i = 0; i < 1000; ++i) drags += std::to_string(1 + i) + " drag 0 0 10 10 100000\n";
    std::string taps;
    for (int i = 0; i < 60000; ++i) taps += std::to_string(1 + i) + " tap 1 1\n";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // The accepted cases reach 120000 events and the smallest refused one has about 200000, so the
    // limit on the total lies between them. In that refused case the second drag starts long after
    // the first has ended, so the sum counts and not the overlap.
    const Case cases[] = {
        {"a thousand maximal drags", drags, false},
        {"two maximal drags", "1 drag 0 0 1 1 100000\n200000 drag 0 0 1 1 100000\n", false},
        {"one maximal drag", "1 drag 0 0 1 1 100000\n", true},
        {"60000 taps (120000 events)", taps, true},
        {"60000 taps and a maximal drag", taps + "1 drag 0 0 1 1 100000\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputScript s;
        std::string err;
        EXPECT_EQ(s.Parse(c.text, err), c.ok) << err;
        if (!c.ok) {
            // The error must speak of events, which shows that the limit on the total refused the
            // script and not a rule for one line.
            EXPECT_NE(err.find("events"), std::string::npos) << err;
        }
    }

    const std::string huge(20 << 20, 'x');
    const std::string lines[] = {"1 " + huge, "1 tap 1 1 " + huge, "1 key " + huge, "1 touch 1 " + huge + " 1 1",
                                 "1 tap 1 1 " + std::string(79, 'x') + "\xC3\xA9" + huge};
    for (const auto& line : lines) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(s.Parse(line, err));
        EXPECT_LT(err.size(), 300u) << err.substr(0, 300);
        EXPECT_TRUE(platform::IsValidUtf8(err)) << "cut between the bytes of a character";
    }
}

// ---- addresses from the remote configuration -------------------------------------------

TEST(HostileAddresses, OnlyTheSchemesOfTheGamesOwnLinksLeaveTheGame) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // A scheme counts in either case, but it must be there and start at the first character.
    // Blanks and line breaks are refused anywhere, even behind an allowed scheme.
    const Case cases[] = {
        {"https://example.org/games", true},       {"HTTP://example.org", true},
        {"mailto:help@example.org?subject=Hi", true}, {"market://details?id=x", true},
        {"file:///etc/passwd", false},             {"javascript:alert(1)", false},
        {"smb://server/share", false},             {"example.org", false},
        {"", false},                               {" https://example.org", false},
        {"https://example.org/a b", false},        {"https\n://x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WebLinks::IsAllowedAddress(c.url), c.allowed) << c.url;
}

TEST(HostileAddresses, ARemoteLinkOfAnotherSchemeKeepsTheBuiltInOneAndIsNeverOpened) {
    TestEngine t;
    // A copy, taken before the refresh, since the refresh may change WEBSITE itself.
    std::string builtIn = WebLinks::WEBSITE;
    ConfigLoader::configText = "WEBSITE \"file:///etc/passwd\"\nIOS_MORE_GAMES \"https://example.org/more\"\n";
    ConfigLoader::hasLoaded = true;
    WebLinks::RefreshLinkSettings(nullptr);
    EXPECT_EQ(WebLinks::WEBSITE, builtIn);
    // The good line of the same text is still taken, so one refused address does not discard the
    // rest.
    EXPECT_EQ(WebLinks::IOS_MORE_GAMES, "https://example.org/more");
    EXPECT_EQ(ErrorsWith("WEBSITE"), 1);

    ParentalGate::IS_ENABLED = false;  // straight to the opener
    ParentalGate::OpenURLWithExplanation("smb://server/share", "");
    ParentalGate::OpenURLWithExplanation("https://example.org", "");
    // The whole list is compared: the smb address must be missing and the https one opened exactly
    // once.
    EXPECT_EQ(t.backend.openedUrls(), std::vector<std::string>{"https://example.org"});
}

}  // namespace
}  // namespace pairs
