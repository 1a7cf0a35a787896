#pragma once
// The names a script's parameters may have: Lua identifiers, so a script reads each one as
// self.params.NAME.

#include <string_view>

namespace Lmf {

// A letter or '_', then letters, digits and '_', and not one of Lua's reserved words.
bool IsScriptParamName(std::string_view name);

} // namespace Lmf
