#pragma once
// The start screen, the first scene of a run.
#include <memory>
#include <vector>

#include "framework/CheckedBehaviour.h"
#include "platform/Audio.h"
#include "platform/Engine.h"

namespace pairs {

// The first screen: logo and title, a big play button, and along the bottom the language,
// music, sound, privacy-policy and more-games buttons; exit at the top-left. Its creation
// also does the per-process set-up: GUI scale, preference import, the first-launch
// language check and, on desktops, the window-size screen once per run.
class GUIStartScreen : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "GUIStartScreen";
    static void Describe(platform::TypeBuilder<GUIStartScreen>& t);

    std::shared_ptr<platform::Texture> texLogo;
    // The picture on the story button (the pony): a child who cannot read knows it.
    std::shared_ptr<platform::Texture> texStoryBtn;
    // The picture on the sticker book's button.
    std::shared_ptr<platform::Texture> texStickerBookBtn;

    static bool hasAlreadySetResolution;
    static bool hasImportedPrefs;

    const std::shared_ptr<platform::AsyncOperation>& loadingForTests() const { return loadingLevelProgress; }
    // exit, logo, title, play, language, music, sound, privacy policy, more games, story,
    // sticker book
    std::vector<platform::Rect> LayoutForTests() const {
        return {rectExitBtn,  rectTitle,    rectTitleText,           rectStartBtn,  rectCurLanguageButton,
                rectMusicBtn, rectSoundBtn, rectPrivacyPolicyButton, rectMoreGames, rectStoryBtn,
                rectStickerBookBtn};
    }

    // Its own creation step, in place of the checked base's.
    void Awake() override;

protected:
    void Start() override;
    void Update() override;
    void OnGUI() override;
    // Under a dialog the screen shows only its background.
    void OnGUIBehindModal() override {}
    void OnScreenSizeChanged() override { LayOut(); }

private:
    void LayOut();
    void StartLoading(const char* scene);
    void Quit();

    platform::Ref<platform::AudioSource> audioSource;
    std::shared_ptr<platform::AsyncOperation> loadingLevelProgress;
    platform::Rect rectExitBtn, rectTitle, rectTitleText, rectStartBtn, rectSoundBtn, rectMusicBtn, rectCurLanguageButton,
        rectCurLanguageLabel, rectPrivacyPolicyButton, rectPrivacyPolicyLabel, rectMoreGames, rectTest, rectStoryBtn, rectStickerBookBtn;
};

}  // namespace pairs
