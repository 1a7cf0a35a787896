#pragma once
// The ways the editor brings entities into the scene.

#include <string>

#include "scene/Registry.h"

namespace Lmf {

// "Entity" with a default transform.
EntityHandle CreateEmptyEntity(Scene& scene);

// True for the model extensions the scene view accepts: ".obj", ".fbx", ".gltf", ".glb",
// compared exactly (".FBX" is refused).
bool IsModelFile(const std::string& path);

// Named after the file's stem, with a default transform, the mesh at path and a default material.
EntityHandle CreateModelEntity(Scene& scene, const std::string& path);

} // namespace Lmf
