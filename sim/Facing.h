#pragma once
// Which way an entity faces: its axes in the world from its "Rot", and the "Rot" that makes it
// look at a point. "Rot" (x, y, z) turns an entity about Z first, then about the world's Y, then
// about the world's X (Rx * Ry * Rz, as TransformComponent::GetModelMatrix builds it); an entity
// looks along its -Z axis, as a camera does.

#include <optional>

#include <glm/glm.hpp>

namespace Lmf {

// The turn of rotation (degrees about X, Y, Z): its columns are the entity's right (+X),
// up (+Y) and back (+Z) in the world.
glm::mat3 RotationOf(const glm::vec3& rotationDegrees);

// The entity's -Z axis in the world, the way it looks: RotationOf's third column, negated,
// without the Z angle's part.
glm::vec3 ForwardOf(const glm::vec3& rotationDegrees);

// The angles in degrees of a turn (orthonormal, without mirroring), each in -180 to 180 and the
// Y angle in -90 to 90. Where Y is +-90 degrees, Z is 0.
glm::vec3 AnglesOf(const glm::mat3& turn);

// The rotation that points the entity's -Z from `from` at `to` with its +Y as near to `up` as can
// be and its +X square to `up` (never rolled). Looking straight along `up`, the entity's up goes
// where it looked before (`current`'s forward), or where its up was when it looked that way
// already. None when `to` is `from` or `up` is zero.
std::optional<glm::vec3> LookAtRotation(const glm::vec3& from, const glm::vec3& to, const glm::vec3& up,
                                        const glm::vec3& currentDegrees);

} // namespace Lmf
