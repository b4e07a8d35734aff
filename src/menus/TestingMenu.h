#pragma once
// The developers' menu of showcases.
#include "menus/FlowMenu.h"

namespace pairs {

// The developers' menu of showcases, reached from the start screen's Test button in builds
// that are not for release: one big button per showcase scene.
class TestingMenu : public FlowMenu {
public:
    static constexpr std::string_view kTypeName = "TestingMenu";
    static void Describe(platform::TypeBuilder<TestingMenu>& t);

    struct Showcase {
        const char* title;
        const char* scene;
    };
    static const std::vector<Showcase>& Showcases();

protected:
    int GetNumButtons() override;
    void DrawButton(int nButton, platform::Rect rectButton) override;
};

// A close button in the top-left corner and the back key, both leading to the showcases'
// menu; put into each showcase scene.
class BackToTesting : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "BackToTesting";
    static void Describe(platform::TypeBuilder<BackToTesting>& t);

protected:
    void Update() override;
    void OnGUI() override;
    void OnGUIBehindModal() override {}

private:
    void Leave();
    std::shared_ptr<platform::AsyncOperation> loading;
};

}  // namespace pairs
