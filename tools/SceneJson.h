#pragma once
// Entity fields in the scene file's layout, shared by the demo's scenes.

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "tools/DemoLayout.h"

namespace Lmf::SceneJson {

// Floats are widened to doubles, so numbers read back exactly as the editor would write them.
inline nlohmann::json Vec(glm::vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

inline nlohmann::json Transform(glm::vec3 position, glm::vec3 rotation = {0, 0, 0}, glm::vec3 scale = {1, 1, 1})
{
    return {{"Pos", Vec(position)}, {"Rot", Vec(rotation)}, {"Scl", Vec(scale)}};
}

// model is a path inside the asset folder, as in DemoLayout.h.
inline nlohmann::json Mesh(const char* model, glm::vec3 color = {1, 1, 1}, nlohmann::json clips = nlohmann::json::array())
{
    return {{"Clips", std::move(clips)}, {"Color", Vec(color)}, {"Path", InAssets(model)}};
}

inline nlohmann::json Material(const char* texture) { return {{"Path", InAssets(texture)}}; }

} // namespace Lmf::SceneJson
