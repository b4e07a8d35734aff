// The dialog layers' showcase page.
#include "services/ServicesShowcase.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Gui.h"
#include "services/UserSatisfactionSurvey.h"
#include "services/WebLinks.h"
#include "platform/TypeFields.h"

namespace pairs {

void ServicesShowcase::Describe(platform::TypeBuilder<ServicesShowcase>& t) {
    t.Base<CheckedBehaviour>();
    // Zero is a real choice here, the rating link, so the field is declared with CanBeZero.
    t.Field("mode", &ServicesShowcase::mode, CanBeZero);
}
PLATFORM_REGISTER_COMPONENT(ServicesShowcase);

void ServicesShowcase::OnAwake() {
    // Without this check any number other than 0 would open the survey, since Open compares with 0
    // alone. A mode of 5 is logged and becomes 0.
    if (mode < 0 || mode >= NUM_MODES) {
        platform::Log::Error("mode " + std::to_string(mode) + " of ServicesShowcase on object " + gameObject().name +
                             " is not one of 0 to " + std::to_string(NUM_MODES - 1) + "; showing 0");
        mode = 0;
    }
}

void ServicesShowcase::Start() { Open(); }

void ServicesShowcase::Open() {
    // The real roads: the rating link through the gate, the survey as the start screen shows it.
    if (mode == 0) WebLinks::RateGame();
    else UserSatisfactionSurvey::Show();
}

void ServicesShowcase::OnGUI() {
    const platform::GUIEvent& e = platform::GUI::currentEvent();
    if (e.type != platform::EventType::KeyDown) return;
    if (e.key == platform::KeyCode::Space || e.key == platform::KeyCode::Right || e.key == platform::KeyCode::Left) {
        // The remainder wraps the step, 0 to 1 and 1 back to 0. With two modes both arrows
        // therefore do the same, and a third mode would make Left step forward too.
        mode = (mode + 1) % NUM_MODES;
        Open();
    }
}

}  // namespace pairs
