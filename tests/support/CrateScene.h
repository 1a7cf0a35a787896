#pragma once
// A generated scene of textured crates on a grid, for benchmarks and tests that need a large,
// ordinary scene: each crate has a mesh, a texture, a box collider and a rigid body; one crate
// in `fallingEvery` hangs above its neighbour and falls onto it, the rest rest as static bodies.
// One camera looks at the grid.

#include <cmath>
#include <string>

#include "scene/Components.h"
#include "scene/Registry.h"

namespace LmfTest {

inline constexpr float kCrateSpacing = 1.5f;

// Adds the camera and `crates` crates to the scene. fallingEvery 0 makes none fall.
inline void AddCrateScene(Lmf::Scene& scene, int crates, int fallingEvery = 5)
{
    const Lmf::EntityHandle camera = scene.create();
    scene.emplace<Lmf::TagComponent>(camera, "Main Camera");
    scene.emplace<Lmf::TransformComponent>(camera, glm::vec3(0.0f, 20.0f, 40.0f), glm::vec3(-25.0f, 0.0f, 0.0f));
    scene.emplace<Lmf::CameraComponent>(camera);

    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(crates))));
    for (int i = 0; i < crates; ++i) {
        const bool falling = fallingEvery > 0 && i % fallingEvery == fallingEvery - 1;
        // A falling crate takes its neighbour's cell, some way above it.
        const int cell = falling ? i - 1 : i;
        const glm::vec3 position(static_cast<float>(cell % side) * kCrateSpacing,
                                 falling ? 3.0f + 0.1f * static_cast<float>(i % 7) : 0.0f,
                                 static_cast<float>(cell / side) * kCrateSpacing);

        const Lmf::EntityHandle crate = scene.create();
        scene.emplace<Lmf::TagComponent>(crate, "Crate " + std::to_string(i));
        scene.emplace<Lmf::TransformComponent>(crate, position, glm::vec3(0.0f, static_cast<float>(i % 90), 0.0f));
        scene.emplace<Lmf::MeshComponent>(crate).path = "assets/models/crate.obj";
        scene.emplace<Lmf::MaterialComponent>(crate, "assets/textures/crate.png");
        scene.emplace<Lmf::BoxColliderComponent>(crate);
        Lmf::RigidBodyComponent& body = scene.emplace<Lmf::RigidBodyComponent>(crate);
        body.isStatic = !falling;
        body.useGravity = falling;
    }
}

} // namespace LmfTest
