#include "sim/Facing.h"

#include <algorithm>
#include <cmath>

#include "scene/Components.h"

namespace Lmf {

namespace {

constexpr float kParallel = 1e-6f; // squared length of a cross product of unit vectors

} // namespace

glm::mat3 RotationOf(const glm::vec3& rotationDegrees)
{
    // Rx(a) * Ry(b) * Rz(c) written out: a few products instead of three 4x4 ones.
    const glm::vec3 radians = rotationDegrees * kDegreesToRadians;
    const float sa = std::sin(radians.x), ca = std::cos(radians.x);
    const float sb = std::sin(radians.y), cb = std::cos(radians.y);
    const float sc = std::sin(radians.z), cc = std::cos(radians.z);
    return glm::mat3(glm::vec3(cb * cc, ca * sc + sa * sb * cc, sa * sc - ca * sb * cc),
                     glm::vec3(-cb * sc, ca * cc - sa * sb * sc, sa * cc + ca * sb * sc),
                     glm::vec3(sb, -sa * cb, ca * cb));
}

glm::vec3 ForwardOf(const glm::vec3& rotationDegrees)
{
    const float a = rotationDegrees.x * kDegreesToRadians;
    const float b = rotationDegrees.y * kDegreesToRadians;
    const float cb = std::cos(b);
    return glm::vec3(-std::sin(b), std::sin(a) * cb, -std::cos(a) * cb);
}

glm::vec3 AnglesOf(const glm::mat3& turn)
{
    // Rx(a) Ry(b) Rz(c) has, in row r and column c (glm: turn[c][r]): r0c2 = sin b,
    // r1c2 = -sin a cos b, r2c2 = cos a cos b, r0c0 = cos b cos c, r0c1 = -cos b sin c.
    const float sinB = std::clamp(turn[2][0], -1.0f, 1.0f);
    const float b = std::asin(sinB);
    float a = 0.0f;
    float c = 0.0f;
    if (std::abs(sinB) < 0.99999f) {
        a = std::atan2(-turn[2][1], turn[2][2]);
        c = std::atan2(-turn[1][0], turn[0][0]);
    } else {
        // Gimbal lock: only a +- c is known; with c = 0, r2c1 = sin a and r1c1 = cos a.
        a = std::atan2(turn[1][2], turn[1][1]);
    }
    return glm::vec3(a, b, c) / kDegreesToRadians;
}

std::optional<glm::vec3> LookAtRotation(const glm::vec3& from, const glm::vec3& to, const glm::vec3& up,
                                        const glm::vec3& currentDegrees)
{
    const glm::vec3 toward = to - from;
    if (glm::dot(toward, toward) <= 0.0f || glm::dot(up, up) <= 0.0f)
        return std::nullopt;
    const glm::vec3 forward = glm::normalize(toward);
    glm::vec3 right = glm::cross(forward, up == glm::vec3(0.0f, 1.0f, 0.0f) ? up : glm::normalize(up));
    if (glm::dot(right, right) < kParallel) {
        const glm::mat3 current = RotationOf(currentDegrees);
        right = glm::cross(forward, -current[2]); // the way it looked becomes its up
        if (glm::dot(right, right) < kParallel)
            right = glm::cross(forward, current[1]);
    }
    right = glm::normalize(right);
    const glm::vec3 trueUp = glm::cross(right, forward);
    return AnglesOf(glm::mat3(right, trueUp, -forward));
}

} // namespace Lmf
