// Helpers for the GUI tests.
#include "GuiTestSupport.h"

#include <cmath>
#include <sstream>

#include "framework/Assets.h"
#include "platform/Gui.h"
#include "platform/Resources.h"

namespace pairs::test {

// Lets a test draw inside the engine's GUI pass and then read back what was drawn. AddGuiProbe
// puts a component in the scene whose OnGUI runs the test's function; after a frame, the readers
// filter the recorded draw list by command kind and texture path and keep its drawing order. The
// pointers they return point into that list's commands, so they hold only as long as the list is
// left unchanged.
PLATFORM_REGISTER_COMPONENT(GuiProbe);

void GuiProbe::OnGUI() {
    // The skin goes in before the test's code so that styles resolve against the shared assets;
    // without an Assets instance the current skin stays as it was.
    if (Assets* a = Assets::Instance()) platform::GUI::SetSkin(a->guiSkin());
    if (draw) draw();
}

GuiProbe* AddGuiProbe(TestEngine& t, std::function<void()> draw, platform::AudioSource** source) {
    auto* go = t.engine->CreateObject("probe");
    auto* src = go->AddComponent<platform::AudioSource>();
    if (source) *source = src;
    auto* p = go->AddComponent<GuiProbe>();
    p->draw = std::move(draw);
    return p;
}

std::string TexturePath(const platform::DrawCommand& c) { return c.texture ? c.texture->path : ""; }

std::vector<const platform::DrawCommand*> QuadsWithTexture(const platform::DrawList& l, const std::string& path) {
    std::vector<const platform::DrawCommand*> out;
    for (auto& c : l.commands)
        if (c.kind == platform::DrawCommand::Kind::Quad && TexturePath(c) == path) out.push_back(&c);
    return out;
}

std::vector<const platform::DrawCommand*> Texts(const platform::DrawList& l) {
    std::vector<const platform::DrawCommand*> out;
    for (auto& c : l.commands)
        if (c.kind == platform::DrawCommand::Kind::Text) out.push_back(&c);
    return out;
}

int IndexOfQuad(const platform::DrawList& l, const std::string& path) {
    for (size_t i = 0; i < l.commands.size(); ++i)
        if (l.commands[i].kind == platform::DrawCommand::Kind::Quad && TexturePath(l.commands[i]) == path) return int(i);
    return -1;
}

::testing::AssertionResult RectNear(const platform::Rect& a, const platform::Rect& e, float tol) {
    // The limit is inclusive and applies to each of the four numbers on its own.
    auto close = [&](float x, float y) { return std::fabs(x - y) <= tol; };
    if (close(a.x, e.x) && close(a.y, e.y) && close(a.width, e.width) && close(a.height, e.height))
        return ::testing::AssertionSuccess();
    std::ostringstream os;
    os << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") is not (" << e.x << ", " << e.y << ", "
       << e.width << ", " << e.height << ")";
    return ::testing::AssertionFailure() << os.str();
}

// Touching edges count as inside, so a rectangle is inside itself.
bool Inside(const platform::Rect& in, const platform::Rect& out) {
    return in.x >= out.x && in.y >= out.y && in.xMax() <= out.xMax() && in.yMax() <= out.yMax();
}


}  // namespace pairs::test
