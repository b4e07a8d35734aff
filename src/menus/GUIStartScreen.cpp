// The start screen: the logo and the play button, the language, sound and music switches, the
// story, the privacy policy, more games and exit, laid out for any screen shape.
#include "menus/GUIStartScreen.h"

#include <algorithm>
#include <cstdio>

#include "audio/AudioUtils.h"
#include "audio/MyAudioSettings.h"
#include "audio/PersistentMusicPlayer.h"
#include "framework/Assets.h"
#include "framework/GameVersion.h"
#include "framework/SceneNames.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "localization/LanguageUtils.h"
#include "menus/StickerMap.h"
#include "menus/StoryCutscene.h"
#include "platform/Gui.h"
#include "services/UserSatisfactionSurvey.h"
#include "services/WebLinks.h"
#include "utils/PrefsBackup.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::Rect;

void GUIStartScreen::Describe(platform::TypeBuilder<GUIStartScreen>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<platform::AudioSource>();
    t.Field("texLogo", &GUIStartScreen::texLogo);
    t.Field("texStoryBtn", &GUIStartScreen::texStoryBtn, CanBeNull);
    t.Field("texStickerBookBtn", &GUIStartScreen::texStickerBookBtn, CanBeNull);
    t.PrivateField("audioSource", &GUIStartScreen::audioSource);
}
PLATFORM_REGISTER_COMPONENT(GUIStartScreen);

namespace {
bool IsIOS() { return platform::engine().backend().Platform() == platform::RuntimePlatform::IPhonePlayer; }
// A page cannot close its tab: in the browser, as on iOS, there is no exit button.
bool CanQuit() { return !IsIOS() && platform::engine().backend().Platform() != platform::RuntimePlatform::WebGLPlayer; }
}  // namespace

void GUIStartScreen::StartLoading(const char* scene) { loadingLevelProgress = platform::engine().LoadSceneAsync(scene); }

void GUIStartScreen::LayOut() {
    const float s = GUIScale::Scale();
    const platform::Vector2 screen = platform::engine().screenSize();
    // The screen in reference units: 480 wide or more in landscape, 320 in portrait.
    const float unitsWide = screen.x / s, unitsHigh = screen.y / s;

    // The bottom controls: language, music and sound from the left; privacy policy and
    // more games. One row where they all fit; otherwise the privacy policy goes up a row
    // (above more games, or beside it on a narrow screen), so no two overlap.
    constexpr float kOneRowWidth = 4 + 146 + 4 + 48 + 4 + 48 + 146 + 4 + 124 + 4;
    constexpr float kNarrowestWide = 116;  // the language and privacy buttons in one row of 480
    rectCurLanguageButton = rectCurLanguageLabel = GUIUtils::MakeRect(4, -52, 146, 48);
    rectMusicBtn = GUIUtils::MakeRect(154, -52, 48, 48);
    rectSoundBtn = GUIUtils::MakeRect(206, -52, 48, 48);
    float controlsTop = unitsHigh - 52;
    if (unitsWide >= kOneRowWidth) {
        rectPrivacyPolicyButton = GUIUtils::MakeRect(254, -52, 146, 48);
        rectMoreGames = GUIUtils::MakeRect(-128, -52, 124, 48);
    } else if (unitsWide >= kOneRowWidth - 2 * (146 - kNarrowestWide)) {
        // Still one row, with the language and privacy buttons narrower. A second row would
        // lie under the language and story screens' buttons, which lead here: a child tapping
        // on at one spot would open the grown-ups' gate.
        const float wide = (unitsWide - (kOneRowWidth - 2 * 146)) * 0.5f;
        rectCurLanguageButton = rectCurLanguageLabel = GUIUtils::MakeRect(4, -52, wide, 48);
        rectMusicBtn = GUIUtils::MakeRect(wide + 8, -52, 48, 48);
        rectSoundBtn = GUIUtils::MakeRect(wide + 60, -52, 48, 48);
        rectPrivacyPolicyButton = GUIUtils::MakeRect(wide + 108, -52, wide, 48);
        rectMoreGames = GUIUtils::MakeRect(-128, -52, 124, 48);
    } else if (unitsWide >= 254 + 4 + 124 + 4) {
        rectMoreGames = GUIUtils::MakeRect(-128, -52, 124, 48);
        rectPrivacyPolicyButton = GUIUtils::MakeRect(-150, -104, 146, 48);
        controlsTop -= 52;
    } else {
        rectPrivacyPolicyButton = GUIUtils::MakeRect(4, -104, 146, 48);
        rectMoreGames = GUIUtils::MakeRect(-128, -104, 124, 48);
        controlsTop -= 52;
    }
    rectPrivacyPolicyLabel = rectPrivacyPolicyButton;

    // Logo, title and play button: the button just below the logo (over it, it hid the
    // castle's foot), and on a screen taller than the reference one (an upright phone) the
    // three in the middle of the room above the controls.
    constexpr float kBlockTop = 20, kLogoHeight = 158, kBlockBottom = kBlockTop + kLogoHeight + 4 + 75;
    float shift = 0;
    if (unitsHigh > 320) shift = std::max(0.f, (controlsTop - (kBlockBottom - kBlockTop)) * 0.5f - kBlockTop);
    rectExitBtn = GUIUtils::MakeRect(4, 4, 48, 48);
    rectTitle = GUIUtils::MakeRectCentered(-150, kBlockTop + shift, 300, kLogoHeight);
    // The title's plaque is the logo's columns 70 to 530 of 600, round-cornered: the text
    // keeps inside it.
    rectTitleText = GUIUtils::MakeRectCentered(-108, 100 + shift, 216, 30);
    rectStartBtn = GUIUtils::MakeRectCentered(-75, kBlockTop + kLogoHeight + 4 + shift, 150, 75);
    rectTest = GUIUtils::MakeRect(0, 64, 64, 64);
    // The story again, in the top corner across from the exit button, clear of the logo and
    // the play button on every screen shape.
    rectStoryBtn = platform::engine().SceneExists(SceneNames::STORY) ? GUIUtils::MakeRect(-52, 4, 48, 48) : Rect{};
    // The sticker book under it, as clear of the logo.
    rectStickerBookBtn = platform::engine().SceneExists(SceneNames::STICKER_BOOK) ? GUIUtils::MakeRect(-52, 56, 48, 48) : Rect{};
}

void GUIStartScreen::Start() {
    LayOut();

    platform::engine().backend().KeepScreenOn(true);
    UserSatisfactionSurvey::ShowOnceOnFifthLaunch();
}

void GUIStartScreen::Quit() {
    PrefsBackup::ExportPrefs();
    platform::engine().backend().Quit();
}

void GUIStartScreen::Update() {
    // The back key quits whatever the screen shows, a dialog or a loading line included.
    if (platform::engine().input().GetKeyDown(platform::KeyCode::Escape)) Quit();
}

void GUIStartScreen::OnGUI() {
    auto* assets = Assets::Instance();
    if (assets) platform::GUI::SetSkin(assets->guiSkin());
    // A load that could not start (its error is in the log) leaves the screen usable instead
    // of showing the loading line for ever.
    if (loadingLevelProgress && loadingLevelProgress->failed) loadingLevelProgress.reset();
    if (loadingLevelProgress) {
        Popup::DrawLoadingLevelProgress(loadingLevelProgress);
        return;
    }
    auto* source = audioSource.Get();

    if (texLogo) platform::GUI::DrawTexture(rectTitle, texLogo.get());
    // Inside the logo's ribbon: a long title gets smaller letters rather than a second line.
    GUIUtils::DrawOnOneLine(rectTitleText, LanguageUtils::Get("STR_GAME_TITLE"), CustomStyle::HEADER);

    if (GUIUtils::DrawButton(rectStartBtn, nullptr, CustomStyle::BTN_PLAY)) {
        AudioUtils::PlaySound(source, assets ? assets->audioButtonPress : nullptr);
        // The story comes once, before the very first game.
        StartLoading(StoryCutscene::WasSeen() || !platform::engine().SceneExists(SceneNames::STORY)
                         ? SceneNames::DIFFICULTY_SELECTION
                         : SceneNames::STORY);
    }
    // Beside the button's play sign (its left fifth), in smaller letters where it is long.
    const Rect caption{rectStartBtn.x + rectStartBtn.width * 0.25f, rectStartBtn.y, rectStartBtn.width * 0.66f,
                       rectStartBtn.height};
    GUIUtils::DrawOnOneLine(caption, LanguageUtils::Get("STR_PLAY"), CustomStyle::HEADER_WHITE);

    if (rectStoryBtn.width > 0) {
        const bool pressed = GUIUtils::DrawButton(rectStoryBtn, nullptr, CustomStyle::BTN_LANGUAGE);
        const float inset = rectStoryBtn.width * 0.1f;
        if (texStoryBtn)
            platform::GUI::DrawTexture({rectStoryBtn.x + inset, rectStoryBtn.y + inset, rectStoryBtn.width - 2 * inset,
                                        rectStoryBtn.height - 2 * inset},
                                       texStoryBtn.get(), platform::ScaleMode::ScaleToFit);
        if (pressed) {
            AudioUtils::PlaySound(source, assets ? assets->audioButtonPress : nullptr);
            StartLoading(SceneNames::STORY);
        }
    }

    if (rectStickerBookBtn.width > 0) {
        const bool pressed = GUIUtils::DrawButton(rectStickerBookBtn, nullptr, CustomStyle::BTN_LANGUAGE);
        const float inset = rectStickerBookBtn.width * 0.12f;
        if (texStickerBookBtn)
            platform::GUI::DrawTexture({rectStickerBookBtn.x + inset, rectStickerBookBtn.y + inset,
                                        rectStickerBookBtn.width - 2 * inset, rectStickerBookBtn.height - 2 * inset},
                                       texStickerBookBtn.get(), platform::ScaleMode::ScaleToFit);
        if (pressed) {
            AudioUtils::PlaySound(source, assets ? assets->audioButtonPress : nullptr);
            StartLoading(SceneNames::STICKER_BOOK);
        }
    }

    WebLinks::DrawMoreGamesButton(rectMoreGames);

    if (GUIUtils::DrawButton(rectCurLanguageButton, "", CustomStyle::BTN_LANGUAGE)) {
        AudioUtils::PlaySound(source, assets ? assets->audioButtonPress : nullptr);
        StartLoading(SceneNames::LANGUAGE_SETUP);
    }
    GUIUtils::DrawLabelCenteredOnOneLine(rectCurLanguageLabel, LanguageUtils::GetCurLanguageIndigenousName());

    if (GUIUtils::DrawButton(rectPrivacyPolicyButton, "", CustomStyle::BTN_LANGUAGE)) {
        AudioUtils::PlaySound(source, assets ? assets->audioButtonPress : nullptr);
        WebLinks::GetPrivacyPolicy();
    }
    GUIUtils::DrawLabelCenteredOnOneLine(rectPrivacyPolicyLabel, LanguageUtils::Get("STR_PRIVACY_POLICY"));

    bool soundOn = MyAudioSettings::IsSoundOn();
    if (GUIUtils::DrawButton(rectSoundBtn, nullptr, soundOn ? CustomStyle::BTN_SOUND_ON : CustomStyle::BTN_SOUND_OFF)) {
        if (soundOn) {
            MyAudioSettings::SetSoundOn(false);  // silently: the click would contradict the switch
        } else {
            MyAudioSettings::SetSoundOn(true);
            AudioUtils::PlaySound(source, assets ? assets->audioButtonPress : nullptr);
        }
    }

    bool musicOn = MyAudioSettings::IsMusicOn();
    if (GUIUtils::DrawButton(rectMusicBtn, nullptr, musicOn ? CustomStyle::BTN_MUSIC_ON : CustomStyle::BTN_MUSIC_OFF)) {
        AudioUtils::PlaySound(source, assets ? assets->audioButtonPress : nullptr);
        if (musicOn) {
            MyAudioSettings::SetMusicOn(false);
            PersistentMusicPlayer::Pause();
        } else {
            MyAudioSettings::SetMusicOn(true);
            PersistentMusicPlayer::Resume();
        }
    }

    if constexpr (!GameVersion::RELEASE) {
        if (platform::GUI::Button(rectTest, std::string(), platform::GUI::skin()->button)) {
            AudioUtils::PlaySound(source, assets ? assets->audioButtonPress : nullptr);
            StartLoading(SceneNames::TESTING);
        }
        GUIUtils::DrawLabelCentered(rectTest, "Test");
        auto screen = platform::engine().screenSize();
        char line[96];
        std::snprintf(line, sizeof line, "%dx%d, GUI Scale: %g", int(screen.x), int(screen.y), GUIScale::Scale());
        GUIUtils::DrawLabel(GUIUtils::MakeRect(50, 0, 220, 20), line);
    }

    if (CanQuit() && GUIUtils::DrawButton(rectExitBtn, nullptr, CustomStyle::BTN_CLOSE)) {
        AudioUtils::PlaySound(source, assets ? assets->audioButtonPress : nullptr);
        Quit();
    }
}

}  // namespace pairs
