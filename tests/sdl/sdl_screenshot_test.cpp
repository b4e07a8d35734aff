// Screenshots from a frame kept as it was shown: the same pixels as drawing the frame again,
// and never a frame that is no longer on screen.
#include <sys/stat.h>

#include <algorithm>

#include "SdlTestSupport.h"
#include "TestEngine.h"
#include "platform/DrawList.h"
#include "platform/Prefs.h"

namespace {

using namespace sdltest;

struct SceneCase {
    const char* name;
    const char* scene;
    int width, height;
    int framesBefore;  // before the captured one, which must differ from them to be drawn
};
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class CapturedSceneTest : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override {
        UseTestDrivers();
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// A real screen, with pictures, text and the GUI over the world, as the one-frame run takes it.
TEST_P(CapturedSceneTest, ShowsTheSamePixelsAsDrawingTheFrameAgain) {
    const auto& c = GetParam();
    platform::SdlOptions o;
    o.width = c.width;
    o.height = c.height;
    std::string error;
    auto backend = platform::SdlBackend::Create(o, error);
    ASSERT_TRUE(backend) << error;
    {
        auto engine = pairs::test::StartTestEngine(*backend, dir / "data");
        engine->prefs().SetInt("has_set_language", 1);
        ASSERT_TRUE(engine->LoadScene(c.scene));
        for (int i = 0; i < c.framesBefore; ++i) engine->Step(1.f / 60);
        backend->CaptureNextPresent();
        engine->Step(1.f / 60);
        ASSERT_TRUE(backend->SaveScreenshot((dir / "captured.png").string()));
        ASSERT_TRUE(backend->SaveScreenshot((dir / "captured-again.png").string()));
        EXPECT_EQ(backend->Stats().screenshotsRedrawn, 0u) << "the capture was not used";

        // The same frame shown again without a capture: the screenshot draws it once more.
        platform::DrawList frame = engine->lastFrame();
        backend->Present(platform::DrawList{});
        backend->Present(frame);
        ASSERT_TRUE(backend->SaveScreenshot((dir / "redrawn.png").string()));
        EXPECT_EQ(backend->Stats().screenshotsRedrawn, 1u);
    }
    Image captured = ReadPng(dir / "captured.png"), redrawn = ReadPng(dir / "redrawn.png");
    EXPECT_EQ(ReadPng(dir / "captured-again.png").argb, captured.argb);
    ASSERT_EQ(captured.width, c.width);
    ASSERT_EQ(captured.height, c.height);
    ASSERT_EQ(redrawn.width, c.width);
    ASSERT_EQ(redrawn.height, c.height);
    size_t differing = 0, first = captured.argb.size();
    for (size_t i = 0; i < captured.argb.size(); ++i)
        if (captured.argb[i] != redrawn.argb[i]) {
            ++differing;
            first = std::min(first, i);
        }
    EXPECT_EQ(differing, 0u) << "first at " << first % size_t(c.width) << "," << first / size_t(c.width);
    // Not an empty screen that would match anything: the picture has many colours.
    std::vector<uint32_t> colours(captured.argb.begin(), captured.argb.end());
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100);
}

INSTANTIATE_TEST_SUITE_P(Screens, CapturedSceneTest,
                         ::testing::Values(SceneCase{"StartScreen", "StartScreen", 960, 640, 0},
                                           SceneCase{"StartScreenOddSize", "StartScreen", 517, 389, 0},
                                           SceneCase{"CardsOddSize", "GameMemoryCards", 641, 359, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which frame a screenshot shows, after a capture was asked for or not.
TEST_F(SdlFixture, AScreenshotNeverShowsACaptureThatIsNoLongerOnScreen) {
    const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};
    auto frameOf = [](float r, float g, float b) {
        platform::DrawList l;
        l.clearColor = {1, 1, 1, 1};
        l.AddQuad({0, 0, 320, 240}, nullptr, {r, g, b, 1});
        return l;
    };
    const platform::DrawList red = frameOf(1, 0, 0), green = frameOf(0, 1, 0), blue = frameOf(0, 0, 1);
    struct Step {
        const platform::DrawList* frame;  // none: only the capture is asked for
        bool capture;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Rgb shown;
        bool redrawn;
    };
    const Case cases[] = {
        {"the captured frame", {{&red, true}}, kRed, false},
        {"the same frame again, skipped: the capture still shows it", {{&red, true}, {&red, false}}, kRed, false},
        {"a later frame was drawn", {{&red, true}, {&green, false}}, kGreen, true},
        {"no capture asked for", {{&red, false}, {&green, false}}, kGreen, true},
        {"asked for while the frame was already on screen", {{&blue, false}, {&blue, true}}, kBlue, true},
        {"asked for again after a later frame", {{&red, true}, {&green, false}, {&blue, true}}, kBlue, false},
        {"asked for, and nothing presented since", {{&red, true}, {nullptr, true}}, kRed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend->Present(platform::DrawList{});  // a frame unlike all of these
        for (const auto& s : c.steps) {
            if (s.capture) backend->CaptureNextPresent();
            if (s.frame) backend->Present(*s.frame);
        }
        uint64_t before = backend->Stats().screenshotsRedrawn;
        Image img = Shot();
        ASSERT_EQ(img.width, 320);
        EXPECT_EQ(img.At(160, 120), c.shown);
        EXPECT_EQ(backend->Stats().screenshotsRedrawn - before, c.redrawn ? 1u : 0u);
    }
}

}  // namespace

// A screenshot goes to a regular file only: a FIFO in its place (no reader) must not hang the
// writer, and a folder or a device must not take the picture.
TEST_F(SdlFixture, AScreenshotIsWrittenToARegularFileOnly) {
    platform::DrawList frame;
    frame.clearColor = {0, 1, 0, 1};
    backend->Present(frame);
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
    fs::create_directories(dir / "folder.png");
    for (const fs::path& target : {dir / "fifo.png", dir / "folder.png", fs::path("/dev/null")}) {
        SCOPED_TRACE(target.string());
        EXPECT_FALSE(backend->SaveScreenshot(target.string()));
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.png"));
    EXPECT_TRUE(backend->SaveScreenshot((dir / "new.png").string()));
    EXPECT_TRUE(backend->SaveScreenshot((dir / "new.png").string())) << "a regular file is replaced";
}
