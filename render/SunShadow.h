#pragma once
// The sun's shadow maps: the depth of every caster as the sun sees it, over the part of the world
// the camera sees up to kSunShadowReach away, which the main program compares against to leave
// the sun out where something stands between. One map over the whole reach would make near
// shadows blurred, so the view is cut into cascades by distance, each with a map of its own: the
// nearest covers little ground with fine texels. Built on first use, so a scene without shadows
// pays nothing.

#include <array>
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "model/GlHandle.h"
#include "render/CameraMatrices.h"
#include "render/PoseUniforms.h"

namespace Lmf {

inline constexpr int kSunShadowMapSize = 1024;
inline constexpr int kSunShadowCascades = 3;
// Where each cascade ends, in distance from the camera's near plane; the last is how far
// shadows are drawn at all. The main shader reads the same count.
inline constexpr std::array<float, kSunShadowCascades> kSunShadowCascadeEnds = {6.0f, 16.0f, 40.0f};
inline constexpr float kSunShadowReach = kSunShadowCascadeEnds.back();
// How far towards the sun beyond the seen part of the world a caster still casts into it.
inline constexpr float kSunShadowCasterReach = 60.0f;

// Where one map looks from: an orthographic view along the sun around the sphere that holds the
// camera's view from `from` to `to` past its near plane, moved in whole texels so the map's
// texels stay put on the ground while the camera moves (the edges do not crawl).
struct SunShadowView {
    glm::mat4 viewProjection{1.0f};
    float texelSize = 0.0f; // one texel's width in world units
};
SunShadowView FitSunShadow(const CameraMatrices& camera, glm::vec3 sunDir, float from, float to,
                           int mapSize = kSunShadowMapSize);
using SunShadowCascades = std::array<SunShadowView, kSunShadowCascades>;
SunShadowCascades FitSunShadowCascades(const CameraMatrices& camera, glm::vec3 sunDir);

class SunShadowMap {
public:
    // Remembers the framebuffer and viewport the maps' drawing replaces. Needs a current context.
    void Begin();
    // Binds one cascade's map with its viewport, clears it and makes the depth program current.
    void BeginCascade(int cascade, const SunShadowView& view);
    // Where the depth program takes a caster's placement and pose.
    const PoseUniforms& Pose() const { return *pose; }
    // Back to the framebuffer and viewport Begin found, the maps bound to kShadowMapUnit for
    // the main program to read (unit 0 made active again).
    void End();

private:
    void Create();

    GlProgram program;
    std::optional<PoseUniforms> pose;
    std::int32_t viewProjection = -1;
    GlTexture depth; // one layer per cascade
    GlFramebuffer fbo;
    std::int32_t previousFramebuffer = 0;
    std::int32_t previousViewport[4] = {0, 0, 0, 0};
};

} // namespace Lmf
