// The language screen: one button per language, in its own name.
#include "menus/GUILanguageSetup.h"

#include <algorithm>

#include "framework/SceneNames.h"
#include "gui/GUIUtils.h"
#include "input/TouchScreen.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/TypeFields.h"

namespace pairs {

void GUILanguageSetup::Describe(platform::TypeBuilder<GUILanguageSetup>& t) {
    t.Base<PagedFlowMenu>();
    // Emptiness is reported by OnAwake in its own words.
    t.Field("selectableLanguages", &GUILanguageSetup::selectableLanguages, CanBeEmpty);
}
PLATFORM_REGISTER_COMPONENT(GUILanguageSetup);

std::vector<std::string> GUILanguageSetup::SortedByMarketingRank(std::vector<std::string> codes) {
    const auto& catalogue = LanguageUtils::Languages();
    // A code missing from the catalogue gets a rank of 1000000, which puts it behind those with
    // smaller ranks.
    auto rank = [&](const std::string& code) {
        auto it = catalogue.find(code);
        return it != catalogue.end() ? it->second.marketingRank : 1000000;
    };
    // Stable, so that codes of equal rank keep the order they came in.
    std::stable_sort(codes.begin(), codes.end(),
                     [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    return codes;
}

void GUILanguageSetup::OnAwake() {
    // Only a list holding nothing is filled in. One that was set but is empty stays as it is and
    // leads to the error below.
    if (!selectableLanguages.HasValue())
        selectableLanguages.Assign(SortedByMarketingRank(platform::engine().localization().AvailableCodes()));
    if (selectableLanguages.empty()) platform::Log::Error("supportedLanguages must not be empty!");
}

void GUILanguageSetup::DrawButton(int nButton, platform::Rect rectButton) {
    const std::string& code = selectableLanguages[size_t(nButton)];
    const auto& catalogue = LanguageUtils::Languages();
    auto entry = catalogue.find(code);
    // A code the catalogue does not know is shown as itself.
    const std::string& label = entry != catalogue.end() ? entry->second.indigenousName : code;
    if (GUIUtils::DrawButton(rectButton, label, CustomStyle::BTN_4_1) && !(touchScreen && touchScreen->bIsDragging)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        if (!platform::engine().localization().SetLanguage(code))
            platform::Log::Error("Language " + code + " has no texts; the language stays " +
                                 platform::engine().localization().CurrentCode());
        GUIUtils::AdjustFontAlignmentForCurLanguage();
        loadingLevelProgress = platform::engine().LoadSceneAsync(SceneNames::START_SCREEN);
    }
}

}  // namespace pairs
