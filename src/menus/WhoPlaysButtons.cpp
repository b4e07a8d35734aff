// The who-plays row of the difficulty screen.
#include "menus/WhoPlaysButtons.h"

#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "input/TouchScreen.h"
#include "game/PictureThemes.h"
#include "menus/GUIDifficultySelection.h"
#include "menus/ThemeMenu.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::GUI;
using platform::Rect;

namespace {
constexpr float kButton = 52, kGap = 6, kTop = 4;  // reference units
}

void WhoPlaysButtons::Describe(platform::TypeBuilder<WhoPlaysButtons>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<GUIDifficultySelection, TouchScreen, platform::AudioSource>();
    t.Field("texPlate", &WhoPlaysButtons::texPlate);
    t.Field("texPlateChosen", &WhoPlaysButtons::texPlateChosen);
    t.Field("texChildOne", &WhoPlaysButtons::texChildOne);
    t.Field("texChildTwo", &WhoPlaysButtons::texChildTwo);
    t.Field("texDragon", &WhoPlaysButtons::texDragon);
    t.PrivateField("menu", &WhoPlaysButtons::menu);
    t.PrivateField("touchScreen", &WhoPlaysButtons::touchScreen);
    t.PrivateField("audioSource", &WhoPlaysButtons::audioSource);
}
PLATFORM_REGISTER_COMPONENT(WhoPlaysButtons);

void WhoPlaysButtons::Start() {
    LayOut();
    isLaidOut = true;
}

void WhoPlaysButtons::OnScreenSizeChanged() {
    if (isLaidOut) LayOut();
}

void WhoPlaysButtons::LayOut() {
    const float s = GUIScale::Scale();
    const float screenW = platform::engine().screenSize().x;
    const float w = (kButton * kSlots + kGap * (kSlots - 1)) * s, h = kButton * s;
    // In the top strip between the close button and the screen's edge, centred; where the
    // strip is too narrow for the whole row (an upright phone), just below it, with the
    // levels' page moved down to make room.
    // Twice: the first reservation lays the menu out for this screen, if it has not been yet,
    // and where its more-games button goes depends on that layout's dots.
    for (int pass = 0; pass < 2; ++pass) {
        row = {(screenW - w) * 0.5f, kTop * s, w, h};
        const Rect close = GUIUtils::MakeRect(4, 4, 48, 48);
        const Rect moreGames = menu ? menu->MoreGamesRect() : Rect{};
        const bool fitsOnTop = !row.Overlaps(close) && !row.Overlaps(moreGames);
        if (!fitsOnTop) row.y = (4 + 48 + kGap) * s;
        if (menu) menu->ReserveOnTop(fitsOnTop ? 0 : h + kGap * s);
    }
}

Rect WhoPlaysButtons::Slot(int i) const {
    const float s = GUIScale::Scale();
    return {row.x + float(i) * (kButton + kGap) * s, row.y, kButton * s, kButton * s};
}

Rect WhoPlaysButtons::ButtonRect(WhoPlays who) const { return Slot(int(who)); }
Rect WhoPlaysButtons::FreeSlot() const { return Slot(kSlots - 1); }

void WhoPlaysButtons::OnGUI() {
    if (!isLaidOut || !menu) return;
    if (Assets* a = Assets::Instance()) GUI::SetSkin(a->guiSkin());
    // Gone with the menu's own controls: behind a dialog (OnGUIBehindModal), and once a level
    // is loading.
    if (menu->LoadingLevelProgress() || ThemeMenu::IsOpen()) return;
    const WhoPlays chosen = WhoPlaysChoice::Get();
    for (WhoPlays who : {WhoPlays::Alone, WhoPlays::TwoChildren, WhoPlays::Dragon}) {
        const Rect r = ButtonRect(who);
        GUI::DrawTexture(r, (who == chosen ? texPlateChosen : texPlate).get());
        // The faces inside the plate: one in the middle, or two side by side.
        const float m = r.width * 0.14f;
        const Rect inner{r.x + m, r.y + m, r.width - 2 * m, r.height - 2 * m};
        if (who == WhoPlays::Alone) {
            GUI::DrawTexture(inner, texChildOne.get());
        } else {
            const float f = inner.width * 0.62f;
            GUI::DrawTexture({inner.x, inner.y + inner.height - f, f, f}, texChildOne.get());
            GUI::DrawTexture({inner.xMax() - f, inner.y, f, f},
                             (who == WhoPlays::Dragon ? texDragon : texChildTwo).get());
        }
        if (GUIUtils::DrawInvisibleButton(r) && !(touchScreen && touchScreen->bIsDragging)) {
            GUIUtils::PlayButtonSound(audioSource.Get());
            WhoPlaysChoice::Set(who);
        }
    }
    // The fourth place: the chosen theme's picture, which opens the themes.
    if (ThemeMenu* themes = FindThemeMenu()) {
        const Rect r = FreeSlot();
        GUI::DrawTexture(r, texPlate.get());
        const float m = r.width * 0.14f;
        GUI::DrawTexture({r.x + m, r.y + m, r.width - 2 * m, r.height - 2 * m},
                         ThemeMenu::ButtonPicture(PictureThemes::Chosen()).get());
        if (GUIUtils::DrawInvisibleButton(r) && !(touchScreen && touchScreen->bIsDragging)) {
            GUIUtils::PlayButtonSound(audioSource.Get());
            themes->Open();
        }
    }
}

ThemeMenu* WhoPlaysButtons::FindThemeMenu() const {
    auto found = platform::engine().FindObjectsOfType(platform::TypeOf<ThemeMenu>(), true);
    return found.empty() ? nullptr : static_cast<ThemeMenu*>(found[0]);
}

}  // namespace pairs
