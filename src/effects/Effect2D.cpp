// The flip-book effect: its textures in turn, then back to the pool.
#include "effects/Effect2D.h"

#include "effects/SceneObjectsPool.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"

namespace pairs {

// Steps through a list of textures on a timer and frees its object to the pool after the last
// pass. OnEnable rewinds everything and shows the first frame, Update advances the timer and the
// frame, and ShowFrame puts the current texture on the sprite.
void Effect2D::Describe(platform::TypeBuilder<Effect2D>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("pauseBtwFrames", &Effect2D::pauseBtwFrames);
    t.Field("texFrames", &Effect2D::texFrames);
    t.PrivateField("nFrame", &Effect2D::nFrame);
    t.PrivateField("fSecRemainTillNextFrame", &Effect2D::fSecRemainTillNextFrame);
    t.Field("loops", &Effect2D::loops);
    t.Field("endlessLoop", &Effect2D::endlessLoop);
    t.PrivateField("nLoopCounter", &Effect2D::nLoopCounter);
}
PLATFORM_REGISTER_COMPONENT(Effect2D);

void Effect2D::OnEnable() {
    nFrame = 0;
    fSecRemainTillNextFrame = pauseBtwFrames;
    // A pooled effect handed out again plays all its passes, not just one.
    nLoopCounter = 0;
    ShowFrame();
}

void Effect2D::Update() {
    fSecRemainTillNextFrame -= platform::engine().deltaTime();
    if (fSecRemainTillNextFrame > 0) return;
    // The pause is added, not assigned, so that overshoot is not lost: a timer at -0.02 with a
    // pause of 0.2 restarts at 0.18.
    fSecRemainTillNextFrame += pauseBtwFrames;
    ++nFrame;
    if (nFrame >= texFrames.Length()) {
        if (!endlessLoop) {
            ++nLoopCounter;
            // With 3 frames and 2 loops the object goes back after six pauses. It returns here
            // because nFrame is now past the end of the list.
            if (nLoopCounter >= loops) {
                SceneObjectsPool::FreeInstance(&gameObject());
                return;
            }
        }
        nFrame = 0;
    }
    ShowFrame();
}

void Effect2D::ShowFrame() {
    auto* sprite = GetComponent<platform::Sprite>();
    // An empty texture list ends here too, since frame 0 does not exist in it.
    if (!sprite || nFrame < 0 || nFrame >= texFrames.Length()) {
        platform::Log::Error(std::string(sprite ? "Effect2D has no frame " + std::to_string(nFrame) : "Effect2D has no sprite to show its frames on") +
                             " (" + gameObject().name + ")");
        return;
    }
    sprite->texture = texFrames[size_t(nFrame)];
}

}  // namespace pairs
