// The engine drawing through the real backend: a sprite lands where the camera puts it, in
// its own colour, and a GUI texture stays inside its rectangle.
#include "SdlTestSupport.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Rendering.h"

namespace {

using namespace sdltest;

// Draws one texture into a fixed rectangle on every GUI pass.
class PanelForTest : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "SdlTestPanel";
    std::shared_ptr<platform::Texture> tex;
    void OnGUI() override { platform::GUI::DrawTexture({10, 10, 60, 40}, tex.get()); }
};
PLATFORM_REGISTER_COMPONENT(PanelForTest);

TEST_F(SdlFixture, ASpriteLandsWhereTheCameraPutsItAndTheGuiStaysInItsRectangle) {
    fs::create_directories(dir / "textures");
    WriteFile(dir / "textures" / "red.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#ff0000"/></svg>)");
    WriteFile(dir / "textures" / "blue.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#0000ff"/></svg>)");
    platform::EngineOptions o;
    o.assetDirs = {dir};
    o.dataDir = dir / "data";
    platform::Log::SetStderr(false);
    {
        platform::Engine engine(*backend, o);
        auto* camObj = engine.CreateObject("camera");
        camObj->transform.localPosition = {1, 0, -10};
        auto* cam = camObj->AddComponent<platform::Camera>();
        cam->orthographicSize = 1;  // 120 pixels per unit on the 240-pixel-high window
        cam->backgroundColor = {1, 1, 1, 1};
        auto* spriteObj = engine.CreateObject("sprite");
        spriteObj->transform.localPosition = {1.5f, -0.5f, 0};  // right of and below the camera
        auto* sprite = spriteObj->AddComponent<platform::Sprite>();
        sprite->texture = engine.LoadTexture("textures/red.svg");
        sprite->size = {0.5f, 0.5f};
        ASSERT_TRUE(sprite->texture);
        auto* panel = engine.CreateObject("panel")->AddComponent<PanelForTest>();
        panel->tex = engine.LoadTexture("textures/blue.svg");
        engine.Step(1.f / 60);

        Image img = Shot();
        ASSERT_EQ(img.width, 320);
        // The sprite's centre: x = 160 + 0.5 * 120 = 220, y = 120 + 0.5 * 120 = 180 (top-left).
        EXPECT_TRUE(Near(img.At(220, 180), {255, 0, 0})) << img.At(220, 180);
        EXPECT_TRUE(Near(img.At(220 - 25, 180 - 25), {255, 0, 0})) << "its corner";
        EXPECT_TRUE(Near(img.At(220 + 35, 180), {255, 255, 255})) << "nothing beyond its edge";
        EXPECT_TRUE(Near(img.At(160, 120), {255, 255, 255})) << "the camera's centre is clear";
        EXPECT_TRUE(Near(img.At(40, 30), {0, 0, 255})) << img.At(40, 30);
        EXPECT_TRUE(Near(img.At(75, 30), {255, 255, 255})) << "the panel keeps to its rectangle";
    }
}

}  // namespace
