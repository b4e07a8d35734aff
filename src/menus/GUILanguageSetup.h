#pragma once
// The language screen.
#include <string>

#include "menus/PagedFlowMenu.h"
#include "platform/Array.h"

namespace pairs {

// Every language the game has texts in, as wide buttons labelled with the language's own
// name, most wanted first. A press switches the game to that language and goes back to the
// start screen. There is no close button; the back key still leads back.
class GUILanguageSetup : public PagedFlowMenu {
public:
    static constexpr std::string_view kTypeName = "GUILanguageSetup";
    static void Describe(platform::TypeBuilder<GUILanguageSetup>& t);

    // The codes offered, in button order. Holding nothing (a new screen's value), it is built
    // from the language files at creation; a scene may set it instead.
    platform::Array<std::string> selectableLanguages = platform::Array<std::string>::Nothing();

    // The codes ordered by the catalogue's marketing rank; codes the catalogue lacks last.
    static std::vector<std::string> SortedByMarketingRank(std::vector<std::string> codes);

protected:
    void OnAwake() override;
    int GetNumButtons() override { return selectableLanguages.Length(); }
    void DrawButton(int nButton, platform::Rect rectButton) override;
    bool ShouldDrawCloseButton() override { return false; }
};

}  // namespace pairs
