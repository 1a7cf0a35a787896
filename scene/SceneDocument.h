#pragma once
// The scene file's JSON document and the plain records it is read into, kept apart from the
// registry so that a document is checked whole before the open scene is touched.

#include <optional>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/Components.h"
#include "scene/Registry.h"

namespace Lmf {

// One tagged entity with the components the file stores; absent components stay empty.
// Only path, color and clips of the mesh are stored; its other members keep their defaults.
struct SceneEntityRecord {
    TagComponent tag;
    std::optional<TransformComponent> transform;
    std::optional<MeshComponent> mesh;
    std::optional<MaterialComponent> material;
    std::optional<BoxColliderComponent> boxCollider;
    std::optional<RigidBodyComponent> rigidBody;
    std::optional<CameraComponent> camera;
    std::optional<PointLightComponent> pointLight;
    std::optional<ScriptComponent> script;
};

// A document that does not conform, or a scene value the file cannot hold. The text says where.
struct SceneDocumentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The tagged entities in tag-view order (newest tag first), as the writer visits them.
std::vector<SceneEntityRecord> CollectTaggedEntities(Scene& scene);

// null for no entity, otherwise an array of entity objects. Throws SceneDocumentError for a
// value that is not a finite number, since the file would hold null there and not load back.
nlohmann::json WriteSceneDocument(const std::vector<SceneEntityRecord>& entities);

// Reads every element of the root (array elements, object member values in key order, none
// for null, the value itself otherwise). Throws SceneDocumentError naming the first fault.
std::vector<SceneEntityRecord> ReadSceneDocument(const nlohmann::json& root);

// Clears the scene, then creates the entities in order, each with its components in a fixed order.
void ReplaceSceneEntities(Scene& scene, const std::vector<SceneEntityRecord>& entities);

} // namespace Lmf
