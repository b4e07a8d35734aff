#pragma once
// A waving flag on the background's castle.
#include <memory>

#include "framework/CheckedBehaviour.h"
#include "platform/Array.h"
#include "platform/Resources.h"

namespace pairs {

class TiledAutoscaledBg;

// A flag on a tower of the background picture. It is placed in the picture's own pixels, so it
// stays on the tower at any screen size, and it waves for a moment when tapped.
class CastleFlag : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "CastleFlag";
    static void Describe(platform::TypeBuilder<CastleFlag>& t);

    platform::Ref<TiledAutoscaledBg> background;
    platform::Rect rectOnPicture{0, 0, 48, 72};  // picture pixels
    platform::Array<std::shared_ptr<platform::Texture>> texFrames;  // at rest first, then the wave
    float frameSeconds = 0.12f;
    float waveSeconds = 1.5f;

    bool isWavingForTests() const { return waveLeft > 0; }
    platform::Rect screenRectForTests() { return ScreenRect(); }

protected:
    void Update() override;
    void OnGUI() override;

private:
    platform::Rect ScreenRect();
    float waveLeft = 0;
    float waveAge = 0;
};

}  // namespace pairs
