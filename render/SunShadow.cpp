#include "render/SunShadow.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "render/MainShader.h"
#include "render/ShaderProgram.h"

namespace Lmf {

namespace {

// The eight corners of the slice of what the camera sees from `from` to `to` past its near
// plane, in the world.
std::array<glm::vec3, 8> ViewCorners(const CameraMatrices& camera, float from, float to)
{
    const glm::mat4& p = camera.projection;
    float start = 0.0f, cut = 1.0f;
    // A perspective projection: its near and far distances, and how far along each edge the
    // slice lies (depth in the view is affine along a corner's edge).
    if (p[2][3] != 0.0f && p[2][2] != 1.0f && p[2][2] != -1.0f) {
        const float nearDistance = p[3][2] / (p[2][2] - 1.0f);
        const float farDistance = p[3][2] / (p[2][2] + 1.0f);
        if (farDistance > nearDistance) {
            start = std::clamp(from / (farDistance - nearDistance), 0.0f, 1.0f);
            cut = std::clamp(to / (farDistance - nearDistance), 0.0f, 1.0f);
        }
    }
    const glm::mat4 toWorld = glm::inverse(camera.projection * camera.view);
    std::array<glm::vec3, 8> corners;
    int i = 0;
    for (const float x : {-1.0f, 1.0f}) {
        for (const float y : {-1.0f, 1.0f}) {
            const glm::vec4 nearCorner = toWorld * glm::vec4(x, y, -1.0f, 1.0f);
            const glm::vec4 farCorner = toWorld * glm::vec4(x, y, 1.0f, 1.0f);
            const glm::vec3 a = glm::vec3(nearCorner) / nearCorner.w;
            const glm::vec3 b = glm::vec3(farCorner) / farCorner.w;
            corners[i++] = glm::mix(a, b, start);
            corners[i++] = glm::mix(a, b, cut);
        }
    }
    return corners;
}

} // namespace

SunShadowView FitSunShadow(const CameraMatrices& camera, glm::vec3 sunDir, float from, float to, int mapSize)
{
    const std::array<glm::vec3, 8> corners = ViewCorners(camera, from, to);
    glm::vec3 center(0.0f);
    for (const glm::vec3& corner : corners)
        center += corner / 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& corner : corners)
        radius = std::max(radius, glm::distance(center, corner));
    // Rounded up, so the texel size holds still while the camera turns.
    radius = std::max(std::ceil(radius), 1.0f);
    if (!std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z)) {
        center = glm::vec3(0.0f);
        radius = kSunShadowReach;
    }

    const float length = glm::length(sunDir);
    const glm::vec3 along = length > 0.0f && std::isfinite(length) ? sunDir / length : glm::vec3(0.0f, -1.0f, 0.0f);
    const glm::vec3 up = std::abs(along.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 turn = glm::lookAt(glm::vec3(0.0f), along, up);

    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    glm::vec3 middle = glm::vec3(turn * glm::vec4(center, 1.0f));
    middle.x = std::floor(middle.x / texel) * texel;
    middle.y = std::floor(middle.y / texel) * texel;
    // The sun looks down -z: the sphere's near side is at -(middle.z + radius) from it.
    const glm::mat4 box = glm::ortho(middle.x - radius, middle.x + radius, middle.y - radius, middle.y + radius,
                                     -middle.z - radius - kSunShadowCasterReach, -middle.z + radius);
    return {box * turn, texel};
}

SunShadowCascades FitSunShadowCascades(const CameraMatrices& camera, glm::vec3 sunDir)
{
    SunShadowCascades cascades;
    float from = 0.0f;
    for (int i = 0; i < kSunShadowCascades; ++i) {
        cascades[i] = FitSunShadow(camera, sunDir, from, kSunShadowCascadeEnds[i]);
        from = kSunShadowCascadeEnds[i];
    }
    return cascades;
}

void SunShadowMap::Create()
{
    program = CreateShaderProgram(kMainVertexSource, kDepthFragmentSource);
    pose.emplace(program.Get());
    viewProjection = UniformLocation(program.Get(), "u_ViewProjection");

    depth = GlTexture::Generate();
    glBindTexture(GL_TEXTURE_2D_ARRAY, depth.Get());
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, kSunShadowMapSize, kSunShadowMapSize,
                 kSunShadowCascades, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear comparisons blend four texels' answers: the edges' first smoothing, for free.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);

    fbo = GlFramebuffer::Generate();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.Get());
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

void SunShadowMap::Begin()
{
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, previousViewport);
    if (!program)
        Create();
}

void SunShadowMap::BeginCascade(int cascade, const SunShadowView& view)
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.Get());
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depth.Get(), 0, cascade);
    glViewport(0, 0, kSunShadowMapSize, kSunShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Casters' depths pushed away from the sun by their slope: a lit surface then stays in
    // front of its own depth in the map between texels (no acne on floors or walls).
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(program.Get());
    SetUniform(viewProjection, view.viewProjection);
}

void SunShadowMap::End()
{
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, depth.Get());
    glActiveTexture(GL_TEXTURE0);
}

} // namespace Lmf
