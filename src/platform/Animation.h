#pragma once
// A small clip player: named clips of sprite frames and transform keys. Playing a clip stops
// the other clips of its layer.
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Resources.h"

namespace platform {

// The object's local pose at one moment of a clip.
struct AnimationKey {
    static constexpr std::string_view kTypeName = "AnimationKey";
    static void Describe(TypeBuilder<AnimationKey>& t);

    float time = 0;
    Vector3 position{0, 0, 0};
    float rotationZ = 0;
    Vector3 scale{1, 1, 1};
};

struct AnimationClip {
    static constexpr std::string_view kTypeName = "AnimationClip";
    static void Describe(TypeBuilder<AnimationClip>& t);

    std::string name;
    int32_t layer = 0;
    bool loop = true;
    // Pictures shown one after another on the object's sprite, frameTime seconds each.
    Array<std::shared_ptr<Texture>> frames;
    float frameTime = 0.1f;
    // Poses in time order, blended linearly between them. A clip moves only the parts of the
    // pose (position, turn, scale) that some key of it moves away from rest.
    Array<AnimationKey> keys;
    // Keys move the object from where the clip found it, instead of to fixed places.
    bool relative = false;
    // Poses this many times a second (0: every frame). A slow idle movement needs only a few
    // new frames a second; between them the screen shows the same frame and need not be drawn.
    float posesPerSecond = 0;

    float length() const;
};

class Animation : public Component {
public:
    static constexpr std::string_view kTypeName = "Animation";
    static void Describe(TypeBuilder<Animation>& t);

    Array<AnimationClip> clips;
    std::string playAutomatically;  // a clip started when the object is enabled; empty for none

    // Starts the clip from its beginning and stops the others of its layer; false when there
    // is no clip of that name.
    bool Play(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    void Stop();
    // How many times a clip was started, for those who check that it was not restarted.
    int timesStarted(const std::string& name) const;

    void OnEnable() override;
    void Update() override;

private:
    struct State {
        size_t clip;
        float time;
        Vector3 basePosition, baseScale;
        float baseRotationZ;
    };
    const AnimationClip* Find(const std::string& name, size_t* index = nullptr) const;
    void Apply(const State& s, float time);
    std::vector<State> playing_;
    std::vector<std::pair<std::string, int>> starts_;
};

}  // namespace platform
