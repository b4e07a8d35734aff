// The round cycle common to game scenes: camera and timer set-up, rounds, taps, the win.
#include "game/Game.h"

#include <algorithm>

#include "audio/AudioUtils.h"
#include "effects/Celebration.h"
#include "effects/SceneObjectsPool.h"
#include "effects/FadeInOutEffect.h"
#include "framework/Assets.h"
#include "framework/GameVersion.h"
#include "game/ScenesNavigation.h"
#include "game/TimerDisplay.h"
#include "platform/Gui.h"
#include "platform/PerRun.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;
using platform::GameObject;
using platform::Vector3;

bool Game::AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY = platform::PerRunStart(AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY, true);
bool Game::wasClickOnGUI = platform::PerRunStart(wasClickOnGUI, false);
bool Game::hasSpokenInstructions = platform::PerRunStart(hasSpokenInstructions, false);

void Game::Describe(platform::TypeBuilder<Game>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<platform::Camera, platform::AudioSource>();
    t.StaticField("AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY", &Game::AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY);
    t.StaticField("wasClickOnGUI", &Game::wasClickOnGUI);
    t.Field("showInstructionPopupAtStart", &Game::showInstructionPopupAtStart);
    t.Field("instructions", &Game::instructions, CanBeNull | CanBeEmpty);
    t.Field("voiceInstructions", &Game::voiceInstructions, CanBeNull);
    t.Field("explanationGamePurpose", &Game::explanationGamePurpose, CanBeNull | CanBeEmpty);
    t.Field("explanationTip", &Game::explanationTip, CanBeNull | CanBeEmpty);
    t.ProtectedField("isRoundWon", &Game::isRoundWon);
    t.ProtectedField("isShowingInstructionsAtStart", &Game::isShowingInstructionsAtStart);
    t.ProtectedField("isShowingGameExplanation", &Game::isShowingGameExplanation);
    t.ProtectedField("timerDisplay", &Game::timerDisplay);
    t.ProtectedField("gameCamera", &Game::gameCamera);
    t.ProtectedField("audioSource", &Game::audioSource);
    t.ProtectedField("rectBtnNext", &Game::rectBtnNext);
    t.ProtectedField("rectInstructions", &Game::rectInstructions);
    t.ProtectedField("rectInstructionsBg", &Game::rectInstructionsBg);
    t.ProtectedField("rectExit", &Game::rectExit);
    t.ProtectedField("rectBtnQ", &Game::rectBtnQ);
    t.PrivateField("gameExplanation", &Game::gameExplanation);
}
PLATFORM_REGISTER_COMPONENT(Game);

void Game::OnAwake() {
    // Half-height 1.15 with the view raised a little leaves room for the banner at the top.
    if (gameCamera) {
        gameCamera->orthographicSize = 1.15f;
        auto& tr = gameCamera->transform();
        Vector3 p = tr.position();
        // With half-height 1.15 centred on y = 0.15, the view spans y from -1.0 to 1.3. The depth
        // is kept as the scene set it.
        tr.SetPosition({0, 0.15f, p.z});
    }
    Assets* assets = Assets::Instance();
    if (assets && assets->prefabTimerDisplay) {
        platform::GameObject* go = engine().Instantiate(assets->prefabTimerDisplay->gameObject(), {0, 0, 0}, {0, 0, 0});
        timerDisplay = go->GetComponent<TimerDisplay>();
    }
    // Every celebration and its pieces are made now, so that a won round makes nothing.
    if (assets)
        for (auto& effect : assets->prefabsGameWonParticleEffects)
            if (GameObject* e = effect.Get()) Celebration::Preallocate(e);
}

// Goes through the whole prefab list instead of remembering which effect the win picked at random,
// so it works for whichever one is playing.
void Game::EndCelebrations() {
    if (Assets* assets = Assets::Instance())
        for (auto& effect : assets->prefabsGameWonParticleEffects)
            if (GameObject* e = effect.Get()) Celebration::EndAll(e);
}

void Game::Start() {
    LayOutOverlay();
    isRoundWon = false;
    if (showInstructionPopupAtStart && !instructions.empty()) {
        isShowingInstructionsAtStart = true;
    } else {
        // Derived games must have their table ready by the end of OnAwake, since the first round
        // may be dealt here.
        StartNewRound();
        if (Assets* assets = Assets::Instance()) PlaySound(assets->audioNewRound);
    }
    BuildExplanationText();  // in the language of this moment
}

bool Game::IsInteractable() { return !isRoundWon && !isShowingInstructionsAtStart && !isShowingGameExplanation; }

void Game::Update() {
    wasClickOnGUI = platform::GUI::WasPressTaken();
    auto& input = engine().input();
    if (input.GetKeyDown(platform::KeyCode::Escape)) {
        LoadPrevScene();
        // Escape ends this update even when there is no previous scene to load.
        return;
    }
    // The isRoundWon test keeps a second key press from starting a second switch sequence for the
    // same win.
    if (GameVersion::WITH_CHEATS && !isRoundWon && input.GetKeyDown(platform::KeyCode::W)) OnRoundWon();
}

void Game::LateUpdate() { wasClickOnGUI = false; }

void Game::CheckVictory() {
    if (AreVictoryConditionsMet()) OnRoundWon();
}

void Game::OnRoundWon() {
    isRoundWon = true;
    Assets* assets = Assets::Instance();
    if (assets) {
        // The last pair's name is heard whole before the tune.
        if (float wait = SecondsOfVoiceLeft(); wait > 0) StartSequence(PlayVictoryAfter(wait));
        else PlaySound(assets->audioVictory);
        auto& effects = assets->prefabsGameWonParticleEffects;
        if (!effects.empty()) {
            int i = engine().RandomRange(0, effects.Length());
            if (platform::GameObject* effect = effects[size_t(i)].Get())
                SceneObjectsPool::GetObjectInstance(effect, transform().position() + Vector3{0, 0, 1}, {0, 0, 0});
        }
    }
    if (AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY) StartSequence(LoadNextSceneAfterDelay());
}

platform::Sequence Game::PlayVictoryAfter(float seconds) {
    co_await platform::Seconds(seconds);
    if (Assets* assets = Assets::Instance()) PlaySound(assets->audioVictory);
}

platform::Sequence Game::LoadNextSceneAfterDelay() {
    constexpr float kDelay = 2;
    // A round dealt in place comes under the fade: it starts early enough to be at full
    // strength when the cards change, so the child never sees them jump. Nothing waits for it.
    const bool inPlace = !ScenesNavigation::GetNextSceneForScene(engine().activeSceneName());
    Assets* assets = Assets::Instance();
    platform::GameObject* fade = inPlace && assets ? assets->prefabFadeInOutEffect.Get() : nullptr;
    auto* fadeSettings = fade ? fade->GetComponent<FadeInOutEffect>() : nullptr;
    // Its rise, and a few frames for the effect to start.
    const float lead = fadeSettings ? std::min(kDelay, fadeSettings->fadeInSec + 0.05f) : 0;
    const double wonAt = engine().time();
    co_await platform::Seconds(kDelay - lead);
    // Held back while the round is still being celebrated; the hold is read only now, so
    // whatever the win started may set it.
    const double dealAt = std::max(wonAt + double(kDelay), nextRoundHeldUntil);
    if (dealAt > wonAt + double(kDelay))
        co_await platform::Until([dealAt, lead] { return engine().time() >= dealAt - double(lead) - 1e-6; });
    if (fade) engine().Instantiate(*fade, transform().position() + Vector3{0, 0, 1}, {0, 0, 0});
    // Measured from the win, so that the fade adds no frame to the wait.
    if (lead > 0) co_await platform::Until([dealAt] { return engine().time() >= dealAt - 1e-6; });
    LoadNextScene();
}

void Game::LoadNextScene() {
    std::optional<std::string> next = ScenesNavigation::GetNextSceneForScene(engine().activeSceneName());
    // No next scene means the game repeats here. The won flag is cleared before dealing, so the
    // new round starts out interactable.
    if (!next) {
        isRoundWon = false;
        EndCelebrations();  // nothing of the last round's celebration stays into the next
        StartNewRound();
        if (Assets* assets = Assets::Instance()) PlaySound(assets->audioNewRound);
        return;
    }
    // isRoundWon stays true on this path, so the old scene takes no more moves while the next one
    // loads.
    loadingLevelProgress = engine().LoadSceneAsync(*next);
}

void Game::LoadPrevScene() {
    std::optional<std::string> prev = ScenesNavigation::GetPrevSceneForScene(engine().activeSceneName());
    if (prev) loadingLevelProgress = engine().LoadSceneAsync(*prev);
}

platform::Sequence Game::WaitForSecondsAndPauseIfNonInteractable(float seconds) {
    co_await platform::Seconds(seconds);
    while (!IsInteractable()) co_await platform::Seconds(1);
}

platform::Sequence Game::CloseInstructionsDialogAfterDelay() {
    co_await platform::Seconds(0.1f);
    // Does what Start put off: the flag drops first, then the round is dealt and announced.
    isShowingInstructionsAtStart = false;
    StartNewRound();
    if (Assets* assets = Assets::Instance()) PlaySound(assets->audioNewRound);
}

platform::Sequence Game::CloseGameExplanationAfterDelay() {
    co_await platform::Seconds(0.1f);
    // Only uncovers the game; the round in progress goes on with its cards as they were.
    isShowingGameExplanation = false;
}

void Game::OnNewRoundStarted() {
    if (!hasSpokenInstructions) SayInstructions();
    OnNewRoundStartedEvent.Raise();
}

void Game::SayInstructions() {
    hasSpokenInstructions = true;
    // A language without a voice stays silent rather than logging.
    if (!LocalizedVoiceover::IS_ENABLED || !LocalizedVoiceover::CurrentLanguageHasVoiceField()) return;
    if (LocalizedVoiceover* voice = voiceInstructions.Get()) voice->Say(audioSource.Get());
}

void Game::PlaySound(const std::shared_ptr<platform::AudioClip>& clip) { AudioUtils::PlaySound(audioSource.Get(), clip); }

}  // namespace pairs
