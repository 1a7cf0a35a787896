/*
 * Checks a camera's values for ones that leave its view empty and reports them. TellCameraFaults
 * has FindCameraFaults list the faults afresh at each call, and the log's set lets through only
 * those not yet printed for that camera.
 */
#include "scene/CameraFaults.h"

#include <sstream>

#include "base/ConsoleLog.h"

namespace Lmf {

namespace {

template <typename... Values>
std::string Describe(const Values&... values)
{
    std::ostringstream text;
    (text << ... << values);
    return text.str();
}

} // namespace

std::vector<std::pair<CameraFault, std::string>> FindCameraFaults(const TransformComponent& transform,
                                                                  const CameraComponent& camera)
{
    std::vector<std::pair<CameraFault, std::string>> faults;
    // Written so that a NaN counts as bad too.
    if (!(camera.nearPlane > 0.0f))
        faults.emplace_back(CameraFault::NearNotAboveZero, Describe("Camera.Near is ", camera.nearPlane, ", not above 0"));
    // A perspective projection divides by far minus near, which is zero here. With both at 0, this
    // fault is listed beside the one above.
    if (camera.nearPlane == camera.farPlane)
        faults.emplace_back(CameraFault::NearEqualsFar, Describe("Camera.Near and Camera.Far are both ", camera.farPlane));
    if (!(camera.fov > 0.0f))
        faults.emplace_back(CameraFault::FovNotAboveZero, Describe("Camera.FOV is ", camera.fov, ", not above 0"));
    const glm::vec3& scale = transform.scale;
    // A zero on one axis makes the model matrix singular, and the view matrix is its inverse.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
        faults.emplace_back(CameraFault::ZeroScale,
                            Describe("Transform.Scl is (", scale.x, ", ", scale.y, ", ", scale.z, "), zero on an axis"));
    return faults;
}

void TellCameraFaults(CameraFaultLog& log, Scene& scene, EntityHandle camera)
{
    for (const auto& [fault, value] :
         FindCameraFaults(scene.get<TransformComponent>(camera), scene.get<CameraComponent>(camera))) {
        // The key holds the kind of fault, not the value: after Near 0 has been told, Near -1
        // stays quiet.
        if (!log.told.emplace(camera, fault).second)
            continue;
        const TagComponent* tag = scene.try_get<TagComponent>(camera);
        PrintError(Describe("Camera ", tag ? "\"" + tag->tag + "\" " : "", "(entity ", EntityIndex(camera),
                            ") shows nothing: ", value));
    }
}

} // namespace Lmf
