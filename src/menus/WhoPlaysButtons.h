#pragma once
// The who-plays buttons.
#include <array>
#include <memory>

#include "framework/CheckedBehaviour.h"
#include "game/PlayTogether.h"
#include "platform/Audio.h"
#include "platform/Rendering.h"

namespace pairs {

class GUIDifficultySelection;
class ThemeMenu;
class TouchScreen;

// Who plays, chosen on the difficulty screen without reading: three picture buttons in a row
// at the top, one face (the game alone), two faces (two children), a face and the dragon.
// The chosen one stands on a pressed plate. The choice is kept in the preferences; the level
// buttons below work as before whichever is chosen. The fourth place holds the chosen picture
// theme's button, which opens the themes (ThemeMenu), where the scene has them.
class WhoPlaysButtons : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "WhoPlaysButtons";
    static void Describe(platform::TypeBuilder<WhoPlaysButtons>& t);

    static constexpr int kSlots = 4;  // the row's places; the last is the themes' button
    std::shared_ptr<platform::Texture> texPlate;
    std::shared_ptr<platform::Texture> texPlateChosen;
    std::shared_ptr<platform::Texture> texChildOne;
    std::shared_ptr<platform::Texture> texChildTwo;
    std::shared_ptr<platform::Texture> texDragon;

    // The button of each choice, in the order of WhoPlays, for the current screen.
    platform::Rect ButtonRect(WhoPlays who) const;
    // The place in the row after the three buttons: the themes' button.
    platform::Rect FreeSlot() const;

protected:
    void Start() override;
    void OnScreenSizeChanged() override;
    void OnGUI() override;
    void OnGUIBehindModal() override {}

private:
    void LayOut();
    platform::Rect Slot(int i) const;
    ThemeMenu* FindThemeMenu() const;

    platform::Ref<GUIDifficultySelection> menu;
    platform::Ref<TouchScreen> touchScreen;
    platform::Ref<platform::AudioSource> audioSource;
    platform::Rect row;
    bool isLaidOut = false;
};

}  // namespace pairs
