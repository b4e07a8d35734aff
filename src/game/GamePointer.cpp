// Taps on the scene handed to the game as the objects they hit.
#include "game/GamePointer.h"

#include "game/Game.h"
#include "input/TouchScreen.h"
#include "platform/Gui.h"
#include "platform/TypeFields.h"

namespace pairs {

void GamePointer::Describe(platform::TypeBuilder<GamePointer>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<platform::Camera, TouchScreen, Game>();
    t.PrivateField("gameCamera", &GamePointer::gameCamera);
    t.PrivateField("touchScreen", &GamePointer::touchScreen);
    t.PrivateField("game", &GamePointer::game);
}
PLATFORM_REGISTER_COMPONENT(GamePointer);

void GamePointer::OnEnable() {
    // Testing tapSubscription keeps a repeated enable from adding a second handler, which would
    // hand each tap to the game twice.
    if (touchScreen && !tapSubscription) tapSubscription = touchScreen->OnTapEvent.Add([this](platform::Vector3 p) { OnTap(p); });
}

// The handler captures a bare this, so the subscription ends with the enabled time.
void GamePointer::OnDisable() { tapSubscription.Reset(); }

bool GamePointer::IsOverObject(platform::Vector3 screenPosition, platform::RaycastHit& hitInfo) const {
    if (!gameCamera) return false;
    return platform::Physics::Raycast(gameCamera->ScreenPointToRay(screenPosition), hitInfo);
}

void GamePointer::OnTap(platform::Vector3 screenPosition) {
    // The order is fixed: the GUI (a button, or a dialog covering the table), then the ray,
    // then the game's state.
    if (platform::GUI::WasPressTaken()) return;
    platform::RaycastHit hit;
    if (!IsOverObject(screenPosition, hit)) return;
    if (!game || !game->IsInteractable()) return;
    game->OnObjectTapped(&hit.collider->gameObject());
}

}  // namespace pairs
