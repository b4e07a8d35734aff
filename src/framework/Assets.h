#pragma once
// The shared asset set: GUI skin, card and timer templates, dialog textures and templates, common
// sounds.
#include <memory>

#include "framework/SingletonPrefab.h"
#include "platform/Gui.h"
#include "platform/Rendering.h"
#include "platform/Resources.h"

namespace pairs {

// Forward declarations are enough for the references below; the source file includes the full
// headers, which registering the fields uses.
class CardMemory;
class TimerDisplay;
class ParentalGate;
class UserSatisfactionSurvey;

// The one shared asset set, held by the template "Assets".
class Assets : public SingletonPrefab {
public:
    static constexpr std::string_view kTypeName = "Assets";
    static void Describe(platform::TypeBuilder<Assets>& t);

    static Assets* Instance();
    // The working copy of the skin: the GUI code may resize its fonts freely.
    std::shared_ptr<platform::GUISkin> guiSkin();

    // The authored skin, kept unchanged as the source of the copy.
    std::shared_ptr<platform::GUISkin> globalGuiSkin;
    platform::Ref<platform::Sprite> cardMemoryFront;
    platform::Ref<platform::Sprite> cardMemoryBack;
    platform::Ref<CardMemory> cardMemory;
    // Set on all three axes of a dealt picture's local scale, so 0.5 draws it at half size
    // relative to its card.
    float spriteOnCardScale = 1;
    platform::Ref<TimerDisplay> prefabTimerDisplay;
    std::shared_ptr<platform::Texture> texShadeEven50;
    std::shared_ptr<platform::Texture> texBgDialog;
    std::shared_ptr<platform::Texture> texSpeechBg;
    platform::Array<platform::Ref<platform::GameObject>> prefabsGameWonParticleEffects;
    platform::Ref<ParentalGate> prefabParentalGate;
    platform::Ref<UserSatisfactionSurvey> prefabUserSatisfactionSurvey;
    std::shared_ptr<platform::AudioClip> audioButtonPress;
    std::shared_ptr<platform::AudioClip> audioVictory;
    std::shared_ptr<platform::AudioClip> audioNewRound;
    std::shared_ptr<platform::AudioClip> audioWrongTap;
    platform::Array<std::shared_ptr<platform::AudioClip>> audioCorrect;
    // Kept in the set for effects and screens that read them directly.
    platform::Ref<platform::GameObject> prefabFloatingText;
    platform::Ref<platform::GameObject> prefabFloatingTexture;
    platform::Ref<platform::GameObject> prefabEffectLoading;
    std::shared_ptr<platform::Texture> texShadeDown;
    std::shared_ptr<platform::Texture> texDotCurrent;
    std::shared_ptr<platform::Texture> texDotOther;
    platform::Ref<platform::GameObject> prefabFadeInOutEffect;
    std::shared_ptr<platform::AudioClip> audioDialogBox;

private:
    // Empty until the first guiSkin call that finds a source skin.
    std::shared_ptr<platform::GUISkin> guiSkinClone;
};

}  // namespace pairs
