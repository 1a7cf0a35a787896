#pragma once
// Bringing a scene just opened into view: a scene the editor camera sees none of is framed
// whole, as F frames one entity, so opening a file never leaves the view empty or the camera
// inside a model.

#include <functional>
#include <optional>
#include <string>

#include "app/EditorCamera.h"
#include "base/Box.h"
#include "render/BoundingSphere.h"
#include "scene/Registry.h"

namespace Lmf {

// A model's box by its path, none while it is not loaded; Renderer::ModelBounds answers it.
using ModelBoundsQuery = std::function<std::optional<Box>(const std::string& path)>;

// The sphere around every placed entity's sphere (EntitySphere's rule: the model's box, or the
// unit cube for an entity without a drawn model); none for a scene without placed entities.
std::optional<BoundingSphere> SceneSphere(Scene& scene, const ModelBoundsQuery& bounds);

// True when no placed entity's box reaches into the camera's view (a scene without any included).
bool SeesNoneOf(const CameraMatrices& camera, Scene& scene, const ModelBoundsQuery& bounds);

// Frames the whole scene when the camera sees none of it: an empty scene brings the camera back
// to where it starts, and a scene too large to frame says so in one line and leaves it.
void FrameUnseenScene(EditorCamera& camera, Scene& scene, const ModelBoundsQuery& bounds);

} // namespace Lmf
