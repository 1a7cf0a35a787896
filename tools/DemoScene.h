#pragma once
// The demo scene in the quick-save file's layout.

#include <string>

#include <nlohmann/json.hpp>

namespace Lmf {

// Camera, light, floor, falling crates, the scripted character and a bobbing crate.
nlohmann::json MakeDemoScene();

// The quick-save text: four-space indentation and one line end, as the editor writes it.
std::string DemoSceneText();

// The environment file beside it: the demo's sky image and a sun shining down from the side
// that image shows it on.
nlohmann::json MakeDemoEnvironment();
std::string DemoEnvironmentText();

} // namespace Lmf
