#pragma once
// Movement paths made of recorded poses.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Array.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace pairs {

// A recorded pose: world position, and scale and rotation relative to the parent (so is it
// applied, too).
class Waypoint {
public:
    explicit Waypoint(const platform::Transform& transform) { Waypoint::PopulateFrom(transform); }
    virtual ~Waypoint() = default;

    platform::Vector3 position;
    platform::Vector3 localScale{1, 1, 1};
    platform::Vector3 localRotation;  // Euler angles in degrees, as the transform keeps them

    // Same pose: positions and scales within a squared distance of 1e-10, rotations whose
    // unit quaternions have a dot product above 1 - 1e-6 (either sign: a turn by 360 degrees
    // is the same pose). Sprite settings are not compared.
    virtual bool Equals(const Waypoint* other) const;
    virtual size_t GetHashCode() const;
    virtual void PopulateFrom(const platform::Transform& transform);
    virtual void CopyTo(platform::Transform& transform) const;

    // A copy of the same kind.
    virtual std::shared_ptr<Waypoint> Clone() const { return std::make_shared<Waypoint>(*this); }
    // As scene files keep it: {"position", "localScale", "localRotation"}, and a "kind" with the
    // sprite fields for a sprite waypoint. Reading gives none, with err, for what is not one.
    virtual platform::Json Write() const;
    static std::shared_ptr<Waypoint> Read(const platform::Json& j, std::string& err);

protected:
    struct Blank {};
    explicit Waypoint(Blank) {}
    bool ReadPose(const platform::Json& j, std::string& err);
};

// A pose that also keeps its sprite's size and mirroring.
class SpriteWaypoint : public Waypoint {
public:
    explicit SpriteWaypoint(const platform::Transform& transform) : Waypoint(Blank{}) { SpriteWaypoint::PopulateFrom(transform); }

    platform::Vector3 spriteScale{1, 1, 1};  // the sprite's size in x and y
    bool isVFlip = false;
    bool isHFlip = false;

    void PopulateFrom(const platform::Transform& transform) override;
    void CopyTo(platform::Transform& transform) const override;
    std::shared_ptr<Waypoint> Clone() const override { return std::make_shared<SpriteWaypoint>(*this); }
    platform::Json Write() const override;

private:
    friend class Waypoint;
    SpriteWaypoint() : Waypoint(Blank{}) {}
};

// The poses recorded for its own object, to put it back into any of them.
class MovementPath : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "MovementPath";
    static void Describe(platform::TypeBuilder<MovementPath>& t);

    virtual void AddWaypointFromCurrentTransform();
    // The index functions throw std::out_of_range outside the list (an empty one included).
    const Waypoint& GetRandomWaypoint();
    int GetNumWaypoints();
    void TeleportToWaypoint(int waypointIndex);
    void DeleteWaypoint(int waypointIndex);
    const Waypoint& GetWaypoint(int waypointIndex);
    void Init();

protected:
    // Kept with the scene and in copies; a list no file gave is made empty on first use.
    platform::Array<std::shared_ptr<Waypoint>> waypoints = platform::Array<std::shared_ptr<Waypoint>>::Nothing();

private:
    std::vector<std::shared_ptr<Waypoint>>& List();
};

class SpriteMovementPath : public MovementPath {
public:
    static constexpr std::string_view kTypeName = "SpriteMovementPath";
    static void Describe(platform::TypeBuilder<SpriteMovementPath>& t);

    void AddWaypointFromCurrentTransform() override;
};

}  // namespace pairs
