// Scene object helpers: the bounds of an object with its children.
#include "utils/SceneObjectUtils.h"

#include <algorithm>

#include "platform/Rendering.h"

namespace pairs {

using platform::Vector3;

void Bounds::Encapsulate(const Bounds& o) {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    // Merging x spans 0 to 2 and 1 to 5 gives 0 to 5, stored as centre 2.5 and size 5.
    SetMinMax({std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z)},
              {std::max(b.x, d.x), std::max(b.y, d.y), std::max(b.z, d.z)});
}

namespace {
// The sprites are the renderers of this engine: flat, at their object's depth.
bool RendererBounds(const platform::GameObject& obj, Bounds& out) {
    auto* sprite = obj.GetComponent<platform::Sprite>();
    if (!sprite) return false;
    platform::Rect r = sprite->bounds();
    float z = obj.transform.position().z;
    out.SetMinMax({r.x, r.y, z}, {r.xMax(), r.yMax(), z});
    return true;
}
}  // namespace

Bounds SceneObjectUtils::GetBoundsOfObjectWithItsChildren(const platform::GameObject& obj) {
    Bounds b{obj.transform.position(), {0, 0, 0}};
    // The result can be ignored: without a sprite, b stays the point set above.
    RendererBounds(obj, b);
    AddChildrenToBounds(b, obj);
    return b;
}

void SceneObjectUtils::AddChildrenToBounds(Bounds& bounds, const platform::GameObject& obj) {
    for (auto& child : obj.children()) {
        Bounds cb;
        // A child without a sprite adds nothing itself, but its own children are still visited.
        if (RendererBounds(*child, cb)) bounds.Encapsulate(cb);
        AddChildrenToBounds(bounds, *child);
    }
}

}  // namespace pairs
