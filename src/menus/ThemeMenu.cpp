// The theme picker: one picture button per theme.
#include "menus/ThemeMenu.h"

#include "game/PictureThemes.h"
#include "gui/GUIUtils.h"
#include "input/TouchScreen.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/PerRun.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;
using platform::GUI;

namespace {
// Shows one button per picture theme and stores the one pressed. Whether the picker is open is
// kept at file level, so the static IsOpen needs no instance; Open and Close update it together
// with the object's active state. A press on a theme stores the choice and then goes through
// Close, as the close button does.
bool isOpen = false;
// The largest 64-bit value stands for "not closed yet", as no frame count reaches it in practice.
uint64_t closedAtFrame = ~uint64_t(0);
PLATFORM_PER_RUN_RESET([] {
    isOpen = false;
    closedAtFrame = ~uint64_t(0);
});
}  // namespace

void ThemeMenu::Describe(platform::TypeBuilder<ThemeMenu>& t) {
    t.Base<FlowMenu>();
    t.Field("texPlate", &ThemeMenu::texPlate);
    t.Field("texPlateChosen", &ThemeMenu::texPlateChosen);
}
PLATFORM_REGISTER_COMPONENT(ThemeMenu);

// Closed in frame 500, it still counts as open for the rest of that frame and as closed from 501,
// so the same press cannot also act on the screen beneath.
bool ThemeMenu::IsOpen() { return isOpen || closedAtFrame == engine().frameCount(); }

std::shared_ptr<platform::Texture> ThemeMenu::ButtonPicture(const std::string& themeId) {
    const PictureTheme* t = PictureThemes::Find(themeId);
    if (!t || t->button.empty()) return nullptr;
    return engine().LoadTexture("textures/pictures/" + t->button + ".svg");
}

void ThemeMenu::Start() {
    FlowMenu::Start();
    FocusOnChosen();
}

void ThemeMenu::FocusOnChosen() {
    const auto& all = PictureThemes::All();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == PictureThemes::Chosen()) FocusOnButton(int(i));
}

void ThemeMenu::Open() {
    isOpen = true;
    // The first time, the set-up before the first frame does this.
    if (row.laidOut()) FocusOnChosen();
    gameObject().SetActive(true);
}

void ThemeMenu::Close() {
    // Closing a picker that is not open leaves the frame mark alone.
    if (isOpen) closedAtFrame = engine().frameCount();
    isOpen = false;
    gameObject().SetActive(false);
}

int ThemeMenu::GetNumButtons() { return int(PictureThemes::All().size()); }

void ThemeMenu::DrawButton(int nButton, platform::Rect r) {
    const auto& all = PictureThemes::All();
    if (nButton < 0 || size_t(nButton) >= all.size()) return;
    const PictureTheme& theme = all[size_t(nButton)];
    const bool chosen = theme.id == PictureThemes::Chosen();
    GUI::DrawTexture(r, (chosen ? texPlateChosen : texPlate).get());
    const float m = r.width * 0.16f;
    // The margin comes from the width but the square from the shorter side: a 200 by 100 plate
    // gives m = 32 and side = 36, centred at offsets 82 and 32.
    const float side = std::min(r.width, r.height) - 2 * m;
    GUI::DrawTexture({r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side},
                     ButtonPicture(theme.id).get());
    // A press during a drag is ignored, so scrolling the row does not choose a theme.
    if (GUIUtils::DrawInvisibleButton(r) && !(touchScreen && touchScreen->bIsDragging)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        PictureThemes::Choose(theme.id);
        Close();
    }
}

}  // namespace pairs
