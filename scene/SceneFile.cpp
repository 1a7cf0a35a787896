#include "scene/SceneFile.h"

namespace Lmf {

SceneFileResult SaveScene(Scene&, const std::string&) { return {false, "not implemented yet"}; }
SceneFileResult LoadScene(Scene&, const std::string&) { return {false, "not implemented yet"}; }

} // namespace Lmf
