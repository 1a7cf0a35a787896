#pragma once
// The scale scene: crates, each with a mesh, a texture, a box collider and a rigid body, on a
// square floor with one in five falling onto the rest from up to nine units; and one camera.

#include <cmath>

#include "scene/Components.h"

namespace LmfTest {

inline void AddCrateScene(Lmf::Scene& scene, int count)
{
    using namespace Lmf;
    const int floorCount = count - count / 5;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(floorCount))));
    int floorPlaced = 0;
    for (int i = 0; i < count; ++i) {
        const bool falls = i % 5 == 4;
        // A falling crate hangs over the floor crate placed just before it.
        const int cell = falls ? floorPlaced - 1 : floorPlaced++;
        const float x = static_cast<float>(cell % side) * 1.5f;
        const float z = static_cast<float>(cell / side) * 1.5f;
        const float y = falls ? 2.0f + static_cast<float>((i / 5) % 8) : 0.0f;
        const EntityHandle crate = scene.create();
        scene.emplace<TagComponent>(crate, "Crate");
        scene.emplace<TransformComponent>(crate, glm::vec3(x, y, z));
        scene.emplace<MeshComponent>(crate, "assets/models/crate.obj");
        scene.emplace<MaterialComponent>(crate, "assets/textures/crate.png");
        scene.emplace<BoxColliderComponent>(crate);
        scene.emplace<RigidBodyComponent>(crate, true, !falls);
    }
    const EntityHandle camera = scene.create();
    scene.emplace<TagComponent>(camera, "Camera");
    scene.emplace<TransformComponent>(camera, glm::vec3(0.0f, 20.0f, 40.0f), glm::vec3(-25.0f, 0.0f, 0.0f));
    scene.emplace<CameraComponent>(camera);
}

} // namespace LmfTest
