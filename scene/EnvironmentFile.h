#pragma once
// The environment file beside a scene file ("QuickSave.json" has "QuickSave.environment.json"):
// one JSON object with "Ambient" (number), "SkyColor", "SunColor", "SunDir" (three numbers each)
// and "SkyTexture" (string, "None" for none), and optionally "Shadows" (true or false, absent for
// false), in the scene file's number and layout rules.
// The scene file itself keeps its format; other tools read it.

#include <string>

#include <nlohmann/json.hpp>

#include "scene/Components.h"
#include "scene/Registry.h"
#include "scene/SceneFile.h"

namespace Lmf {

// "dir/Name.json" -> "dir/Name.environment.json".
std::string EnvironmentPathFor(const std::string& scenePath);

// Throws SceneDocumentError for a value that is not a finite number.
nlohmann::json WriteEnvironmentDocument(const EnvironmentSettings& environment);

// Every key but "Shadows" is required; numbers follow the scene reader's rules (a boolean reads as 0 or 1,
// a vector has at least three numbers). Throws SceneDocumentError naming the first fault.
EnvironmentSettings ReadEnvironmentDocument(const nlohmann::json& document);

// Writes the scene file, then the environment file, each replaced whole or not at all; a
// failure of either is a failed save.
FileResult SaveSceneAndEnvironment(Scene& scene, const EnvironmentSettings& environment,
                                        const std::string& scenePath);

// Reads both files and applies both or neither. A missing environment file leaves the
// environment as it is, so scenes saved without one still load; a malformed one fails the
// whole load with the scene and the environment unchanged.
FileResult LoadSceneAndEnvironment(Scene& scene, EnvironmentSettings& environment,
                                        const std::string& scenePath);

} // namespace Lmf
