#pragma once
// A showcase of the dialog layers for developers.
#include "framework/CheckedBehaviour.h"

namespace pairs {

// A page for looking at the dialog layers: at start it opens the parental gate in front of
// the rating link (mode 0) or the satisfaction survey (mode 1). Space, or the left and right
// arrow keys, switch to the other one once the dialog is gone.
class ServicesShowcase : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "ServicesShowcase";
    static void Describe(platform::TypeBuilder<ServicesShowcase>& t);

    static constexpr int NUM_MODES = 2;
    int32_t mode = 0;

protected:
    void OnAwake() override;
    void Start() override;
    // The keys come as the GUI's key events, so that a dialog that is up takes them.
    void OnGUI() override;
    void OnGUIBehindModal() override {}

private:
    void Open();
};

}  // namespace pairs
