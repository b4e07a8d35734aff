/*
 * Records poses of the component's own transform and puts them back on request. Access from the
 * base class goes through List(), which creates the list on first use, so callers need not run
 * Init() first. The sprite path changes only which kind of waypoint is recorded; a later teleport
 * reaches the sprite's size and flips through the virtual CopyTo.
 */
#include "utils/MovementPath.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Rendering.h"

namespace pairs {

using platform::Vector3;

namespace {
struct Quat {
    double x, y, z, w;
};
// Euler angles in degrees, turned about z, then x, then y.
Quat FromEuler(Vector3 e) {
    const double d = 3.14159265358979323846 / 360.0;  // half angle in radians
    double cx = std::cos(e.x * d), sx = std::sin(e.x * d), cy = std::cos(e.y * d), sy = std::sin(e.y * d);
    double cz = std::cos(e.z * d), sz = std::sin(e.z * d);
    // Example: (0, 90, 0) gives a half angle of pi/4, so y and w are 0.7071 while x and z are 0.
    return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz, cx * cy * cz + sx * sy * sz};
}
float DistanceSq(Vector3 a, Vector3 b) {
    Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
size_t Hash(Vector3 v) {
    std::hash<float> h;
    return h(v.x) ^ (h(v.y) << 2) ^ (h(v.z) >> 2);
}
std::out_of_range IndexError(int index, size_t count) {
    return std::out_of_range("waypoint index " + std::to_string(index) + " is outside the path's " + std::to_string(count) +
                             " waypoints");
}
}  // namespace

bool Waypoint::Equals(const Waypoint* other) const {
    if (!other) return false;
    Quat a = FromEuler(localRotation), b = FromEuler(other->localRotation);
    double dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // The limit of 1e-10 is squared, so points may lie 1e-5 apart. Turns of 0 and 360 degrees
    // about y give w = 1 and w = -1; their dot product is -1, which fabs turns into a match.
    return DistanceSq(position, other->position) < 1e-10f && DistanceSq(localScale, other->localScale) < 1e-10f &&
           std::fabs(dot) > 1 - 1e-6;
}

size_t Waypoint::GetHashCode() const { return Hash(position) ^ Hash(localScale) ^ Hash(localRotation); }

void Waypoint::PopulateFrom(const platform::Transform& t) {
    position = t.position();
    localScale = t.localScale;
    localRotation = t.localRotation;
}

void Waypoint::CopyTo(platform::Transform& t) const {
    t.SetPosition(position);
    t.localScale = localScale;
    t.localRotation = localRotation;
}

void SpriteWaypoint::PopulateFrom(const platform::Transform& t) {
    Waypoint::PopulateFrom(t);
    auto* sprite = t.gameObject().GetComponent<platform::Sprite>();
    if (!sprite) {
        platform::Log::Error("SpriteWaypoint can be populated only from a game object with flatSprite");
        // The pose is already stored here; the sprite fields keep what they held, which is their
        // defaults during construction.
        return;
    }
    // The z of 1 is a filler: CopyTo reads back only x and y.
    spriteScale = {sprite->size.x, sprite->size.y, 1};
    isVFlip = sprite->flipY;
    isHFlip = sprite->flipX;
}

void SpriteWaypoint::CopyTo(platform::Transform& t) const {
    Waypoint::CopyTo(t);
    auto* sprite = t.gameObject().GetComponent<platform::Sprite>();
    if (!sprite) {
        platform::Log::Error("SpriteWaypoint can copy only into a game object with flatSprite");
        return;
    }
    sprite->size = {spriteScale.x, spriteScale.y};
    sprite->flipY = isVFlip;
    sprite->flipX = isHFlip;
}

void MovementPath::Describe(platform::TypeBuilder<MovementPath>& t) { t.Base<platform::Component>(); }
PLATFORM_REGISTER_COMPONENT(MovementPath);

void SpriteMovementPath::Describe(platform::TypeBuilder<SpriteMovementPath>& t) { t.Base<MovementPath>(); }
PLATFORM_REGISTER_COMPONENT(SpriteMovementPath);

void MovementPath::Init() {
    // Existing waypoints are kept, so repeated calls are harmless.
    if (!waypoints) waypoints.emplace();
}

std::vector<std::shared_ptr<Waypoint>>& MovementPath::List() {
    Init();
    return *waypoints;
}

void MovementPath::AddWaypointFromCurrentTransform() { List().push_back(std::make_shared<Waypoint>(transform())); }

void SpriteMovementPath::AddWaypointFromCurrentTransform() {
    // List() is private to the base, so the optional has to be filled here before it is
    // dereferenced.
    MovementPath::Init();
    waypoints->push_back(std::make_shared<SpriteWaypoint>(transform()));
}

const Waypoint& MovementPath::GetRandomWaypoint() {
    auto& list = List();
    if (list.empty()) throw IndexError(0, 0);
    // Relies on RandomRange leaving out its upper bound, since size() itself would index past the
    // end.
    return *list[size_t(platform::engine().RandomRange(0, int(list.size())))];
}

int MovementPath::GetNumWaypoints() { return int(List().size()); }

const Waypoint& MovementPath::GetWaypoint(int i) {
    auto& list = List();
    if (i < 0 || size_t(i) >= list.size()) throw IndexError(i, list.size());
    // The reference is to the object behind the shared_ptr, so it outlasts growth of the list but
    // may end when that waypoint is deleted.
    return *list[size_t(i)];
}

void MovementPath::TeleportToWaypoint(int i) { GetWaypoint(i).CopyTo(transform()); }

void MovementPath::DeleteWaypoint(int i) {
    auto& list = List();
    if (i < 0 || size_t(i) >= list.size()) throw IndexError(i, list.size());
    // Later waypoints move down by one: after deleting index 1 of A, B, C, index 1 is C.
    list.erase(list.begin() + i);
}

}  // namespace pairs
