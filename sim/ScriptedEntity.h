#pragma once
// Whether an entity runs a script in play mode: a script can see only its own entity's contacts,
// so contacts are kept only for pairs with such an entity.

#include "scene/Components.h"
#include "scene/Registry.h"

namespace Lmf {

inline bool RunsScript(const Scene& scene, EntityHandle e)
{
    const auto* script = scene.try_get<ScriptComponent>(e);
    return script && !script->path.empty();
}

} // namespace Lmf
