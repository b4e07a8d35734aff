#pragma once
// Volumes as the game gives them (0..1) in the mixer's own scale, with the effects' headroom.

namespace platform::sdl {

// 0..1 (more is allowed and clamps) to SDL_mixer's 0..128.
int MixerVolume(float volume);
// Sound effects are mixed below full scale, so that the few that start together (a wrong
// pair and the flip, the victory tune, a found pair and the flip) add up without clipping.
constexpr float kEffectsHeadroom = 0.7f;
int EffectsMixerVolume(float volume);

}  // namespace platform::sdl
