#pragma once
// Background music that keeps playing across scene loads. Each scene that wants music has
// an object with this component and an AudioSource holding the music clip (set to loop).
// Only one player is in charge at a time: a later player with the same clip removes itself
// and the music goes on without a break; one with a different clip replaces the old one.
#include <string_view>

#include "framework/CheckedBehaviour.h"
#include "platform/Audio.h"

namespace pairs {

class PersistentMusicPlayer : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "PersistentMusicPlayer";
    static void Describe(platform::TypeBuilder<PersistentMusicPlayer>& t);

    // Both do nothing without a player. Resume goes on from where Pause stopped, and starts
    // music that was never started (a player created while music was off).
    static void Pause();
    static void Resume();
    static void DestroyPersistentPlayer();
    // The player in charge, or null.
    static PersistentMusicPlayer* Instance() { return instance.Get(); }

    bool IsAnotherPersistentPlayerAlive() const;
    bool IsOtherPlayerPlayingDifferentMusic() const;

protected:
    void OnAwake() override;

private:
    const platform::AudioClip* Clip() const;
    static platform::Ref<PersistentMusicPlayer> instance;  // weak: a destroyed player reads null
};

}  // namespace pairs
