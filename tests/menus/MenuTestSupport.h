#pragma once
// The menu screens on the headless backend: a fresh engine whose first asset folder is a
// temp folder of the test's own, holding a small stand-in for the start screen (the screens
// lead back to it) and any scene variant a test writes there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "TestEngine.h"
#include "game/GameMemory.h"
#include "menus/PagedFlowMenu.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/TypeFields.h"

namespace pairs::test {

class MenuEngine : public TestEngine {
public:
    // dataDir empty: a fresh one, removed at the end. Given: kept (a later launch).
    explicit MenuEngine(int width = 800, int height = 480, std::filesystem::path dataDir = {})
        : TestEngine(std::move(dataDir), width, height, MakeTempDir("menu-assets")) {
        WriteScene("StartScreen", R"({"comment": "stand-in", "objects": [{"name": "Start"}]})");
    }
    ~MenuEngine() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(extraAssets(), ec);
    }

    void WriteScene(const std::string& name, const std::string& json) {
        std::filesystem::create_directories(extraAssets() / "scenes");
        std::ofstream(extraAssets() / "scenes" / (name + ".json")) << json;
    }
    // A copy of a real scene with the menu component's settings changed.
    void WriteSceneVariant(const std::string& realScene, const std::string& name, const platform::Json& menuFields) {
        std::ifstream in(std::string(PAIRS_ASSETS_DIR) + "/scenes/" + realScene + ".json");
        platform::Json doc = platform::Json::parse(in);
        for (auto& obj : doc["objects"])
            for (auto& c : obj["components"])
                if (c["type"].get<std::string>().rfind("GUI", 0) == 0)
                    for (auto& [k, v] : menuFields.items()) c["fields"][k] = v;
        WriteScene(name, doc.dump(1));
    }

    // Loads a scene and runs its first frame.
    bool Load(const std::string& name) {
        bool ok = engine->LoadScene(name);
        Frames(1);
        return ok;
    }
    // A tap takes two frames, the press and then the release; a scene load that the release
    // asked for switches in the frame after, so a third frame lets it land.
    void Tap(platform::Vector2 p) {
        SettlePresses();
        backend.Tap(p);
        Frames(3);
    }
    // Like a finger on the mouse: press, a few moves over frames, release where it ended.
    void Drag(platform::Vector2 from, float dx, int steps = 4) {
        backend.MouseDown(from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            backend.Push({platform::InputEvent::Type::MouseMove, {from.x + dx * float(i) / float(steps), from.y}});
            Frames(1);
        }
        backend.MouseUp({from.x + dx, from.y});
        Frames(2);
    }
    template <class T>
    T* Find() const {
        return engine->FindObjectOfType<T>();
    }
    std::string Scene() const { return engine->activeSceneName(); }
    const platform::DrawList& Frame() const { return backend.lastFrame(); }
    size_t Quads(const std::string& texture) const { return QuadsWithTexture(Frame(), texture).size(); }
    // The rectangle of the first text drawn with exactly this content.
    const platform::DrawCommand* TextCommand(const std::string& text) const {
        for (auto* c : Texts(Frame()))
            if (c->text == text) return c;
        return nullptr;
    }
};

}  // namespace pairs::test
