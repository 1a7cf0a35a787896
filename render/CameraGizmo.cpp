/*
 * Builds the gizmo as pairs of line end points in memory, then copies them once into a static
 * vertex buffer. Squares are joined into loops and rungs, the Renderer constructor uploads the
 * result through CreateCameraGizmo, and DrawCameraGizmoShape later draws that vertex array as
 * GL_LINES.
 */
#include "render/CameraGizmo.h"

#include <vector>

#include <epoxy/gl.h>

#include "render/Renderer.h"

namespace Lmf {

namespace {

using Loop = std::array<glm::vec3, 4>;

// Neighbouring corners share an edge, so joining them in order traces the outline and never a
// diagonal.
constexpr Loop Square(float half, float z)
{
    return {glm::vec3(-half, -half, z), glm::vec3(half, -half, z), glm::vec3(half, half, z), glm::vec3(-half, half, z)};
}

void AddClosedLoop(std::vector<glm::vec3>& out, const Loop& corners)
{
    // The remainder closes the loop: at i = 3 the pair is corner 3 and corner 0.
    for (std::size_t i = 0; i < corners.size(); ++i)
        out.insert(out.end(), {corners[i], corners[(i + 1) % corners.size()]});
}

void AddRungs(std::vector<glm::vec3>& out, const Loop& from, const Loop& to)
{
    for (std::size_t i = 0; i < from.size(); ++i)
        out.insert(out.end(), {from[i], to[i]});
}

} // namespace

std::array<glm::vec3, kCameraGizmoVertexCount> CameraGizmoVertices()
{
    const Loop bodyBack = Square(0.2f, 0.0f);
    const Loop bodyFront = Square(0.2f, 0.4f);
    const Loop lensBase = Square(0.1f, 0.0f);
    const Loop lensRim = Square(0.3f, -0.3f);
    const glm::vec3 arrowTip(0.0f, 0.4f, -0.5f);

    std::vector<glm::vec3> lines;
    AddClosedLoop(lines, bodyBack);
    AddClosedLoop(lines, bodyFront);
    AddRungs(lines, bodyBack, bodyFront);
    AddRungs(lines, lensBase, lensRim);
    AddClosedLoop(lines, lensRim);
    lines.insert(lines.end(), {glm::vec3(0.0f, 0.4f, 0.2f), arrowTip});
    lines.insert(lines.end(), {arrowTip, glm::vec3(0.1f, 0.4f, -0.3f)});
    lines.insert(lines.end(), {arrowTip, glm::vec3(-0.1f, 0.4f, -0.3f)});

    // Five groups of 8 vertices and three arrow lines of 2 make 46. A further line without a
    // larger kCameraGizmoVertexCount would make the copy write past the array.
    std::array<glm::vec3, kCameraGizmoVertexCount> vertices{};
    std::copy(lines.begin(), lines.end(), vertices.begin());
    return vertices;
}

void Renderer::CreateCameraGizmo()
{
    const auto vertices = CameraGizmoVertices();
    cameraGizmoVao = GlVertexArray::Generate();
    cameraGizmoVbo = GlBuffer::Generate();
    glBindVertexArray(cameraGizmoVao.Get());
    // The attribute pointer set below records whichever buffer is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, cameraGizmoVbo.Get());
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindVertexArray(0);
}

} // namespace Lmf
