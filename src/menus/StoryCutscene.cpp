// The story told before the first game, in the layout that suits the screen.
#include "menus/StoryCutscene.h"

#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;

bool StoryCutscene::WasSeen() { return engine().prefs().GetInt(kSeenPrefKey, 0) != 0; }

namespace {
bool IsPortraitScreen() {
    platform::Vector2 s = engine().screenSize();
    return s.y > s.x;
}
}  // namespace

template <class Layout>
void StoryCutsceneOf<Layout>::OnAwake() {
    Layout::OnAwake();
    // Only a language with a voice of its own is spoken; others show the text in silence.
    // The layout put aside gets its voices too: a turn of the screen may bring it in.
    const std::string code = engine().localization().CurrentCode();
    if (LocalizedVoiceover::IS_ENABLED && LocalizedVoiceover::HasVoiceField(code)) {
        for (int i = 0; i < this->conversation.Length() && i < lineVoiceovers.Length(); ++i) {
            LocalizedVoiceover* voice = lineVoiceovers[size_t(i)].Get();
            if (!voice) continue;
            if (auto* clip = voice->FieldFor(code)) this->conversation[size_t(i)].audioVoiceover = *clip;
        }
    }
    if (!SuitsScreen()) this->gameObject().SetActive(false);
}

template <class Layout>
void StoryCutsceneOf<Layout>::OnScreenSizeChanged() {
    Layout::OnScreenSizeChanged();
    // Only the story on screen hands over; the one put aside waits to be called in.
    if (SuitsScreen() || !this->gameObject().activeInHierarchy()) return;
    Cutscene* other = otherShape.Get();
    if (!other || other == this) return;
    other->gameObject().SetActive(true);
    other->ContinueFrom(*this);
    this->gameObject().SetActive(false);
}

template <class Layout>
void StoryCutsceneOf<Layout>::Start() {
    Layout::Start();
}

template <class Layout>
void StoryCutsceneOf<Layout>::OnLineReached() {
    if (this->nCurLine == this->conversation.Length() - 1 && !StoryCutscene::WasSeen())
        engine().prefs().SetInt(StoryCutscene::kSeenPrefKey, 1);
}

template <class Layout>
void StoryCutsceneOf<Layout>::Leave(const char* scene) {
    if (this->loadingLevelProgress && !this->loadingLevelProgress->failed) return;  // already on its way
    this->loadingLevelProgress = engine().LoadSceneAsync(scene);
    // A scene that cannot load leaves the story playable.
    if (this->loadingLevelProgress && this->loadingLevelProgress->failed) this->loadingLevelProgress.reset();
}

template class StoryCutsceneOf<CutsceneHorizontal>;
template class StoryCutsceneOf<CutsceneVertical>;

void StoryCutsceneHorizontal::Describe(platform::TypeBuilder<StoryCutsceneHorizontal>& t) {
    t.Base<CutsceneHorizontal>();
    t.Field<platform::Array<platform::Ref<LocalizedVoiceover>>>("lineVoiceovers", &StoryCutsceneHorizontal::lineVoiceovers, CanBeEmpty | CanHaveNullElements);
    t.Field<platform::Ref<Cutscene>>("otherShape", &StoryCutsceneHorizontal::otherShape);
}
PLATFORM_REGISTER_COMPONENT(StoryCutsceneHorizontal);
bool StoryCutsceneHorizontal::SuitsScreen() const { return !IsPortraitScreen(); }

void StoryCutsceneVertical::Describe(platform::TypeBuilder<StoryCutsceneVertical>& t) {
    t.Base<CutsceneVertical>();
    t.Field<platform::Array<platform::Ref<LocalizedVoiceover>>>("lineVoiceovers", &StoryCutsceneVertical::lineVoiceovers, CanBeEmpty | CanHaveNullElements);
    t.Field<platform::Ref<Cutscene>>("otherShape", &StoryCutsceneVertical::otherShape);
}
PLATFORM_REGISTER_COMPONENT(StoryCutsceneVertical);
bool StoryCutsceneVertical::SuitsScreen() const { return IsPortraitScreen(); }

}  // namespace pairs
