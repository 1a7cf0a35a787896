#pragma once
// Camera values that leave the view through a camera empty: no projection can be built from
// them, or the camera's transform has no inverse. They stay as loaded, since stored scenes rely
// on them; the user is told once per camera and fault instead.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scene/Components.h"
#include "scene/Registry.h"

namespace Lmf {

enum class CameraFault : std::uint8_t { NearNotAboveZero, NearEqualsFar, FovNotAboveZero, ZeroScale };

// Each fault of a camera's values, with the bad value as the scene file names it.
std::vector<std::pair<CameraFault, std::string>> FindCameraFaults(const TransformComponent& transform,
                                                                  const CameraComponent& camera);

// The faults already told, by camera entity.
struct CameraFaultLog {
    std::set<std::pair<EntityHandle, CameraFault>> told;
};

// Prints one line for each fault of the camera entity that the log has not told yet.
void TellCameraFaults(CameraFaultLog& log, Scene& scene, EntityHandle camera);

} // namespace Lmf
