// The immediate-mode GUI: passes, presses, labels, buttons and textures.
#include "platform/Gui.h"

#include <cmath>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/JsonText.h"
#include "platform/TypeFields.h"

namespace platform {

// Runs the GUI without lasting control objects: components issue their controls again in each
// pass, and event_ decides whether a control reacts or draws. BeginPass sets the event and draw
// list, BeginComponent and EndComponent bracket one component's code, and EndInputPass settles the
// press. A button is known again by its owner, running index and rectangle, so these must stay the
// same from press to release. The modal stack and freshUntil_ hold presses back from controls. The
// rest measures text, fits and slices textures, and reads skins from JSON.
TextStyle GUIStyle::TextStyleFor(const GUIStyleState& state) const {
    TextStyle t;
    t.fontSize = fontSize > 0 ? fontSize : 16;
    t.alignment = alignment;
    t.wordWrap = wordWrap;
    t.padding = padding;
    t.color = state.textColor;
    t.bold = bold;
    return t;
}

float GUIStyle::CalcHeight(const std::string& text, float width) const {
    // At width 100 with 10 of padding on each side, text wraps at 90. Padding wider than the
    // rectangle gives 0, not a negative width.
    float inner = std::max(0.f, width - float(padding.left + padding.right));
    Vector2 s = Engine::Get().backend().MeasureText(text, TextStyleFor(normal), wordWrap ? inner : 0);
    return s.y + float(padding.top + padding.bottom);
}

Vector2 GUIStyle::CalcSize(const std::string& text) const {
    // The width passed is 0 even for a style with wordWrap set, as this measures a single line.
    Vector2 s = Engine::Get().backend().MeasureText(text, TextStyleFor(normal), 0);
    return {s.x + float(padding.left + padding.right), s.y + float(padding.top + padding.bottom)};
}

const GUIStyle* GUISkin::FindStyle(std::string_view n) const {
    // The first of several styles with one name wins. The pointer leads into customStyles, so
    // adding styles to the skin can leave it dangling.
    for (auto& s : customStyles)
        if (s.name == n) return &s;
    return nullptr;
}

GUI& GUI::Cur() { return Engine::Get().gui(); }
int GUI::depth() { return Cur().depth_; }
// Lasts until the next BeginComponent, which loads that component's own depth; EndComponent
// returns the value to the engine.
void GUI::SetDepth(int d) { Cur().depth_ = d; }
std::shared_ptr<GUISkin> GUI::skin() { return Cur().skin_; }
// Unlike the depth and colour, the skin is not reset by BeginComponent and carries over to the
// components that follow.
void GUI::SetSkin(std::shared_ptr<GUISkin> s) { Cur().skin_ = std::move(s); }
Color GUI::color() { return Cur().color_; }
void GUI::SetColor(Color c) { Cur().color_ = c; }
GUIEvent& GUI::currentEvent() { return Cur().event_; }

void GUI::BeginPass(GUIEvent e, DrawList* list) {
    event_ = e;
    list_ = list;
    // Input passes leave the list alone, so it can still be read between repaints.
    if (e.type == EventType::Repaint) controlsDrawn_.clear();
}

void GUI::BeginComponent(Component* c) {
    current_ = c;
    // Counting from zero for each component gives a button the same index in every pass as long as
    // the component issues its buttons in the same order.
    controlIndex_ = 0;
    depth_ = c->guiDepth();
    // Back to white, so that a tint set by one component does not colour the next.
    color_ = {1, 1, 1, 1};
}

int GUI::EndComponent() {
    // A modal dialog uses up every press that reaches it, so nothing behind it sees one.
    if (event_.type == EventType::MouseDown)
        for (auto& m : modals_)
            if (m.Get() == current_) event_.Use();
    current_ = nullptr;
    return depth_;
}

void GUI::EndInputPass(const GUIEvent& e) {
    // e is the event as the pass began and event_ what became of it: a MouseDown that ends as Used
    // was taken by a control, a dialog or a component's own call to Use.
    if ((e.type == EventType::MouseDown || e.type == EventType::MouseUp) && event_.type == EventType::Used)
        pressTaken_ = true;
    // A release that no control claimed ends any press.
    if (e.type == EventType::MouseUp) active_ = {};
}

void GUI::CancelPress() { active_ = {}; }

// freshUntil_ starts at -1, so nothing is held back before the first BeginFresh. After one at time
// 10, presses count again from 10.3 on.
bool GUI::takesPresses() const { return Engine::Get().time() >= freshUntil_; }

void GUI::BeginFresh(double now) {
    active_ = {};
    // The later end wins, so a second call cannot shorten a wait that is already running.
    freshUntil_ = std::max(freshUntil_, now + kFreshSeconds);
}

void GUI::OpenModal(Component& dialog) {
    auto& g = Cur();
    // Taking the dialog off first means that opening it twice moves it to the top instead of
    // listing it twice.
    CloseModal(dialog);
    g.modals_.emplace_back(&dialog);
    g.BeginFresh(Engine::Get().time());
}

void GUI::CloseModal(Component& dialog) {
    auto& m = Cur().modals_;
    // Also sweeps out dialogs that no longer exist.
    std::erase_if(m, [&](const Ref<Component>& r) { return !r.Get() || r.Get() == &dialog; });
}

bool GUI::IsModalOpen() {
    auto& m = Cur().modals_;
    // This question changes the stack: a destroyed dialog is dropped here, so one that never
    // called CloseModal does not block the GUI for good.
    std::erase_if(m, [](const Ref<Component>& r) { return !r.Get(); });
    return !m.empty();
}

bool GUI::IsBehindModal(const Component& c) {
    if (!IsModalOpen()) return false;
    // Every dialog in the stack counts as in front, not just the topmost one.
    for (auto& m : Cur().modals_)
        if (m.Get() == &c) return false;
    return true;
}

bool GUI::WasPressTaken() { return Cur().pressTaken_ || IsModalOpen(); }

bool GUI::Button(const Rect& r, const std::string& text, const GUIStyle& style) {
    return Cur().DoButton(r, &text, nullptr, style);
}
bool GUI::Button(const Rect& r, const Texture* image, const GUIStyle& style) {
    return Cur().DoButton(r, nullptr, image, style);
}

bool GUI::DoButton(const Rect& r, const std::string* text, const Texture* image, const GUIStyle& style) {
    // The index must advance in every kind of pass, even where the button does nothing, or the ids
    // of later buttons would differ between press, release and repaint.
    ControlId id{current_, controlIndex_++, r};
    switch (event_.type) {
        case EventType::MouseDown:
            // The event is left unused, so this button neither takes the press nor marks it as
            // taken.
            if (!takesPresses()) return false;
            if (r.Contains(event_.mousePosition)) {
                active_ = id;
                // Later buttons in the pass now see Used and fall through to the default case, so
                // where buttons overlap the first one issued wins.
                event_.Use();
            }
            return false;
        case EventType::MouseUp:
            // The release belongs to the button that took the press, wherever the pointer is now.
            // It is used up either way, but only a release inside the rectangle counts as a click,
            // so sliding off cancels.
            if (active_ == id) {
                active_ = {};
                event_.Use();
                return r.Contains(event_.mousePosition);
            }
            return false;
        case EventType::Repaint: {
            bool inside = r.Contains(event_.mousePosition);
            const GUIStyleState* st = &style.normal;
            // While a press is held no button shows hover. The held button itself goes back to
            // normal when the pointer slides off it, or when its style has no active background.
            if (active_ == id && inside && style.active.background) st = &style.active;
            else if (!activeControlHeld() && inside && style.hover.background) st = &style.hover;
            DrawStyle(r, style, *st, text, image);
            controlsDrawn_.push_back({current_, r});
            return false;
        }
        default: return false;
    }
}

void GUI::Label(const Rect& r, const std::string& text, const GUIStyle& style) {
    auto& g = Cur();
    if (g.event_.type != EventType::Repaint) return;
    g.DrawStyle(r, style, style.normal, &text, nullptr);
}

void GUI::Box(const Rect& r, const std::string& text, const GUIStyle& style) { Label(r, text, style); }

void GUI::DrawTexture(const Rect& r, const Texture* tex, ScaleMode mode) {
    auto& g = Cur();
    if (g.event_.type != EventType::Repaint || !tex || !g.list_) return;
    Rect dst = r;
    Rect uv{0, 0, 1, 1};
    // The size checks keep the ratios below from dividing by zero; without them met, the texture
    // is stretched.
    if (mode != ScaleMode::StretchToFill && tex->width > 0 && tex->height > 0 && r.width > 0 && r.height > 0) {
        float ta = float(tex->width) / float(tex->height), ra = r.width / r.height;
        if (mode == ScaleMode::ScaleToFit) {
            // A 200 by 100 texture in a 100 by 100 rectangle has ratio 2 against 1: it is drawn
            // 100 by 50, moved down by 25.
            if (ta > ra) dst = {r.x, r.y + (r.height - r.width / ta) / 2, r.width, r.width / ta};
            else dst = {r.x + (r.width - r.height * ta) / 2, r.y, r.height * ta, r.height};
        } else {
            // Here the rectangle stays full and the texture is cut: the same 200 by 100 texture
            // shows its middle half, u from 0.25 to 0.75.
            if (ta > ra) uv = {(1 - ra / ta) / 2, 0, ra / ta, 1};
            else uv = {0, (1 - ta / ra) / 2, 1, ta / ra};
        }
    }
    g.list_->AddQuad(dst, tex, g.color_, uv);
}

void GUI::DrawTextureWithTexCoords(const Rect& r, const Texture* tex, const Rect& uv) {
    auto& g = Cur();
    if (g.event_.type != EventType::Repaint || !tex || !g.list_) return;
    g.list_->AddQuad(r, tex, g.color_, uv);
}

void GUI::DrawSliced(const Rect& r, const Texture* tex, const RectOffset& b, Color tint) {
    // Without borders one stretched quad is enough, and its edges are not rounded to whole pixels.
    if (!b.left && !b.right && !b.top && !b.bottom) {
        list_->AddQuad(r, tex, tint);
        return;
    }
    float tw = float(std::max(1, tex->width)), th = float(std::max(1, tex->height));
    // Borders keep their pixel size, shrunk evenly when the rectangle is too small for them.
    float sx = std::min(1.f, r.width / float(std::max(1, b.left + b.right)));
    float sy = std::min(1.f, r.height / float(std::max(1, b.top + b.bottom)));
    // One factor for both directions keeps the corners in proportion. Left and right borders of 20
    // each in a rectangle 30 wide give 0.75, so each is drawn 15 wide and nothing is left for the
    // middle.
    float s = std::min(sx, sy);
    // The pieces meet on whole pixels: where two neighbours were rounded apart, the screen
    // showed through a seam one pixel wide.
    float xs[4] = {std::round(r.x), std::round(r.x + b.left * s), std::round(r.xMax() - b.right * s), std::round(r.xMax())};
    float ys[4] = {std::round(r.y), std::round(r.y + b.top * s), std::round(r.yMax() - b.bottom * s), std::round(r.yMax())};
    // Taken from the unshrunk borders, so a shrunk border shows its whole strip of the texture at
    // a smaller size. A border of 20 in a texture 100 wide puts the cuts at 0.2 and 0.8.
    float us[4] = {0, b.left / tw, 1 - b.right / tw, 1};
    float vs[4] = {1, 1 - b.top / th, b.bottom / th, 0};  // GUI uv: v up from the bottom
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect d{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Missing borders and a middle squeezed to nothing give empty pieces, which are left
            // out.
            if (d.width <= 0 || d.height <= 0) continue;
            // vs falls as the rows go down, so a row's lower edge is vs[j + 1]. With a top border
            // of 20 in a height of 100, the first row starts at 0.8 and is 0.2 high.
            Rect uv{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
            list_->AddQuad(d, tex, tint, uv);
        }
}

void GUI::DrawStyle(const Rect& r, const GUIStyle& s, const GUIStyleState& st, const std::string* text, const Texture* image) {
    // DoButton still records its rectangle in a repaint that has no draw list.
    if (!list_) return;
    if (st.background) DrawSliced(r, st.background.get(), s.border, color_);
    Rect inner{r.x + s.padding.left, r.y + s.padding.top, r.width - s.padding.left - s.padding.right,
               r.height - s.padding.top - s.padding.bottom};
    if (image && inner.width > 0 && inner.height > 0) {
        // An image keeps its proportions inside the padding.
        float ta = image->height > 0 ? float(image->width) / float(image->height) : 1.f, ra = inner.width / inner.height;
        Rect d = ta > ra ? Rect{inner.x, inner.y + (inner.height - inner.width / ta) / 2, inner.width, inner.width / ta}
                         : Rect{inner.x + (inner.width - inner.height * ta) / 2, inner.y, inner.height * ta, inner.height};
        list_->AddQuad(d, image, color_);
    }
    if (text && !text->empty()) {
        TextStyle ts = s.TextStyleFor(st);
        // The GUI colour multiplies the text colour, so a tint with alpha 0.5 halves the text's
        // own alpha.
        ts.color = {ts.color.r * color_.r, ts.color.g * color_.g, ts.color.b * color_.b, ts.color.a * color_.a};
        // Text gets the whole rectangle and not the inner one, because ts carries the padding with
        // it.
        list_->AddText(r, *text, ts);
    }
}

// ---- skins as data -------------------------------------------------------------------

namespace {
// Borders and padding (negative padding reaches outside the rectangle) in pixels of textures no
// wider than this; sums of them must not wrap.
constexpr int kMaxSkinPixels = 4096;
bool IsSkinPixels(const Json& x) {
    // Unsigned values are compared as unsigned: the largest 64-bit one read as signed would turn
    // into -1 and pass the range check.
    return x.is_number_integer() && (x.is_number_unsigned() ? x.get<uint64_t>() <= uint64_t(kMaxSkinPixels)
                                                             : x.get<int64_t>() >= -kMaxSkinPixels && x.get<int64_t>() <= kMaxSkinPixels);
}

bool ReadOffset(RectOffset& o, const Json& j, std::string& err) {
    // A single number stands for all four sides, so 8 means 8, 8, 8, 8. A number written with a
    // fraction, even 8.0, is refused.
    if (IsSkinPixels(j)) {
        int v = j.get<int>();
        o = {v, v, v, v};
        return true;
    }
    if (j.is_array() && j.size() == 4 && std::all_of(j.begin(), j.end(), IsSkinPixels)) {
        o = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
        return true;
    }
    err = "expected [left, right, top, bottom] in whole pixels from -" + std::to_string(kMaxSkinPixels) + " to " +
          std::to_string(kMaxSkinPixels) +
          ", found " + JsonForMessage(j);
    return false;
}

bool ReadState(GUIStyleState& st, const Json& j, ReadContext& ctx, std::string& err) {
    if (!j.is_object()) {
        err = "expected an object with background and textColor";
        return false;
    }
    // Keys that are absent leave their fields as they were.
    for (auto& [k, v] : j.items()) {
        if (k == "background") {
            if (!ValueTraits<std::shared_ptr<Texture>>::Read(st.background, v, ctx, err)) return false;
        } else if (k == "textColor") {
            if (!ValueTraits<Color>::Read(st.textColor, v, ctx, err)) return false;
        } else {
            err = "unknown key '" + k + "'";
            return false;
        }
    }
    return true;
}

const std::pair<const char*, TextAnchor> kAnchors[] = {
    {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight},
};

bool ReadStyle(GUIStyle& s, const Json& j, ReadContext& ctx, std::string& err) {
    if (!j.is_object()) {
        err = "expected a style object";
        return false;
    }
    // Fields are written as they are read, so a failure can leave the style partly filled, and
    // keys not given keep the defaults of GUIStyle.
    for (auto& [k, v] : j.items()) {
        bool ok = true;
        if (k == "name") ok = ValueTraits<std::string>::Read(s.name, v, ctx, err);
        else if (k == "normal") ok = ReadState(s.normal, v, ctx, err);
        else if (k == "hover") ok = ReadState(s.hover, v, ctx, err);
        else if (k == "active") ok = ReadState(s.active, v, ctx, err);
        else if (k == "border") ok = ReadOffset(s.border, v, err);
        else if (k == "padding") ok = ReadOffset(s.padding, v, err);
        else if (k == "fontSize") {
            ok = ValueTraits<int32_t>::Read(s.fontSize, v, ctx, err);
            // 0 is allowed, since TextStyleFor turns it into 16.
            if (ok && (s.fontSize < 0 || s.fontSize > kMaxSkinPixels)) {
                ok = false;
                err = "expected a size from 0 to " + std::to_string(kMaxSkinPixels) + " pixels";
            }
        }
        else if (k == "wordWrap") ok = ValueTraits<bool>::Read(s.wordWrap, v, ctx, err);
        else if (k == "bold") ok = ValueTraits<bool>::Read(s.bold, v, ctx, err);
        else if (k == "alignment") {
            // Starts as a failure, so a value that is not a string and a name that is not in the
            // table end in the same message. Names must match in case too.
            ok = false;
            if (v.is_string())
                for (auto& [n, a] : kAnchors)
                    if (v.get<std::string>() == n) {
                        s.alignment = a;
                        ok = true;
                    }
            if (!ok) err = "expected one of the nine anchors such as \"MiddleCenter\", found " + JsonForMessage(v);
        } else {
            err = "unknown key '" + k + "'";
            ok = false;
        }
        if (!ok) {
            // Each level puts its own key in front, so a bad key inside a button's hover state
            // reads "at /button: hover: unknown key 'x'" once ReadSkin has added its part.
            err = k + ": " + err;
            return false;
        }
    }
    return true;
}
}  // namespace

bool ReadSkin(GUISkin& out, const Json& j, ReadContext& ctx, std::string& err) {
    if (!j.is_object()) {
        err = "the file must hold a JSON object";
        return false;
    }
    // Reads straight into out, so after a false return it may hold part of the skin.
    for (auto& [k, v] : j.items()) {
        if (k == "label" || k == "button" || k == "box") {
            GUIStyle& s = k == "label" ? out.label : k == "button" ? out.button : out.box;
            if (!ReadStyle(s, v, ctx, err)) {
                err = "at /" + k + ": " + err;
                return false;
            }
        } else if (k == "customStyles") {
            if (!v.is_array()) {
                err = "at /customStyles: expected an array";
                return false;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                // A new style for each entry, so that nothing carries over from the one before.
                GUIStyle s;
                if (!ReadStyle(s, v[i], ctx, err)) {
                    err = "at /customStyles/" + std::to_string(i) + ": " + err;
                    return false;
                }
                // Appends to what is there, so reading into a skin that already has custom styles
                // keeps the old ones in front, where FindStyle meets them first.
                out.customStyles.push_back(std::move(s));
            }
        } else if (k != "comment") {
            // A "comment" key is passed over whatever its value, but only at this top level;
            // inside a style it is an unknown key like any other.
            err = "at /" + k + ": unknown key '" + k + "'";
            return false;
        }
    }
    return true;
}

}  // namespace platform
