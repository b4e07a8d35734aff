#pragma once
// The story before the first game.
#include <string>

#include "audio/LocalizedVoiceover.h"
#include "framework/SceneNames.h"
#include "menus/Cutscene.h"
#include "platform/Array.h"

namespace pairs {

// The story told before the first game: the pony welcomes the child and asks for help with the
// mixed-up pictures. The scene holds it twice, once per layout; the one that does not suit the
// screen's shape switches itself off when it is created, and when the screen turns in the
// middle of the story the one on screen hands its line to the other. Each line is spoken in the player's
// language where that language has a voice. At the end the difficulty screen comes; going back
// from the first line or closing leads to the start screen.
class StoryCutscene {
public:
    // Set once the story's last line has been reached, so that later presses of play go
    // straight on; a child who closes it sooner gets it again. The start screen's story
    // button replays it whenever asked.
    static constexpr const char* kSeenPrefKey = "has_seen_story";
    static bool WasSeen();
};

template <class Layout>
class StoryCutsceneOf : public Layout {
public:
    // One per line, in the order of the lines; an empty one leaves its line silent.
    platform::Array<platform::Ref<LocalizedVoiceover>> lineVoiceovers;
    // The same story in the other layout.
    platform::Ref<Cutscene> otherShape;

protected:
    virtual bool SuitsScreen() const = 0;
    void OnAwake() override;
    void Start() override;
    void OnScreenSizeChanged() override;
    void OnLineReached() override;
    void SwitchToNextScene() override { Leave(SceneNames::DIFFICULTY_SELECTION); }
    // Going back cuts the pony short, as the end of the story does: its voice is not carried
    // over onto the start screen.
    void SwitchToPrevScene() override {
        this->StopVoice();
        Leave(SceneNames::START_SCREEN);
    }
    void ExitCutscene() override {
        this->StopVoice();
        Leave(SceneNames::START_SCREEN);
    }

private:
    void Leave(const char* scene);
};

class StoryCutsceneHorizontal : public StoryCutsceneOf<CutsceneHorizontal> {
public:
    static constexpr std::string_view kTypeName = "StoryCutsceneHorizontal";
    static void Describe(platform::TypeBuilder<StoryCutsceneHorizontal>& t);

protected:
    bool SuitsScreen() const override;
};

class StoryCutsceneVertical : public StoryCutsceneOf<CutsceneVertical> {
public:
    static constexpr std::string_view kTypeName = "StoryCutsceneVertical";
    static void Describe(platform::TypeBuilder<StoryCutsceneVertical>& t);

protected:
    bool SuitsScreen() const override;
};

}  // namespace pairs
