// The fallback scene for builds without a start screen.
#include "menus/DemoScreen.h"

#include <algorithm>
#include <map>

#include "audio/AudioUtils.h"
#include "framework/Assets.h"
#include "localization/LanguageCatalogue.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/TypeFields.h"

namespace pairs {

// Draws a button in the top-right corner that counts its presses and plays a clip, and lists the
// languages' own names in columns below. All drawing happens in OnGUI, which gives up until the
// shared assets exist. Sizes are worked out afresh from the screen on each pass, while the list of
// names is built once and kept.
void DemoScreen::Describe(platform::TypeBuilder<DemoScreen>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("texButton", &DemoScreen::texButton);
    t.Field("audioClick", &DemoScreen::audioClick);
    t.PrivateField("audioSource", &DemoScreen::audioSource);
    t.Requires<platform::AudioSource>();
}
PLATFORM_REGISTER_COMPONENT(DemoScreen);

void DemoScreen::OnGUI() {
    using platform::GUI;
    using platform::Rect;
    auto* assets = Assets::Instance();
    if (!assets) return;
    auto skin = assets->guiSkin();
    GUI::SetSkin(skin);
    platform::Vector2 screen = platform::engine().screenSize();
    // The smaller ratio makes the layout fit both ways: 960 x 480 gives min(2, 1.5) = 1.5.
    float u = std::min(screen.x / 480.f, screen.y / 320.f);  // reference units of a 480 x 320 screen

    float side = 64 * u;
    if (GUI::Button(Rect{screen.x - side - 16 * u, 16 * u, side, side}, texButton.get(), platform::GUIStyle{})) {
        ++clicks_;
        AudioUtils::PlaySound(audioSource.Get(), audioClick);
    }

    static std::vector<std::string> names = [] {
        std::map<std::string, LanguageExtData> cat;
        FillLanguageCatalogue(cat);
        std::vector<std::pair<int, std::string>> ranked;
        // Pairs compare by rank first, so languages of equal rank fall into the byte order of
        // their names.
        for (auto& [code, d] : cat) ranked.push_back({d.marketingRank, d.indigenousName});
        std::sort(ranked.begin(), ranked.end());
        std::vector<std::string> out;
        for (auto& r : ranked) out.push_back(r.second);
        return out;
    }();
    platform::GUIStyle style;
    style.fontSize = int(11 * u);
    style.alignment = platform::TextAnchor::MiddleLeft;
    style.normal.textColor = {0.15f, 0.1f, 0.3f, 1};
    float colW = 100 * u, rowH = 15 * u;
    for (size_t i = 0; i < names.size(); ++i) {
        // Thirteen names to a column: name 14 lands in column 1, row 1, at 108 x 115 units.
        float x = 8 * u + float(i / 13) * colW, y = 100 * u + float(i % 13) * rowH;
        GUI::Label(Rect{x, y, colW, rowH}, names[i], style);
    }
}

}  // namespace pairs
