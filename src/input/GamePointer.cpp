#include "input/GamePointer.h"

#include "game/Game.h"
#include "input/TouchScreen.h"
#include "services/ParentalGate.h"
#include "services/UserSatisfactionSurvey.h"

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
    if (touchScreen && !tapHandle) tapHandle = touchScreen->OnTapEvent.Add([this](platform::Vector3 p) { OnTap(p); });
}

void GamePointer::OnDisable() {
    if (touchScreen && tapHandle) touchScreen->OnTapEvent.Remove(tapHandle);
    tapHandle = 0;
}

bool GamePointer::IsOverObject(platform::Vector3 screenPosition, platform::RaycastHit& hitInfo) const {
    if (!gameCamera) return false;
    return platform::Physics::Raycast(gameCamera->ScreenPointToRay(screenPosition), hitInfo);
}

void GamePointer::OnTap(platform::Vector3 screenPosition) {
    // The order is fixed: the GUI flag, then the ray, then the game's state.
    if (Game::wasClickOnGUI) return;
    platform::RaycastHit hit;
    if (!IsOverObject(screenPosition, hit)) return;
    if (!game || !game->IsInteractable()) return;
    // The gate and the survey cover the table: a tap on them is not a tap on a card.
    if (ParentalGate::IsShown() || UserSatisfactionSurvey::IsShown()) return;
    game->OnObjectTapped(&hit.collider->gameObject());
}

}  // namespace pairs
