#pragma once
// What edit mode draws over the scene pass's image besides the scene: the ground grid and the
// box collider wires, as the "Gizmos" options ask. Play mode and a played game show neither.

#include "editor/EditorState.h"
#include "render/CameraMatrices.h"
#include "render/ColliderWires.h"
#include "render/Framebuffer.h"
#include "render/GroundGrid.h"
#include "scene/Registry.h"

namespace Lmf {

class ViewportOverlays {
public:
    // Into the scene framebuffer after the scene pass, seen through the editor camera; ends with
    // the window framebuffer bound and the viewport at the window size, as the scene pass does.
    void Draw(Framebuffer& sceneImage, Scene& scene, const EditorState& state, const CameraMatrices& camera);

private:
    GroundGrid grid;
    ColliderWires wires;
};

} // namespace Lmf
