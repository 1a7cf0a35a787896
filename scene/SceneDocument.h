#pragma once
// The scene file's text and the plain records it is read into, kept apart from the registry so
// that a document is checked whole before the open scene is touched.

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

// Takes the file's text in pieces of about a megabyte, so a large scene is never held twice.
using TextSink = std::function<void(std::string_view)>;

// The file's text: null for no tagged entity, otherwise an array of entity objects in tag-view
// order (newest tag first), pretty-printed with four spaces and a final line end. Throws
// SceneDocumentError, naming the entry, its tag and the key, for a number that is not finite
// (the file would hold null there and not load back) or a string that is not UTF-8; the sink
// may have had part of the text by then.
void WriteSceneText(Scene& scene, const TextSink& sink);

// Reads every element of the root (array elements, object member values in key order, none
// for null, the value itself otherwise); text after the first value is not examined. Throws the
// JSON library's parse error, or SceneDocumentError naming the first fault.
std::deque<SceneEntityRecord> ReadSceneText(std::string_view text);

// Clears the scene, then creates the entities in order, each with its components in a fixed order.
void ReplaceSceneEntities(Scene& scene, std::deque<SceneEntityRecord>&& entities);

} // namespace Lmf
