#pragma once
// The immediate-mode GUI. Components draw and take presses in OnGUI, which the engine
// calls once per pointer or key event of the frame (front to back by depth) and once to
// repaint (back to front). Rectangles are pixels from the top-left, y down.
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/DrawList.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Type.h"

namespace platform {

class Component;

struct GUIStyleState {
    std::shared_ptr<Texture> background;
    Color textColor{0, 0, 0, 1};
    bool operator==(const GUIStyleState&) const = default;
};

class GUIStyle {
public:
    std::string name;
    GUIStyleState normal, hover, active;
    RectOffset border;   // 9-slice borders of the backgrounds, in texture pixels
    RectOffset padding;  // text inside the rectangle
    int fontSize = 0;    // 0: the backend's default of 16
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool bold = false;

    TextStyle TextStyleFor(const GUIStyleState& state) const;
    // Height of text laid out at this width, padding included.
    float CalcHeight(const std::string& text, float width) const;
    // Size of text on one line, padding included.
    Vector2 CalcSize(const std::string& text) const;
};

class GUISkin {
public:
    std::string path;
    GUIStyle label, button, box;
    std::vector<GUIStyle> customStyles;
    const GUIStyle* FindStyle(std::string_view name) const;
};

enum class EventType { Repaint, MouseDown, MouseUp, KeyDown, Used, Ignore };

struct GUIEvent {
    EventType type = EventType::Repaint;
    Vector2 mousePosition;  // GUI pixels
    KeyCode key = KeyCode::None;
    void Use() { type = EventType::Used; }
};

enum class ScaleMode { StretchToFill, ScaleToFit, ScaleAndCrop };

class GUI {
public:
    // Static front for component code; the state lives in the engine.
    // GUI drawn at this depth or further back lies behind the world's sprites: backgrounds.
    static constexpr int kBehindWorldDepth = 100;
    static int depth();
    static void SetDepth(int d);
    static std::shared_ptr<GUISkin> skin();
    static void SetSkin(std::shared_ptr<GUISkin> s);
    static Color color();
    static void SetColor(Color c);
    static GUIEvent& currentEvent();

    static bool Button(const Rect& r, const std::string& text, const GUIStyle& style);
    static bool Button(const Rect& r, const Texture* image, const GUIStyle& style);
    static void Label(const Rect& r, const std::string& text, const GUIStyle& style);
    static void Box(const Rect& r, const std::string& text, const GUIStyle& style);
    static void DrawTexture(const Rect& r, const Texture* tex, ScaleMode mode = ScaleMode::StretchToFill);
    static void DrawTextureWithTexCoords(const Rect& r, const Texture* tex, const Rect& uv);

    // The modal layer. A component that opens as a modal dialog swallows every press that the
    // controls behind it (later in the front-to-back pass) would get, until it closes. The
    // dialogs form a stack; a dialog that goes away is taken off it on its own.
    static void OpenModal(Component& dialog);
    static void CloseModal(Component& dialog);
    static bool IsModalOpen();
    // Who takes this frame's presses and keys: while a modal dialog is up, only the dialogs.
    // The engine gives every other component OnGUIBehindModal in place of OnGUI.
    static bool IsBehindModal(const Component& c);
    // The one question for everything behind the GUI: did the GUI take this frame's press or
    // release? True when a control or a modal dialog used it, and while a modal dialog is up.
    static bool WasPressTaken();
    // A press that began before a scene came in, or before a modal dialog opened, or in their
    // first moments, presses nothing: a child tapping on at a button's place must not press
    // whatever the next screen or dialog puts there.
    static constexpr double kFreshSeconds = 0.3;

    // Engine side.
    void BeginFrame() { pressTaken_ = false; }
    void BeginPass(GUIEvent e, DrawList* list);
    void BeginComponent(Component* c);
    int EndComponent();
    void EndInputPass(const GUIEvent& e);
    void CancelPress();
    // A new scene or dialog has come in at game time `now`: the press that is down ends, and
    // presses take no control until kFreshSeconds later.
    void BeginFresh(double now);
    // False in those first moments.
    bool takesPresses() const;
    bool activeControlHeld() const { return active_.owner != nullptr; }

    // The buttons drawn by the last repaint pass, in drawing order, with the component that
    // drew each: what a player can press on the screen (for layout checks).
    struct DrawnControl {
        const Component* owner = nullptr;
        Rect rect;
    };
    const std::vector<DrawnControl>& controlsDrawn() const { return controlsDrawn_; }

private:
    struct ControlId {
        const Component* owner = nullptr;
        int index = 0;
        Rect rect;
        bool operator==(const ControlId&) const = default;
    };
    bool DoButton(const Rect& r, const std::string* text, const Texture* image, const GUIStyle& style);
    void DrawStyle(const Rect& r, const GUIStyle& s, const GUIStyleState& st, const std::string* text, const Texture* image);
    void DrawSliced(const Rect& r, const Texture* tex, const RectOffset& border, Color tint);
    static GUI& Cur();

    GUIEvent event_;
    DrawList* list_ = nullptr;
    Component* current_ = nullptr;
    int controlIndex_ = 0;
    int depth_ = 0;
    Color color_{1, 1, 1, 1};
    std::shared_ptr<GUISkin> skin_;
    ControlId active_;  // the control that took the press that is still down
    std::vector<Ref<Component>> modals_;  // bottom first
    bool pressTaken_ = false;
    double freshUntil_ = -1;
    std::vector<DrawnControl> controlsDrawn_;
};

// Skins are data: assets/skins/NAME.json. Reads one; false and a message on failure.
bool ReadSkin(GUISkin& out, const Json& j, ReadContext& ctx, std::string& err);

}  // namespace platform
