// The shared asset set, loaded from the "Assets" template on first use and kept for the run.
#include "framework/Assets.h"

#include "game/CardMemory.h"
#include "game/TimerDisplay.h"
#include "services/ParentalGate.h"
#include "services/UserSatisfactionSurvey.h"
#include "platform/TypeFields.h"

namespace pairs {

// Describes the asset set's fields to the type system and gives access to the one shared instance.
// Callers go through Instance() and read the fields directly, except for the skin, which they
// should get from guiSkin() so that their changes land on a private copy and not on the loaded
// asset.
void Assets::Describe(platform::TypeBuilder<Assets>& t) {
    t.Base<SingletonPrefab>();
    t.Field("globalGuiSkin", &Assets::globalGuiSkin);
    // Working state, not a setting: it is filled by guiSkin() and marked so that it isn't
    // serialized.
    t.PrivateField("guiSkinClone", &Assets::guiSkinClone, NonSerialized);
    t.Field("cardMemoryFront", &Assets::cardMemoryFront);
    t.Field("cardMemoryBack", &Assets::cardMemoryBack);
    t.Field("cardMemory", &Assets::cardMemory);
    t.Field("spriteOnCardScale", &Assets::spriteOnCardScale);
    t.Field("prefabTimerDisplay", &Assets::prefabTimerDisplay);
    t.Field("texShadeEven50", &Assets::texShadeEven50);
    t.Field("texBgDialog", &Assets::texBgDialog);
    t.Field("texSpeechBg", &Assets::texSpeechBg);
    t.Field("prefabsGameWonParticleEffects", &Assets::prefabsGameWonParticleEffects);
    t.Field("prefabParentalGate", &Assets::prefabParentalGate);
    t.Field("prefabUserSatisfactionSurvey", &Assets::prefabUserSatisfactionSurvey);
    t.Field("audioButtonPress", &Assets::audioButtonPress);
    t.Field("audioVictory", &Assets::audioVictory);
    t.Field("audioNewRound", &Assets::audioNewRound);
    t.Field("audioWrongTap", &Assets::audioWrongTap);
    t.Field("audioCorrect", &Assets::audioCorrect);
    t.Field("prefabFloatingText", &Assets::prefabFloatingText);
    t.Field("prefabFloatingTexture", &Assets::prefabFloatingTexture);
    t.Field("prefabEffectLoading", &Assets::prefabEffectLoading);
    t.Field("texShadeDown", &Assets::texShadeDown);
    t.Field("texDotCurrent", &Assets::texDotCurrent);
    t.Field("texDotOther", &Assets::texDotOther);
    t.Field("prefabFadeInOutEffect", &Assets::prefabFadeInOutEffect);
    t.Field("audioDialogBox", &Assets::audioDialogBox);
}
PLATFORM_REGISTER_COMPONENT(Assets);

Assets* Assets::Instance() { return GetSingletonPrefabComponent<Assets>("Assets"); }

std::shared_ptr<platform::GUISkin> Assets::guiSkin() {
    // The copy is made at the first request that finds a source skin, and then reused, so font
    // changes persist between calls. Without a source skin the result is null and a later call
    // tries again. Once the copy exists, assigning another globalGuiSkin has no effect on it.
    if (!guiSkinClone && globalGuiSkin) guiSkinClone = std::make_shared<platform::GUISkin>(*globalGuiSkin);
    return guiSkinClone;
}

}  // namespace pairs
