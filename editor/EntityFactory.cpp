/*
 * Builds entities by attaching components to a fresh handle, which is returned to the caller;
 * selection and undo are left to the caller.
 */
#include "editor/EntityFactory.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "scene/Components.h"

namespace Lmf {

EntityHandle CreateEmptyEntity(Scene& scene)
{
    const EntityHandle entity = scene.create();
    scene.emplace<TagComponent>(entity, "Entity");
    scene.emplace<TransformComponent>(entity);
    return entity;
}

bool IsModelFile(const std::string& path)
{
    static const std::array<std::string, 4> extensions{".obj", ".fbx", ".gltf", ".glb"};
    // Only the part from the last dot counts: "tree.v2.glb" gives ".glb", while a file named just
    // ".obj" has an empty extension and is refused.
    const std::string extension = std::filesystem::path(path).extension().string();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

EntityHandle CreateModelEntity(Scene& scene, const std::string& path)
{
    const EntityHandle entity = scene.create();
    scene.emplace<TagComponent>(entity, std::filesystem::path(path).stem().string());
    scene.emplace<TransformComponent>(entity);
    MeshComponent& mesh = scene.emplace<MeshComponent>(entity);
    // Only the path is stored here; the file is neither opened nor checked with IsModelFile.
    mesh.path = path;
    scene.emplace<MaterialComponent>(entity);
    return entity;
}

} // namespace Lmf
