#pragma once
// The sound functions scripts call beside "PlayAudio": "PlaySound", which returns a sound with
// :Stop() and :SetVolume(v), "PlayMusic" and "StopMusic".

struct lua_State;

namespace Lmf {

// Sets the globals; after RegisterEngineFunctions, whose targets' sound player they play on.
void RegisterSoundFunctions(lua_State* state);

} // namespace Lmf
