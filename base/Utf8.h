#pragma once
// Scene text (tags and paths) must be UTF-8: the scene file is JSON, which holds nothing else.

#include <string>
#include <string_view>

namespace Lmf {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or code points
// past U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The text for a message: each byte that breaks UTF-8 is shown as \xNN, the rest as it is.
std::string PrintableUtf8(std::string_view text);

} // namespace Lmf
