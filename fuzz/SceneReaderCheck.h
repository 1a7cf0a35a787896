#pragma once
// The promises of the scene reader, checked for one input: the libFuzzer target and the
// corpus regression test both call this, so they hold the same rules.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Lmf {

// Loads the bytes as a scene file into a scene that already holds entities, through the code
// Ctrl+L runs after reading the file. A rejected file must give a reason and leave the scene as
// it was; an accepted one must save, and reload to the same text. Wherever the quick JSON reader
// reads the bytes, it must read what the JSON library reads. Returns what went wrong, or an
// empty string.
std::string CheckSceneReaderInput(const std::uint8_t* data, std::size_t size);

} // namespace Lmf
