// Movement paths and their waypoints.
#include "utils/MovementPath.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/Engine.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"

namespace platform {
// A waypoint in a described field: written as its record, read by its kind, copied deep.
template <>
struct ValueTraits<std::shared_ptr<pairs::Waypoint>> {
    static constexpr FieldKind kind = FieldKind::Value;
    // A null result is the sign of failure, and err then holds the reason.
    static bool Read(std::shared_ptr<pairs::Waypoint>& v, const Json& j, ReadContext&, std::string& err) {
        v = pairs::Waypoint::Read(j, err);
        return v != nullptr;
    }
    static Json Write(const std::shared_ptr<pairs::Waypoint>& v) { return v ? v->Write() : Json(); }
    static void Copy(std::shared_ptr<pairs::Waypoint>& d, const std::shared_ptr<pairs::Waypoint>& s, const RemapFn&) {
        // Clones instead of sharing the pointer, so that changing a waypoint in one copy does not
        // change the other.
        d = s ? s->Clone() : nullptr;
    }
};
}  // namespace platform

namespace pairs {

using platform::Vector3;

namespace {
struct Quat {
    double x, y, z, w;
};
// Euler angles in degrees, turned about z, then x, then y.
Quat FromEuler(Vector3 e) {
    // Pi / 360 converts degrees to radians and halves them in one step, as a quaternion uses half
    // the angle: 90 degrees become pi / 4.
    const double d = 3.14159265358979323846 / 360.0;  // half angle in radians
    double cx = std::cos(e.x * d), sx = std::sin(e.x * d), cy = std::cos(e.y * d), sy = std::sin(e.y * d);
    double cz = std::cos(e.z * d), sz = std::sin(e.z * d);
    return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz, cx * cy * cz + sx * sy * sz};
}
float DistanceSq(Vector3 a, Vector3 b) {
    Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
// The shifts make the order of the components count. Without them, equal x and y would cancel each
// other out in the XOR.
size_t Hash(Vector3 v) {
    std::hash<float> h;
    return h(v.x) ^ (h(v.y) << 2) ^ (h(v.z) >> 2);
}
// Of the rotation itself, not of its angles: 45 and 405 degrees are one rotation, and so are
// a unit quaternion and its negation. Hashed on a grid well inside what Equals calls equal.
size_t HashRotation(Vector3 euler) {
    Quat q = FromEuler(euler);
    // The first component that is not practically zero decides the sign, which brings q and -q to
    // one form. About z, 45 degrees gives w = 0.9239 and z = 0.3827, and 405 degrees gives the
    // same two negated; after the sign both land in cells 9239 and 3827.
    double sign = 1;
    for (double c : {q.w, q.x, q.y, q.z})
        if (std::fabs(c) > 1e-9) {
            sign = c < 0 ? -1 : 1;
            break;
        }
    std::hash<long long> h;
    auto cell = [&](double c) { return h(std::llround(c * sign * 1e4)); };
    return cell(q.x) ^ (cell(q.y) << 1) ^ (cell(q.z) << 2) ^ (cell(q.w) << 3);
}
// Only builds the exception; the caller throws it.
std::out_of_range IndexError(int index, size_t count) {
    return std::out_of_range("waypoint index " + std::to_string(index) + " is outside the path's " + std::to_string(count) +
                             " waypoints");
}
}  // namespace

// The limits are on squared distances, so 1e-10 means points closer than 1e-5. The absolute value
// of the dot product is taken because a quaternion and its negation are the same rotation; the
// limit lets through rotations about 0.16 degrees apart.
bool Waypoint::Equals(const Waypoint* other) const {
    if (!other) return false;
    Quat a = FromEuler(localRotation), b = FromEuler(other->localRotation);
    double dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return DistanceSq(position, other->position) < 1e-10f && DistanceSq(localScale, other->localScale) < 1e-10f &&
           std::fabs(dot) > 1 - 1e-6;
}

size_t Waypoint::GetHashCode() const { return Hash(position) ^ Hash(localScale) ^ HashRotation(localRotation); }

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

// The pose is taken before the sprite is looked up. Without a sprite the waypoint therefore has
// the new pose but keeps its former sprite scale and flips.
void SpriteWaypoint::PopulateFrom(const platform::Transform& t) {
    Waypoint::PopulateFrom(t);
    auto* sprite = t.gameObject().GetComponent<platform::Sprite>();
    if (!sprite) {
        platform::Log::Error("SpriteWaypoint can be populated only from a game object with flatSprite");
        return;
    }
    spriteScale = sprite->scale;
    isVFlip = sprite->flipY;
    isHFlip = sprite->flipX;
}

// Here too the pose goes first, so an object without a sprite is still moved, scaled and turned.
void SpriteWaypoint::CopyTo(platform::Transform& t) const {
    Waypoint::CopyTo(t);
    auto* sprite = t.gameObject().GetComponent<platform::Sprite>();
    if (!sprite) {
        platform::Log::Error("SpriteWaypoint can copy only into a game object with flatSprite");
        return;
    }
    sprite->scale = spriteScale;
    sprite->flipY = isVFlip;
    sprite->flipX = isHFlip;
}

namespace {
using platform::Json;
// Writes to out only after all three numbers have been read, so a fault leaves the old vector. The
// key is put in front of the message to show which vector was wrong.
bool ReadVector(const Json& j, const char* key, Vector3& out, std::string& err) {
    if (!j.contains(key)) {
        err = std::string("a waypoint without ") + key;
        return false;
    }
    float f[3];
    if (!platform::ReadFloats(j[key], f, 3, "a vector [x, y, z]", err)) {
        err = std::string(key) + ": " + err;
        return false;
    }
    out = {f[0], f[1], f[2]};
    return true;
}
Json WriteVector(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
}  // namespace

// Stops at the first vector that fails, so err names that one. Vectors read before it are already
// stored, which does no harm in Read, as it drops the whole object on failure.
bool Waypoint::ReadPose(const Json& j, std::string& err) {
    return ReadVector(j, "position", position, err) && ReadVector(j, "localScale", localScale, err) &&
           ReadVector(j, "localRotation", localRotation, err);
}

// Writes no "kind"; Read takes a record without one as a plain Waypoint.
Json Waypoint::Write() const {
    return {{"position", WriteVector(position)}, {"localScale", WriteVector(localScale)},
            {"localRotation", WriteVector(localRotation)}};
}

// Extends the base record. The "kind" entry is what makes Read build a SpriteWaypoint again, so
// the text here and the one compared there must stay the same.
Json SpriteWaypoint::Write() const {
    Json j = Waypoint::Write();
    j["kind"] = "SpriteWaypoint";
    j["spriteScale"] = WriteVector(spriteScale);
    j["isVFlip"] = isVFlip;
    j["isHFlip"] = isHFlip;
    return j;
}

std::shared_ptr<Waypoint> Waypoint::Read(const Json& j, std::string& err) {
    if (!j.is_object()) {
        err = "expected a waypoint {\"position\": ..., \"localScale\": ..., \"localRotation\": ...}, found " +
              platform::JsonForMessage(j);
        return nullptr;
    }
    // A missing kind, or one that is not a string, counts as "Waypoint".
    const std::string kind = j.contains("kind") && j["kind"].is_string() ? j["kind"].get<std::string>() : "Waypoint";
    if (kind == "SpriteWaypoint") {
        std::shared_ptr<SpriteWaypoint> w(new SpriteWaypoint());
        if (!w->ReadPose(j, err) || !ReadVector(j, "spriteScale", w->spriteScale, err)) return nullptr;
        // Unlike the vectors, the two flags may be absent and then keep the value the new object
        // started with. A flag that is present must be a boolean; a number such as 1 is refused.
        for (auto [key, flag] : {std::pair{"isVFlip", &w->isVFlip}, std::pair{"isHFlip", &w->isHFlip}}) {
            if (!j.contains(key)) continue;
            if (!j[key].is_boolean()) {
                err = std::string(key) + ": expected true or false, found " + platform::JsonForMessage(j[key]);
                return nullptr;
            }
            *flag = j[key].get<bool>();
        }
        return w;
    }
    // An unknown kind is an error rather than being read as a plain waypoint, which would silently
    // drop its extra entries.
    if (kind != "Waypoint") {
        err = "a waypoint of the unknown kind '" + kind + "'";
        return nullptr;
    }
    std::shared_ptr<Waypoint> w(new Waypoint(Blank{}));
    if (!w->ReadPose(j, err)) return nullptr;
    return w;
}

void MovementPath::Describe(platform::TypeBuilder<MovementPath>& t) {
    t.Base<platform::Component>();
    // The list's elements are read, written and copied through the ValueTraits at the top.
    t.ProtectedField("waypoints", &MovementPath::waypoints, platform::SerializeField);
}
PLATFORM_REGISTER_COMPONENT(MovementPath);

// Adds no field of its own: sprite waypoints sit in the inherited list and are told apart in the
// saved data by their "kind".
void SpriteMovementPath::Describe(platform::TypeBuilder<SpriteMovementPath>& t) { t.Base<MovementPath>(); }
PLATFORM_REGISTER_COMPONENT(SpriteMovementPath);

// The field may hold no list at all, and items() is used only after this has given it one. A list
// that is already there is left alone.
void MovementPath::Init() {
    if (!waypoints.HasValue()) waypoints.Assign({});
}

// Returns the field's own vector, not a copy, so additions and removals through it change the
// path.
std::vector<std::shared_ptr<Waypoint>>& MovementPath::List() {
    Init();
    return waypoints.items();
}

void MovementPath::AddWaypointFromCurrentTransform() { List().push_back(std::make_shared<Waypoint>(transform())); }

void SpriteMovementPath::AddWaypointFromCurrentTransform() {
    MovementPath::Init();
    waypoints.items().push_back(std::make_shared<SpriteWaypoint>(transform()));
}

const Waypoint& MovementPath::GetRandomWaypoint() {
    auto& list = List();
    // Checked before the draw, because an empty list has no index to draw from.
    if (list.empty()) throw IndexError(0, 0);
    return *list[size_t(platform::engine().RandomRange(0, int(list.size())))];
}

int MovementPath::GetNumWaypoints() { return int(List().size()); }

// The reference is to an object the path's list holds, so do not keep it past a DeleteWaypoint of
// that entry.
const Waypoint& MovementPath::GetWaypoint(int i) {
    auto& list = List();
    if (i < 0 || size_t(i) >= list.size()) throw IndexError(i, list.size());
    return *list[size_t(i)];
}

// GetWaypoint checks the index first, so a bad one throws before the transform is touched.
void MovementPath::TeleportToWaypoint(int i) { GetWaypoint(i).CopyTo(transform()); }

// Later waypoints move down by one: after deleting index 1 of four, the former 2 is found at 1. To
// delete several by index, start with the highest.
void MovementPath::DeleteWaypoint(int i) {
    auto& list = List();
    if (i < 0 || size_t(i) >= list.size()) throw IndexError(i, list.size());
    list.erase(list.begin() + i);
}

}  // namespace pairs
