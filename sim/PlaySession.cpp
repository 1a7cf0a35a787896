#include "sim/PlaySession.h"

#include "base/ConsoleLog.h"
#include "scene/EnvironmentFile.h"

namespace Lmf {

PlaySession::PlaySession()
    : scripts(std::make_unique<ScriptEngine>(ScriptLimits{}, sound))
{
}

void PlaySession::Start(const Scene& scene, const EnvironmentSettings& environment)
{
    exitCalled = false;
    actions = LoadActionMap(kInputMapPath);
    StartLevel(scene, environment);
}

void PlaySession::FreshScripts()
{
    sound.StopAll(); // what the last level played ends with it
    scripts = std::make_unique<ScriptEngine>(ScriptLimits{}, sound); // globals and `self` tables start empty
    scripts->UseActions(actions);
}

void PlaySession::StartLevel(const Scene& scene, const EnvironmentSettings& environment)
{
    level = scene.clone();
    levelEnvironment = environment;
    contacts.Reset();
    FreshScripts();
    levelStarted = true;
}

void PlaySession::RunFrame(Scene& scene, EnvironmentSettings& environment, float deltaTime, const ScriptInput& input)
{
    contacts.Update(scene, physics.Step(scene, deltaTime, contacts.Neighbourhood()), deltaTime);
    // Scripts run in play mode only, so this is the one place that switches them on: every frame,
    // for the entities scripts spawned and the scenes a load brought in as well. The scene being
    // edited never passes through here, and the reader leaves every script off.
    scene.view<ScriptComponent>().each([](EntityHandle, ScriptComponent& script) { script.active = true; });
    scripts->Update(scene, deltaTime, input, &contacts);
    // The exit first: a restart or switch would replace the engine that saw it.
    exitCalled = scripts->ExitCalled();
    if (!exitCalled)
        ServeRequests(scene, environment);
}

void PlaySession::ServeRequests(Scene& scene, EnvironmentSettings& environment)
{
    const ScriptRequests requests = scripts->Requests();
    if (requests.loadScene) {
        Scene loaded;
        EnvironmentSettings loadedEnvironment = environment;
        const FileResult result = LoadSceneAndEnvironment(loaded, loadedEnvironment, *requests.loadScene);
        if (result.ok) {
            scene = std::move(loaded);
            environment = loadedEnvironment;
            StartLevel(scene, environment);
            return;
        }
        PrintError("[LUA RUNTIME] LoadScene: " + *requests.loadScene + " does not load: " + result.error);
    }
    if (requests.restart) {
        scene = level.clone();
        environment = levelEnvironment;
        contacts.Reset();
        FreshScripts();
        levelStarted = true;
    }
}

} // namespace Lmf
