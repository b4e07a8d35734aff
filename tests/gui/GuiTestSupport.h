#pragma once
// Helpers for GUI tests: a component that runs a test's drawing code on every GUI pass with
// the shared skin current, and readers of the recorded draw list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/Audio.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace pairs::test {

class GuiProbe : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "TestGuiProbe";
    std::function<void()> draw;
    void OnGUI() override;
};

// A scene object with an audio source and a probe that runs `draw` on every GUI pass.
GuiProbe* AddGuiProbe(TestEngine& t, std::function<void()> draw, platform::AudioSource** source = nullptr);

// Path of the texture of a quad, "" for flat colour.
std::string TexturePath(const platform::DrawCommand& c);
std::vector<const platform::DrawCommand*> QuadsWithTexture(const platform::DrawList& l, const std::string& path);
std::vector<const platform::DrawCommand*> Texts(const platform::DrawList& l);
// Index of the first command that is a quad of this texture, or -1.
int IndexOfQuad(const platform::DrawList& l, const std::string& path);

::testing::AssertionResult RectNear(const platform::Rect& actual, const platform::Rect& expected, float tolerance = 0.01f);
bool Inside(const platform::Rect& inner, const platform::Rect& outer);

}  // namespace pairs::test
