// The fixed meshes the renderer builds: the sky sphere and the camera gizmo.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "render/CameraGizmo.h"
#include "render/SkySphere.h"

namespace {

// Each vertex is five floats, the position and then u and v, and a row holds 65 vertices. Column
// 16 of row 32 therefore starts at float (32 * 65 + 16) * 5 = 10480. Nothing here checks the
// range, so the size must be asserted first.
glm::vec3 SkyPosition(const Lmf::SkySphereMesh& mesh, int x, int y)
{
    const std::size_t at = static_cast<std::size_t>((y * 65 + x) * 5);
    return {mesh.vertices[at], mesh.vertices[at + 1], mesh.vertices[at + 2]};
}

TEST(SkySphere, HasTheFullGridFromTopPoleToBottomWithUFromPlusXTowardsPlusZ)
{
    const Lmf::SkySphereMesh mesh = Lmf::BuildSkySphere();
    ASSERT_EQ(mesh.vertices.size(), 4225u * 5u);
    // 64 by 64 cells of two triangles: 4096 * 6 = 24576. A 65th column and row close the grid.
    ASSERT_EQ(mesh.indices.size(), 24576u);

    // A pole is a whole row of vertices, so a column other than 0 must reach it too.
    EXPECT_NEAR(SkyPosition(mesh, 10, 0).y, 1.0f, 1e-6f);
    EXPECT_NEAR(SkyPosition(mesh, 10, 64).y, -1.0f, 1e-6f);
    const glm::vec3 plusX = SkyPosition(mesh, 0, 32);
    EXPECT_NEAR(plusX.x, 1.0f, 1e-6f);
    const glm::vec3 quarter = SkyPosition(mesh, 16, 32); // u = 0.25
    EXPECT_NEAR(quarter.z, 1.0f, 1e-6f);
    EXPECT_NEAR(quarter.x, 0.0f, 1e-6f);
    for (std::size_t i = 0; i < mesh.vertices.size(); i += 5)
        ASSERT_NEAR(glm::length(glm::vec3(mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2])), 1.0f, 1e-5f);

    // Last vertex: u = v = 1.
    EXPECT_EQ(mesh.vertices[mesh.vertices.size() - 2], 1.0f);
    EXPECT_EQ(mesh.vertices.back(), 1.0f);

    const std::vector<std::uint32_t> firstCell(mesh.indices.begin(), mesh.indices.begin() + 6);
    // Both triangles share the diagonal from 65, below the cell's first corner, to 1, to its
    // right.
    EXPECT_EQ(firstCell, (std::vector<std::uint32_t>{0, 65, 1, 65, 66, 1}));
    EXPECT_EQ(mesh.indices.back(), 63u * 65u + 63u + 1u); // c + 1 of the last cell
    for (std::uint32_t index : mesh.indices)
        ASSERT_LT(index, 4225u);
}

TEST(CameraGizmo, IsTwentyThreeSegmentsAroundABodyLensAndArrow)
{
    const auto vertices = Lmf::CameraGizmoVertices();
    // Must stop the test on failure, because the fixed indices below reach 45. Even indices start
    // a segment and odd ones end it.
    ASSERT_EQ(vertices.size(), 46u);
    // Back square closes on itself; the last segment is the left arrow head.
    EXPECT_EQ(vertices[0], glm::vec3(-0.2f, -0.2f, 0.0f));
    EXPECT_EQ(vertices[7], glm::vec3(-0.2f, -0.2f, 0.0f));
    EXPECT_EQ(vertices[8], glm::vec3(-0.2f, -0.2f, 0.4f));
    EXPECT_EQ(vertices[24], glm::vec3(-0.1f, -0.1f, 0.0f));
    EXPECT_EQ(vertices[25], glm::vec3(-0.3f, -0.3f, -0.3f));
    EXPECT_EQ(vertices[40], glm::vec3(0.0f, 0.4f, 0.2f));
    EXPECT_EQ(vertices[44], glm::vec3(0.0f, 0.4f, -0.5f));
    EXPECT_EQ(vertices[45], glm::vec3(-0.1f, 0.4f, -0.3f));

    // Every segment has length and none repeats.
    std::set<std::array<float, 6>> segments;
    for (std::size_t i = 0; i < vertices.size(); i += 2) {
        EXPECT_GT(glm::length(vertices[i + 1] - vertices[i]), 0.0f);
        // The key is the start point followed by the end point, compared exactly.
        segments.insert({vertices[i].x, vertices[i].y, vertices[i].z, vertices[i + 1].x, vertices[i + 1].y,
                         vertices[i + 1].z});
    }
    EXPECT_EQ(segments.size(), 23u);
}

} // namespace
