#include "render/GroundGrid.h"

#include <array>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "render/ShaderProgram.h"
#include "render/StaticVertices.h"

namespace Lmf {

namespace {

// One square of the plane centred under the camera, reaching past the fade.
constexpr const char* kGridVertexSource = R"(
    #version 330 core
    layout (location = 0) in vec2 aPos;
    uniform mat4 u_ViewProjection;
    uniform vec3 u_CameraPosition;
    const float REACH = 80.0;
    out vec3 v_World;
    void main()
    {
        v_World = vec3(u_CameraPosition.x + aPos.x * REACH, 0.0, u_CameraPosition.z + aPos.y * REACH);
        gl_Position = u_ViewProjection * vec4(v_World, 1.0);
    }
)";

// Lines are found from each pixel's world place, about a pixel wide at any distance; where a
// cell shrinks to a few pixels its lines fade before they turn into noise.
constexpr const char* kGridFragmentSource = R"(
    #version 330 core
    in vec3 v_World;
    uniform vec3 u_CameraPosition;
    uniform float u_FadeEnd;
    out vec4 FragColor;

    // 1 on a line of the given spacing, falling to 0 a pixel away from it.
    float LineCover(vec2 coord, float spacing)
    {
        vec2 scaled = coord / spacing;
        vec2 width = fwidth(scaled);
        vec2 distance = abs(fract(scaled - 0.5) - 0.5) / max(width, vec2(1e-6));
        float density = max(width.x, width.y);
        return (1.0 - min(min(distance.x, distance.y), 1.0)) * (1.0 - smoothstep(0.2, 0.5, density));
    }

    void main()
    {
        vec2 coord = v_World.xz;
        float minor = LineCover(coord, 1.0) * 0.35;
        float major = LineCover(coord, 10.0) * 0.7;
        vec3 color = vec3(0.62);
        float alpha = max(minor, major);
        vec2 width = fwidth(coord);
        vec2 axis = 1.0 - min(abs(coord) / max(width, vec2(1e-6)), 1.0);
        if (axis.y > 0.0) { color = vec3(0.9, 0.25, 0.25); alpha = max(alpha, axis.y * 0.9); } // z = 0: the X axis
        if (axis.x > 0.0) { color = vec3(0.3, 0.45, 0.95); alpha = max(alpha, axis.x * 0.9); } // x = 0: the Z axis
        float distanceToCamera = length(v_World - u_CameraPosition);
        alpha *= 1.0 - smoothstep(u_FadeEnd * 0.25, u_FadeEnd, distanceToCamera);
        if (alpha <= 0.003)
            discard;
        FragColor = vec4(color, alpha);
    }
)";

} // namespace

GroundGrid::GroundGrid()
    : program(CreateShaderProgram(kGridVertexSource, kGridFragmentSource)),
      viewProjection(UniformLocation(program.Get(), "u_ViewProjection")),
      cameraPosition(UniformLocation(program.Get(), "u_CameraPosition"))
{
    constexpr std::array<glm::vec2, 4> corners{glm::vec2(-1.0f, -1.0f), glm::vec2(1.0f, -1.0f),
                                               glm::vec2(-1.0f, 1.0f), glm::vec2(1.0f, 1.0f)};
    square = UploadStaticVertices(&corners[0].x, sizeof corners, 2);
}

void GroundGrid::Draw(const CameraMatrices& camera)
{
    glUseProgram(program.Get());
    SetUniform(viewProjection, camera.projection * camera.view);
    SetUniform(cameraPosition, glm::vec3(glm::inverse(camera.view)[3]));
    SetUniform(program.Get(), "u_FadeEnd", kGridFadeEnd);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // A floor whose top is at y = 0 would fight the grid for its pixels: the grid wins.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    glBindVertexArray(square.vao.Get());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace Lmf
