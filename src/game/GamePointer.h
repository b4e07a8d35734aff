#pragma once
// From a tap on the screen to the scene object under it.
#include "framework/CheckedBehaviour.h"
#include "platform/Rendering.h"
#include "utils/Callbacks.h"

namespace pairs {

class Game;
class TouchScreen;

// Hands each tap on the scene to the game: casts a ray from the camera through the tapped
// point and passes the object whose collider it hits, unless a button of the game screen
// took the click or the game does not take input just now.
class GamePointer : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "GamePointer";
    static void Describe(platform::TypeBuilder<GamePointer>& t);

    void OnTap(platform::Vector3 screenPosition);

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool IsOverObject(platform::Vector3 screenPosition, platform::RaycastHit& hitInfo) const;

private:
    platform::Ref<platform::Camera> gameCamera;
    platform::Ref<TouchScreen> touchScreen;
    platform::Ref<Game> game;
    Subscription tapSubscription;
};

}  // namespace pairs
