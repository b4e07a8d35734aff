// The developers' menu of showcases.
#include "menus/TestingMenu.h"

#include "framework/Assets.h"
#include "framework/SceneNames.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "platform/Engine.h"
#include "platform/Gui.h"

namespace pairs {

// Two components link the showcase scenes with their menu. One turns a fixed table of titles and
// scene names into buttons, each starting an asynchronous scene load; the other leads back to the
// testing scene from a close button or Escape. Both keep the load operation they started, and the
// way back consults it so that repeated presses don't start a second load.
void TestingMenu::Describe(platform::TypeBuilder<TestingMenu>& t) { t.Base<FlowMenu>(); }
PLATFORM_REGISTER_COMPONENT(TestingMenu);

const std::vector<TestingMenu::Showcase>& TestingMenu::Showcases() {
    static const std::vector<Showcase> list = {
        {"Hex garden", SceneNames::HEX_GARDEN},
        {"GUI toolkit", SceneNames::GUI_SHOWCASE},
        {"Gate and survey", SceneNames::GATE_SHOWCASE},
    };
    return list;
}

int TestingMenu::GetNumButtons() { return int(Showcases().size()); }

void TestingMenu::DrawButton(int nButton, platform::Rect r) {
    // The index is not checked here: it must be at least 0 and below GetNumButtons, which counts
    // the same list.
    const Showcase& s = Showcases()[size_t(nButton)];
    if (GUIUtils::DrawButton(r, nullptr, CustomStyle::BTN_4_1)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        loadingLevelProgress = platform::engine().LoadSceneAsync(s.scene);
    }
    GUIUtils::DrawHeaderWhite(r, s.title);
}

void BackToTesting::Describe(platform::TypeBuilder<BackToTesting>& t) { t.Base<platform::Component>(); }
PLATFORM_REGISTER_COMPONENT(BackToTesting);

void BackToTesting::Leave() {
    // A load under way makes further calls do nothing, while a failed one may be tried again.
    if (!loading || loading->failed) loading = platform::engine().LoadSceneAsync(SceneNames::TESTING);
}

void BackToTesting::Update() {
    if (platform::engine().input().GetKeyDown(platform::KeyCode::Escape)) Leave();
}

void BackToTesting::OnGUI() {
    if (Assets* a = Assets::Instance()) platform::GUI::SetSkin(a->guiSkin());
    if (loading && !loading->failed) return;
    if (GUIUtils::DrawButton(GUIUtils::MakeRect(0, 0, 48, 48), nullptr, CustomStyle::BTN_CLOSE)) Leave();
}

}  // namespace pairs
