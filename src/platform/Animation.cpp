// The clip player: named clips of sprite frames and transform keys.
#include "platform/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"

namespace platform {

// Plays named clips by turning elapsed time into a sprite frame and a local pose. Play puts a
// state in the playing list in place of those on its layer, Update advances each state, and Apply
// writes the result to the object. States refer to clips by index, so the clip array must not be
// reordered or shortened while something plays. Layers are applied in the order they were started,
// so where two move the same part, the later one wins.
void AnimationKey::Describe(TypeBuilder<AnimationKey>& t) {
    t.Field("time", &AnimationKey::time);
    t.Field("position", &AnimationKey::position);
    t.Field("rotationZ", &AnimationKey::rotationZ);
    t.Field("scale", &AnimationKey::scale);
}

void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
    t.Field("name", &AnimationClip::name);
    t.Field("layer", &AnimationClip::layer);
    t.Field("loop", &AnimationClip::loop);
    t.Field("frames", &AnimationClip::frames);
    t.Field("frameTime", &AnimationClip::frameTime);
    t.Field("keys", &AnimationClip::keys);
    t.Field("relative", &AnimationClip::relative);
    t.Field("posesPerSecond", &AnimationClip::posesPerSecond);
}

// The longer of the two tracks: 5 frames of 0.1 s with a last key at 0.8 s give 0.8. Only the last
// key is looked at, so keys must be in time order.
float AnimationClip::length() const {
    float l = frames.empty() ? 0.f : frameTime * float(frames.size());
    if (!keys.empty()) l = std::max(l, keys.items().back().time);
    return l;
}

void Animation::Describe(TypeBuilder<Animation>& t) {
    t.Base<Component>();
    t.Field("clips", &Animation::clips);
    t.Field("playAutomatically", &Animation::playAutomatically);
}
PLATFORM_REGISTER_COMPONENT(Animation);

// With duplicate names the first clip wins.
const AnimationClip* Animation::Find(const std::string& name, size_t* index) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) {
            if (index) *index = i;
            return &clips[i];
        }
    return nullptr;
}

bool Animation::Play(const std::string& name) {
    size_t idx = 0;
    const AnimationClip* c = Find(name, &idx);
    if (!c) return false;
    int layer = c->layer;
    // This removes the same clip too, so playing it again restarts it. An unknown name has already
    // returned and stops nothing.
    std::erase_if(playing_, [&](const State& s) { return clips[s.clip].layer == layer; });
    auto& tr = transform();
    // The base pose is the object's pose at this moment, including whatever an earlier clip left
    // behind.
    playing_.push_back({idx, 0, tr.localPosition, tr.localScale, tr.localRotation.z});
    auto it = std::find_if(starts_.begin(), starts_.end(), [&](auto& p) { return p.first == name; });
    if (it == starts_.end()) starts_.push_back({name, 1});
    else ++it->second;
    // Shows the first pose now rather than at the next Update.
    Apply(playing_.back(), 0);
    return true;
}

bool Animation::IsPlaying(const std::string& name) const {
    for (auto& s : playing_)
        if (clips[s.clip].name == name) return true;
    return false;
}

int Animation::timesStarted(const std::string& name) const {
    for (auto& p : starts_)
        if (p.first == name) return p.second;
    return 0;
}

// The object keeps the pose it has, and the start counts stay.
void Animation::Stop() { playing_.clear(); }

void Animation::OnEnable() {
    // From the start each time: a pooled object handed out again plays its clip afresh.
    if (!playAutomatically.empty()) Play(playAutomatically);
}

void Animation::Update() {
    float dt = Engine::Get().deltaTime();
    for (size_t i = 0; i < playing_.size();) {
        State& s = playing_[i];
        const AnimationClip& c = clips[s.clip];
        s.time += dt;
        float len = c.length();
        // Applied at exactly its length, so a long frame cannot skip the final pose. After the
        // erase the next state sits at index i, so i does not advance.
        if (s.time >= len && !c.loop) {
            Apply(s, len);
            playing_.erase(playing_.begin() + long(i));
            continue;
        }
        // Keeps the overshoot: 0.85 s into a 0.8 s clip becomes 0.05. A length of zero is left out
        // because fmod would give NaN.
        if (len > 0 && c.loop) s.time = std::fmod(s.time, len);
        Apply(s, s.time);
        ++i;
    }
}

void Animation::Apply(const State& s, float time) {
    const AnimationClip& c = clips[s.clip];
    if (!c.frames.empty() && c.frameTime > 0) {
        size_t n = c.frames.size();
        // With 0.1 s frames, 0.25 s shows frame 2. The upper limit matters at the clip's very end,
        // where the division gives n.
        size_t f = std::min(n - 1, size_t(std::max(0.f, time) / c.frameTime));
        if (auto* sprite = gameObject().GetComponent<Sprite>()) sprite->texture = c.frames[f];
    }
    if (c.keys.empty()) return;
    // Held between poses; the clip's end is still reached exactly.
    if (c.posesPerSecond > 0 && time < c.length()) time = std::floor(time * c.posesPerSecond) / c.posesPerSecond;
    const auto& k = c.keys.items();
    size_t j = 0;
    while (j + 1 < k.size() && k[j + 1].time <= time) ++j;
    // Past the last key both ends are the same key, so the pose is held there.
    AnimationKey a = k[j], b = j + 1 < k.size() ? k[j + 1] : k[j];
    float span = b.time - a.time;
    float f = span > 0 ? std::clamp((time - a.time) / span, 0.f, 1.f) : 0.f;
    // A clip moves only what some key of it moves away from rest, so that clips of other
    // layers can animate the rest.
    bool pos = false, rot = false, scl = false;
    // Looks at all keys, not just the two in use, so a part that returns to rest is still written
    // back to rest.
    for (auto& key : k) {
        pos |= key.position != Vector3{0, 0, 0};
        rot |= key.rotationZ != 0;
        scl |= key.scale != Vector3{1, 1, 1};
    }
    auto& tr = transform();
    Vector3 p = a.position + (b.position - a.position) * f, sc = a.scale + (b.scale - a.scale) * f;
    float r = a.rotationZ + (b.rotationZ - a.rotationZ) * f;
    // Position and turn add to the base, while scale multiplies it: base 2 with key 1.5 gives 3.
    if (c.relative) {
        p = s.basePosition + p;
        sc = s.baseScale.Scaled(sc);
        r += s.baseRotationZ;
    }
    if (pos) tr.localPosition = p;
    if (rot) tr.localRotation.z = r;
    if (scl) tr.localScale = sc;
}

}  // namespace platform
