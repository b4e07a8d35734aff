#pragma once
// A flip-book effect on a sprite.
#include <memory>

#include "framework/CheckedBehaviour.h"
#include "platform/Array.h"
#include "platform/Resources.h"

namespace pairs {

// A flip-book: shows its textures one after another on the sprite of its object, a fixed pause
// apart, for `loops` passes (or for ever), then hands its object back to the object pool.
class Effect2D : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "Effect2D";
    static void Describe(platform::TypeBuilder<Effect2D>& t);

    float pauseBtwFrames = 0.2f;
    platform::Array<std::shared_ptr<platform::Texture>> texFrames;
    int loops = 3;
    bool endlessLoop = false;

    int frameForTests() const { return nFrame; }
    int loopCounterForTests() const { return nLoopCounter; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void ShowFrame();

    int nFrame = 0;
    float fSecRemainTillNextFrame = 0;
    int nLoopCounter = 0;
};

}  // namespace pairs
