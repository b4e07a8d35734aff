// A flag on a tower of the background picture that waves when tapped.
#include "gui/CastleFlag.h"

#include "gui/TiledAutoscaledBg.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::GUI;

void CastleFlag::Describe(platform::TypeBuilder<CastleFlag>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("background", &CastleFlag::background);
    t.Field("rectOnPicture", &CastleFlag::rectOnPicture);
    t.Field("texFrames", &CastleFlag::texFrames);
    t.Field("frameSeconds", &CastleFlag::frameSeconds);
    t.Field("waveSeconds", &CastleFlag::waveSeconds);
}
PLATFORM_REGISTER_COMPONENT(CastleFlag);

// Without a background the rectangle is empty, at the origin.
platform::Rect CastleFlag::ScreenRect() { return background ? background->GetRectFromBaseRect(rectOnPicture) : platform::Rect{}; }

void CastleFlag::Update() {
    if (waveLeft <= 0) return;
    float dt = platform::engine().deltaTime();
    waveLeft -= dt;
    waveAge += dt;
}

void CastleFlag::OnGUI() {
    // Just in front of the background, behind everything else.
    GUI::SetDepth(platform::GUI::kBehindWorldDepth - 1);
    platform::Rect r = ScreenRect();
    auto& e = GUI::currentEvent();
    if (e.type == platform::EventType::MouseDown) {
        // A small target for small fingers: the flag and a margin around it.
        float m = r.width * 0.5f;
        // A flag 48 wide and 72 high gets a margin of 24 on each side, so the target is 96 by 120.
        platform::Rect hit{r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m};
        if (hit.Contains(e.mousePosition)) {
            // A press during a wave starts it again from its first frame.
            waveLeft = waveSeconds;
            waveAge = 0;
            e.Use();
        }
        return;
    }
    if (e.type != platform::EventType::Repaint || texFrames.empty()) return;
    size_t frame = 0;
    // Frame 0 is the rest picture and the wave loops over the others. With 4 textures and 0.12 s a
    // frame, age 0.30 gives 1 + 2 % 3 = 3 and age 0.40 gives 1 + 3 % 3 = 1. The tests also keep
    // both divisors from being zero.
    if (waveLeft > 0 && texFrames.size() > 1 && frameSeconds > 0)
        frame = 1 + size_t(waveAge / frameSeconds) % (texFrames.size() - 1);
    if (texFrames[frame]) GUI::DrawTexture(r, texFrames[frame].get());
}

}  // namespace pairs
