// The start screen's once-per-run work when it is created: the GUI scale and dialogs reset, the
// preference backup imported once, and the detours to the language screen (on the very first
// launch in a language the fonts may not serve) and to the window-size screen (once on a desktop).
#include "menus/GUIStartScreen.h"

#include "framework/SceneNames.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "localization/LanguageUtils.h"
#include "platform/PerRun.h"
#include "platform/Prefs.h"
#include "utils/PrefsBackup.h"

namespace pairs {

bool GUIStartScreen::hasAlreadySetResolution = platform::PerRunStart(hasAlreadySetResolution, false);
bool GUIStartScreen::hasImportedPrefs = platform::PerRunStart(hasImportedPrefs, false);

namespace {
bool IsDesktop() {
    auto p = platform::engine().backend().Platform();
    return p == platform::RuntimePlatform::LinuxPlayer || p == platform::RuntimePlatform::WindowsPlayer ||
           p == platform::RuntimePlatform::OSXPlayer;
}
}  // namespace

void GUIStartScreen::Awake() {
    // The base's initialisation is not run here: other components may still run it.
    audioSource = GetComponent<platform::AudioSource>();

    GUIScale::Reset();
    Popup::Reset();
    GUIUtils::AdjustFontSizesToGUIScale();

    if (!hasImportedPrefs) {
        hasImportedPrefs = true;
        PrefsBackup::ImportPrefs();
    }

    auto& prefs = platform::engine().prefs();
    if (prefs.GetInt("has_set_language", 0) == 0) {
        prefs.SetInt("has_set_language", 1);  // before the decision: this can happen once, ever
        if (!LanguageUtils::IsCurrentLanguageSafelySupported()) {
            StartLoading(SceneNames::LANGUAGE_SETUP);
            return;
        }
    }
    if (IsDesktop() && !hasAlreadySetResolution) {
        hasAlreadySetResolution = true;
        StartLoading(SceneNames::RESOLUTION_SETUP);
    }
}

}  // namespace pairs
