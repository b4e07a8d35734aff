#pragma once
// The skeleton of the game's modal dialogs (the grown-ups' gate, the survey): a component on
// a copy of a template of the asset set, made on demand, at most one of a kind up at a time.
// While it is enabled it is on the GUI's modal stack, so no press, drag or key reaches what
// lies behind it; it lays itself out when made and again whenever the screen changes size,
// and a close takes it away at the end of the frame.
#include <string>
#include <string_view>

#include "framework/CheckedBehaviour.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Log.h"

namespace pairs {

template <class Self>
class ModalDialog : public CheckedBehaviour {
public:
    static constexpr int GUI_DEPTH = -100;  // in front of the screens (depth 0)

    // True from the dialog's creation until its component is disabled at the end of the
    // frame in which it was closed.
    static bool IsShown() { return instance.Get() != nullptr; }
    // The dialog that is up, or null.
    static Self* Instance() { return instance.Get(); }

protected:
    // The dialog that is up and not closing, or else a new copy of `prefab` (its set-up runs
    // while it is made), which becomes the instance. Null, with one error line naming
    // `whatFails`, when there is no template.
    static Self* Open(Self* prefab, std::string_view templateName, std::string_view whatFails) {
        Self* up = instance.Get();
        if (up && !up->isClosing) return up;
        if (!prefab) {
            platform::Log::Error(std::string(Self::kTypeName) + ": the asset set has no " + std::string(templateName) +
                                 ", so " + std::string(whatFails));
            return nullptr;
        }
        platform::GameObject* go = platform::engine().Instantiate(prefab->gameObject());
        Self* made = go ? go->template GetComponent<Self>() : nullptr;
        if (made) instance = made;
        return made;
    }

    // Takes the dialog away at the end of this frame. False when it is already going: two
    // presses in one frame must not both act.
    bool Close() {
        if (isClosing) return false;
        isClosing = true;
        platform::engine().Destroy(&gameObject());
        return true;
    }
    bool IsClosing() const { return isClosing; }

    // The dialog's rectangles for the screen as it is now.
    virtual void LayOut() = 0;

    void OnAwake() override {
        CheckedBehaviour::OnAwake();
        LayOut();
    }
    void OnEnable() override { platform::GUI::OpenModal(*this); }
    void OnDisable() override {
        platform::GUI::CloseModal(*this);
        if (instance.Get() == this) instance.Reset();
    }
    void OnScreenSizeChanged() override { LayOut(); }

private:
    inline static platform::Ref<Self> instance;
    bool isClosing = false;
};

}  // namespace pairs
