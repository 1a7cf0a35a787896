#pragma once
// One play run: the physics step, the contacts, the scripts, and what the scripts ask for at the
// end of each frame (restart the level, switch to another). STOP is the application's: it puts
// back the scene being edited, which this never touches.

#include <memory>
#include <string>
#include <utility>

#include "scene/Components.h"
#include "scene/Registry.h"
#include "sim/Contacts.h"
#include "sim/PhysicsSystem.h"
#include "sim/ScriptEngine.h"

namespace Lmf {

class PlaySession {
public:
    PlaySession();

    // At PLAY: the scene as it is becomes the level a restart puts back; scripts and contacts
    // start afresh, and the input map is read again.
    void Start(const Scene& scene, const EnvironmentSettings& environment);

    // At STOP: what the run plays falls silent.
    void Stop() { sound.StopAll(); }

    // One play frame: physics, contacts, scripts, then a restart or scene switch they asked for.
    void RunFrame(Scene& scene, EnvironmentSettings& environment, float deltaTime, const ScriptInput& input);

    // A script called os.exit: play mode ends (and nothing the frame's scripts asked for is done).
    bool ExitCalled() const { return exitCalled; }

    // True once after PLAY, a restart or a scene switch: the frame that first draws the new level
    // loads what it shows, and the next frame's time should not count that.
    bool TakeLevelStart() { return std::exchange(levelStarted, false); }

    // What the last frame's scripts drew over the play view.
    const std::vector<ScreenText>& Texts() const { return scripts->Texts(); }

private:
    void StartLevel(const Scene& scene, const EnvironmentSettings& environment);
    void ServeRequests(Scene& scene, EnvironmentSettings& environment);
    void FreshScripts();

    PhysicsSystem::Stepper physics;
    ContactTracker contacts;
    SoundPlayer sound; // every engine of the run plays here, so a file is decoded once a run
    std::unique_ptr<ScriptEngine> scripts;
    Scene level; // the running level as PLAY found it or a switch loaded it
    EnvironmentSettings levelEnvironment;
    ActionMap actions; // read at PLAY, for every engine of the run
    bool exitCalled = false;
    bool levelStarted = false;
};

} // namespace Lmf
