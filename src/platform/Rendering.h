#pragma once
// Cameras, renderers, sprites and colliders.
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Resources.h"

namespace platform {

struct DrawList;

// How one camera maps the world onto a screen of a given size: the only place where world
// and screen positions are converted. Screen points are pixels from the bottom-left, y up;
// GUI points (the draw list's and the GUI's) are pixels from the top-left, y down.
struct CameraProjection {
    Vector2 screen;
    Vector3 eye;              // the camera's world position
    float pixelsPerUnit = 1;  // the screen's height over the height of the view

    Vector3 WorldToScreen(Vector3 w) const {
        return {(w.x - eye.x) * pixelsPerUnit + screen.x / 2, (w.y - eye.y) * pixelsPerUnit + screen.y / 2, w.z - eye.z};
    }
    Vector3 ScreenToWorld(Vector3 s) const {
        return {eye.x + (s.x - screen.x / 2) / pixelsPerUnit, eye.y + (s.y - screen.y / 2) / pixelsPerUnit, eye.z + s.z};
    }
    Vector2 WorldToGui(Vector3 w) const {
        return {(w.x - eye.x) * pixelsPerUnit + screen.x / 2, screen.y / 2 - (w.y - eye.y) * pixelsPerUnit};
    }
    Vector3 GuiToWorld(Vector2 g, float z) const {
        return {eye.x + (g.x - screen.x / 2) / pixelsPerUnit, eye.y + (screen.y / 2 - g.y) / pixelsPerUnit, z};
    }
};

// Orthographic camera looking along +z.
class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";
    static void Describe(TypeBuilder<Camera>& t);

    float orthographicSize = 1;  // half the height of the view in world units
    Color backgroundColor{0.55f, 0.78f, 0.95f, 1};

    static Camera* main();
    float aspect() const;
    // On the engine's screen as it is now.
    CameraProjection Projection() const;
    // Screen pixels from the bottom-left, y up.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Ray ScreenPointToRay(Vector3 screen) const;
};

// One picture of a sprite collection: where its corners sit in the sprite's own space and
// where it lies in its atlas. Corners and atlas points are in the same order: 0 bottom-left,
// 1 bottom-right, 2 top-left, 3 top-right. Atlas v runs up from the bottom of the image.
struct SpriteDefinition {
    static constexpr std::string_view kTypeName = "SpriteDefinition";
    static void Describe(TypeBuilder<SpriteDefinition>& t);

    std::string name;
    Array<Vector3> positions;
    Array<Vector2> uvs;
    std::shared_ptr<Texture> material;
    // Stored turned by a quarter in the atlas: the picture's x runs along the atlas v axis.
    bool flipped = false;
};

// A set of sprite pictures sharing a way of blending; kept on a template and shared by sprites.
class SpriteCollection : public Component {
public:
    static constexpr std::string_view kTypeName = "SpriteCollection";
    static void Describe(TypeBuilder<SpriteCollection>& t);

    Array<SpriteDefinition> spriteDefinitions;
    // The atlas colours are multiplied by their alpha; vertex colours follow suit.
    bool premultipliedAlpha = false;

    int count() const { return spriteDefinitions.Length(); }
    // Four corners at (±w/2, ±h/2) with the whole texture.
    static SpriteDefinition MakeQuad(std::shared_ptr<Texture> tex, Vector2 size, bool flipped = false);
};

// Triangles with per-vertex texture coordinates and colours, in the owner's own space.
class Mesh {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;  // v up from the bottom of the image
    std::vector<Color> colors;
    std::vector<int> triangles;
    Bounds bounds;

    void Clear();
    void RecalculateBounds();
};

// Holds the mesh an object draws.
class MeshHolder : public Component {
public:
    static constexpr std::string_view kTypeName = "MeshHolder";
    static void Describe(TypeBuilder<MeshHolder>& t);
    std::shared_ptr<Mesh> mesh;
};

// Draws the mesh of the holder on its object with a texture, through the backend's geometry.
class MeshRenderer : public Component {
public:
    static constexpr std::string_view kTypeName = "MeshRenderer";
    static void Describe(TypeBuilder<MeshRenderer>& t);
    std::shared_ptr<Texture> sharedMaterial;
    int32_t sortingOrder = 0;
};

// A sprite of the sprite toolkit. Without a collection it is a textured rectangle of `size`
// world units; with one it shows picture `spriteId` of the collection, its corners scaled by
// `scale`. Classes that build their own mesh override the refresh hooks.
class Sprite : public Component {
public:
    static constexpr std::string_view kTypeName = "Sprite";
    static void Describe(TypeBuilder<Sprite>& t);

    std::shared_ptr<Texture> texture;
    Vector2 size{1, 1};
    Color color{1, 1, 1, 1};
    bool flipX = false, flipY = false;
    int32_t sortingOrder = 0;  // among sprites at the same depth
    Ref<SpriteCollection> collection;
    int32_t spriteId = 0;
    Vector3 scale{1, 1, 1};

    // World-space rectangle (x, y = bottom-left corner) with the object's scale applied.
    Rect bounds() const;
    // The box of the sprite in its object's own space.
    Bounds localBounds() const;
    // The current picture of the collection, or null.
    const SpriteDefinition* CurrentDefinition() const;
    bool premultipliedAlpha() const { return collection && collection->premultipliedAlpha; }

    // Changing what the sprite shows refreshes it through the hooks.
    void SetColor(Color c);
    void SetScale(Vector3 s);
    void SetSpriteId(int32_t id);

    // Refresh hooks, in slot order. A plain sprite is drawn straight from its fields.
    virtual void UpdateMaterial() {}
    virtual void UpdateColors() {}
    virtual void UpdateVertices() {}
    virtual void UpdateGeometry() {}
    virtual int GetCurrentVertexCount() const { return 4; }
    virtual void Build() {}
    // True where the sprite draws through the mesh holder on its object instead.
    virtual bool drawsThroughMesh() const { return false; }
};

class BoxCollider : public Component {
public:
    static constexpr std::string_view kTypeName = "BoxCollider";
    static void Describe(TypeBuilder<BoxCollider>& t);

    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 0};
    Vector3 worldCenter() const;
    Vector3 worldSize() const;
};

// Appends the world's sprites and meshes among `components` to `out` as quads, far first
// (equal depth: by sorting order, then in the order given).
void DrawWorld(const std::vector<Component*>& components, const CameraProjection& view, DrawList& out);

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vector3 point;
    float distance = 0;
};

struct Physics {
    // Nearest hit along the ray among active colliders.
    static bool Raycast(const Ray& ray, RaycastHit& hit);
};

}  // namespace platform
