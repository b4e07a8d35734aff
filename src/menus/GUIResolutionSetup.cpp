// The window-size screen for desktop players.
#include "menus/GUIResolutionSetup.h"

#include "framework/GameVersion.h"
#include "framework/SceneNames.h"
#include "gui/GUIUtils.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeFields.h"

namespace pairs {

// Offers window sizes that fit the display, plus fullscreen, as the buttons of a paged menu. The
// constructor supplies the presets, OnAwake reduces them to the fitting ones, and DrawButton maps
// a button's index to a preset or to fullscreen. A press changes the display first and then starts
// loading the start screen.
void GUIResolutionSetup::SelectableResolution::Describe(platform::TypeBuilder<SelectableResolution>& t) {
    t.Field("width", &SelectableResolution::width);
    t.Field("height", &SelectableResolution::height);
    t.Field("explanation", &SelectableResolution::explanation);
}

void GUIResolutionSetup::Describe(platform::TypeBuilder<GUIResolutionSetup>& t) {
    t.Base<PagedFlowMenu>();
    // Emptiness is reported by OnAwake in its own words.
    t.Field("possibleResolutions", &GUIResolutionSetup::possibleResolutions, CanBeEmpty);
}
PLATFORM_REGISTER_COMPONENT(GUIResolutionSetup);

// Filled at construction, so the list already has its defaults when OnAwake checks and filters it.
GUIResolutionSetup::GUIResolutionSetup() : possibleResolutions(DefaultPresets(GameVersion::FOR_SCREENSHOTS)) {}

// The smallest size must stay first in both lists, because FittingPresets falls back to the front
// entry when nothing fits. The rest need not be sorted, and the buttons keep the order given here.
std::vector<GUIResolutionSetup::SelectableResolution> GUIResolutionSetup::DefaultPresets(bool forScreenshots) {
    if (!forScreenshots)
        return {{480, 320, ""},   {600, 400, ""},   {768, 512, ""},   {960, 640, ""},
                {1200, 800, ""},  {1536, 1024, ""}, {1920, 1280, ""}, {2400, 1600, ""}};
    return {{960, 640, "iPhone 4 (3.5\"), Android phones"},
            {1024, 768, "iPad 1, 2, mini 1"},
            {1136, 640, "iPhone 5 (4\")"},
            {1280, 800, "Mac, Android tablets 7\", 10\""},
            {1334, 750, "iPhone 6 (4.7\")"},
            {2048, 1536, "iPad 3, mini 2"},
            {2208, 1242, "iPhone 6 Plus (5.5\")"},
            {1440, 900, "Mac"},
            {2880, 1800, "Mac"},
            {2732, 2048, "iPad Pro"}};
}

// A preset stays only if both sides fit, equal sizes included. A 1366 x 768 display keeps the
// first four ordinary presets, up to 960 x 640, and drops 1200 x 800 for its height. The result is
// empty only when the presets are, and the fallback preset may be larger than the display.
std::vector<GUIResolutionSetup::SelectableResolution> GUIResolutionSetup::FittingPresets(
    const std::vector<SelectableResolution>& presets, int displayWidth, int displayHeight) {
    std::vector<SelectableResolution> out;
    for (auto& p : presets)
        if (displayWidth >= p.width && displayHeight >= p.height) out.push_back(p);
    // There is always at least one windowed choice.
    if (out.empty() && !presets.empty()) out.push_back(presets.front());
    return out;
}

// The space is added even without an explanation, so a plain preset reads "480x320 " with a blank
// at the end.
std::string GUIResolutionSetup::Label(const SelectableResolution& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " " + r.explanation;
}

void GUIResolutionSetup::OnAwake() {
    if (possibleResolutions.empty()) platform::Log::Error("possibleResolutions must not be empty!");
    // The presets that fit the display, whatever the size of the window now.
    platform::Resolution display = platform::engine().backend().DisplayResolution();
    // Worked out once, so button indices stay matched to the same sizes while the screen is open.
    selectableResolutions = FittingPresets(possibleResolutions.items(), display.width, display.height);
}

// The index just past the presets is fullscreen: with four presets, 0 to 3 are windows and 4 is
// fullscreen. With no presets, button 0 is fullscreen. Other indices must lie within the list, as
// the lookup does not check them.
void GUIResolutionSetup::DrawButton(int nButton, platform::Rect rectButton) {
    if (nButton == int(selectableResolutions.size())) DrawSelectNativeFullscreenButton(rectButton);
    else DrawSelectResolutionButton(nButton, rectButton);
}

// Presses here count even at the end of a drag.
void GUIResolutionSetup::DrawSelectResolutionButton(int nResoltuion, platform::Rect rectButton) {
    const SelectableResolution& r = selectableResolutions[size_t(nResoltuion)];
    if (GUIUtils::DrawButton(rectButton, Label(r), CustomStyle::BTN_4_1)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        platform::engine().backend().SetResolution(r.width, r.height, false);
        // While this is set, FlowMenu::OnGUI draws the loading progress in place of the buttons;
        // it clears a failed load so that the player can choose again.
        loadingLevelProgress = platform::engine().LoadSceneAsync(SceneNames::START_SCREEN);
    }
}

// Does not touch the preset list, so it works even when that list is empty.
void GUIResolutionSetup::DrawSelectNativeFullscreenButton(platform::Rect rectButton) {
    if (GUIUtils::DrawButton(rectButton, LanguageUtils::Get("STR_FULLSCREEN"), CustomStyle::BTN_4_1)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        GUIUtils::SetFullscreenAtNativeResolution();
        loadingLevelProgress = platform::engine().LoadSceneAsync(SceneNames::START_SCREEN);
    }
}

}  // namespace pairs
