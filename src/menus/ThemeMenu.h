#pragma once
// The picture-theme picker.
#include <memory>

#include "menus/FlowMenu.h"
#include "platform/Rendering.h"

namespace pairs {

// The picture themes, chosen without reading: opened from the picture button at the end of
// the who-plays row, it shows one button per theme, the theme's own picture on a plate (the
// chosen one on a pressed plate). A press keeps the choice and closes the menu; so do the close
// button and the back key, keeping the old choice. It opens with the chosen theme in the
// middle. While it is open the difficulty screen under it takes no presses.
class ThemeMenu : public FlowMenu {
public:
    static constexpr std::string_view kTypeName = "ThemeMenu";
    static void Describe(platform::TypeBuilder<ThemeMenu>& t);

    std::shared_ptr<platform::Texture> texPlate;
    std::shared_ptr<platform::Texture> texPlateChosen;

    void Open();
    void Close();
    // Open now, or closed in this frame (the press or key that closed it is not the screen's).
    static bool IsOpen();
    // The picture of a theme's button.
    static std::shared_ptr<platform::Texture> ButtonPicture(const std::string& themeId);

protected:
    void Start() override;
    int GetNumButtons() override;
    void DrawButton(int nButton, platform::Rect rectButton) override;
    void OnClosePressed() override { Close(); }

private:
    void FocusOnChosen();
};

}  // namespace pairs
