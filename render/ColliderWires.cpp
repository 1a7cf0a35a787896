/*
 * Turns box colliders into world-space boxes and draws their edges as GL lines. CollidersToDraw
 * gathers the boxes afresh from the scene on each call, and Draw works from such a list without
 * touching the scene. One static unit box, uploaded by the constructor, serves every wire: the
 * vertex shader stretches it between two corners given as uniforms, so no vertex data is rebuilt
 * when a collider moves.
 */
#include "render/ColliderWires.h"

#include <array>

#include <epoxy/gl.h>

#include "render/ShaderProgram.h"
#include "render/StaticVertices.h"
#include "scene/ColliderBox.h"

namespace Lmf {

namespace {

// The corners of a unit box as 0/1 per axis, mixed between the box's two corners.
constexpr const char* kWireVertexSource = R"(
    #version 330 core
    layout (location = 0) in vec3 aPos;
    uniform mat4 u_ViewProjection;
    uniform vec3 u_BoxMin;
    uniform vec3 u_BoxMax;
    void main()
    {
        gl_Position = u_ViewProjection * vec4(mix(u_BoxMin, u_BoxMax, aPos), 1.0);
    }
)";

constexpr const char* kWireFragmentSource = R"(
    #version 330 core
    uniform vec3 u_Color;
    out vec4 FragColor;
    void main() { FragColor = vec4(u_Color, 1.0); }
)";

constexpr int kEdgeVertexCount = 24;

// The twelve edges of the unit box: each joins two corners that differ in one axis.
std::array<glm::vec3, kEdgeVertexCount> UnitBoxEdges()
{
    std::array<glm::vec3, kEdgeVertexCount> edges{};
    std::size_t next = 0;
    // Bit n of corner is its coordinate on axis n. Starting an edge only where that bit is clear
    // yields each edge once: of the 8 * 3 pairs half are clear, making 12 edges. Corner 5 is (1,
    // 0, 1) and gives just the edge to (1, 1, 1).
    for (int corner = 0; corner < 8; ++corner)
        for (int axis = 0; axis < 3; ++axis)
            if (!(corner & (1 << axis))) {
                const glm::vec3 from((corner & 1) ? 1.0f : 0.0f, (corner & 2) ? 1.0f : 0.0f, (corner & 4) ? 1.0f : 0.0f);
                glm::vec3 to = from;
                to[axis] = 1.0f;
                edges[next++] = from;
                edges[next++] = to;
            }
    return edges;
}

} // namespace

std::vector<ColliderWire> CollidersToDraw(Scene& scene, EntityHandle selected, bool every)
{
    std::vector<ColliderWire> wires;
    if (every) {
        scene.view<TransformComponent, BoxColliderComponent>().each(
            [&wires](EntityHandle, TransformComponent& transform, BoxColliderComponent& collider) {
                wires.push_back({WorldBox(transform, collider), collider.isTrigger});
            });
    } else if (!IsNull(selected) && scene.valid(selected) &&
               scene.all_of<TransformComponent, BoxColliderComponent>(selected)) {
        const auto& collider = scene.get<BoxColliderComponent>(selected);
        wires.push_back({WorldBox(scene.get<TransformComponent>(selected), collider), collider.isTrigger});
    }
    return wires;
}

// The program member is declared before the uniform locations, so it is already built when they
// are looked up in it.
ColliderWires::ColliderWires()
    : program(CreateShaderProgram(kWireVertexSource, kWireFragmentSource)),
      viewProjection(UniformLocation(program.Get(), "u_ViewProjection")),
      boxMin(UniformLocation(program.Get(), "u_BoxMin")),
      boxMax(UniformLocation(program.Get(), "u_BoxMax")),
      color(UniformLocation(program.Get(), "u_Color"))
{
    const auto edges = UnitBoxEdges();
    unitBox = UploadStaticVertices(&edges[0].x, sizeof edges, 3);
}

void ColliderWires::Draw(const CameraMatrices& camera, const std::vector<ColliderWire>& wires)
{
    if (wires.empty())
        return;
    glUseProgram(program.Get());
    SetUniform(viewProjection, camera.projection * camera.view);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(unitBox.vao.Get());
    for (const ColliderWire& wire : wires) {
        // The shader picks min or max per axis: with min (1, 0, 2) and max (3, 4, 5), the unit
        // corner (1, 0, 1) lands at (3, 0, 5).
        SetUniform(boxMin, wire.box.min);
        SetUniform(boxMax, wire.box.max);
        SetUniform(color, wire.trigger ? kTriggerColliderColor : kSolidColliderColor);
        glDrawArrays(GL_LINES, 0, kEdgeVertexCount);
    }
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST); // on for the whole run
}

} // namespace Lmf
