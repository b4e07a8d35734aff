#pragma once
// The window-size screen.
#include <cstdint>
#include <string>
#include <vector>

#include "menus/PagedFlowMenu.h"
#include "platform/Array.h"

namespace pairs {

// For desktop players: every preset window size that fits on the display, and a last button
// for full screen at the display's own resolution. A press applies the choice and goes back
// to the start screen. No close button; the back key leads back without changing anything.
class GUIResolutionSetup : public PagedFlowMenu {
public:
    static constexpr std::string_view kTypeName = "GUIResolutionSetup";
    static void Describe(platform::TypeBuilder<GUIResolutionSetup>& t);

    struct SelectableResolution {
        static constexpr std::string_view kTypeName = "SelectableResolution";
        static void Describe(platform::TypeBuilder<SelectableResolution>& t);
        int32_t width = 0;
        int32_t height = 0;
        std::string explanation;  // shown after the size
        bool operator==(const SelectableResolution&) const = default;
    };

    GUIResolutionSetup();

    // The presets, from the smallest; a scene may replace them.
    platform::Array<SelectableResolution> possibleResolutions;

    // The presets of the build: 3:2 sizes, or device sizes in screenshot builds.
    static std::vector<SelectableResolution> DefaultPresets(bool forScreenshots);
    // The presets no larger than the display either way; the first preset when none is.
    static std::vector<SelectableResolution> FittingPresets(const std::vector<SelectableResolution>& presets,
                                                            int displayWidth, int displayHeight);
    // "960x640 " for a preset without explanation.
    static std::string Label(const SelectableResolution& r);

    const std::vector<SelectableResolution>& SelectableResolutions() const { return selectableResolutions; }

protected:
    void OnAwake() override;
    int GetNumButtons() override { return int(selectableResolutions.size()) + 1; }
    void DrawButton(int nButton, platform::Rect rectButton) override;
    bool ShouldDrawCloseButton() override { return false; }

    void DrawSelectResolutionButton(int nResoltuion, platform::Rect rectButton);
    void DrawSelectNativeFullscreenButton(platform::Rect rectButton);

private:
    std::vector<SelectableResolution> selectableResolutions;
};

}  // namespace pairs
