#include "fuzz/SceneReaderCheck.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "scene/Components.h"
#include "scene/SceneFile.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

// A folder of this process's own, removed when the process ends normally.
struct WorkFolder {
    fs::path root = fs::temp_directory_path() / ("lf-scene-check-" + std::to_string(::getpid()));
    WorkFolder() { fs::create_directories(root); }
    ~WorkFolder()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string File(const char* name) const { return (root / name).string(); }
};

const WorkFolder& Work()
{
    static const WorkFolder folder;
    return folder;
}

// The open scene a user might have: every stored component, state the file does not keep,
// and an untagged entity the file never sees.
void FillOpenScene(Scene& scene)
{
    const EntityHandle hero = scene.create();
    scene.emplace<TagComponent>(hero, "Hero \xC3\xA9");
    scene.emplace<TransformComponent>(hero, glm::vec3(1.0f, -2.5f, 0.125f), glm::vec3(0.0f, 90.0f, 0.0f));
    MeshComponent& mesh = scene.emplace<MeshComponent>(hero);
    mesh.path = "assets/models/hero.glb";
    mesh.clips = {{"Run", 1, 0.0f, 24.5f, true, 1.5f}};
    mesh.playing = true;
    scene.emplace<MaterialComponent>(hero, "assets/textures/hero.png");
    scene.emplace<BoxColliderComponent>(hero);
    scene.emplace<RigidBodyComponent>(hero).velocity = {0.0f, -3.0f, 0.0f};
    scene.emplace<ScriptComponent>(hero, "assets/scripts/hero.lua", true);

    const EntityHandle sun = scene.create();
    scene.emplace<TagComponent>(sun, "Sun");
    scene.emplace<CameraComponent>(sun);
    scene.emplace<PointLightComponent>(sun, glm::vec3(1.0f, 0.5f, 0.25f), 2.0f);

    scene.emplace<TransformComponent>(scene.create());
}

// Components of every kind, so a change to an entity the file does not hold shows too.
std::size_t ComponentCount(const Scene& scene)
{
    return scene.size<TagComponent>() + scene.size<TransformComponent>() + scene.size<MeshComponent>() +
           scene.size<MaterialComponent>() + scene.size<BoxColliderComponent>() + scene.size<RigidBodyComponent>() +
           scene.size<CameraComponent>() + scene.size<PointLightComponent>() + scene.size<ScriptComponent>();
}

// The text SaveScene writes for the scene, or the reason it could not.
SceneFileResult SavedText(Scene& scene, const std::string& path, std::string& text)
{
    const SceneFileResult saved = SaveScene(scene, path);
    if (saved.ok) {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    return saved;
}

// Saves, loads back into a fresh scene and saves again. Each load reverses the order of the
// entities, so two trips must give the first text back.
std::string CheckRoundTrip(Scene& loaded)
{
    const std::string savedFile = Work().File("saved.json");
    std::string first;
    if (const auto saved = SavedText(loaded, savedFile, first); !saved.ok)
        return "an accepted file does not save: " + saved.error;
    std::string text = first;
    for (int trip = 0; trip < 2; ++trip) {
        Scene again;
        if (const auto reloaded = LoadScene(again, savedFile); !reloaded.ok)
            return "a saved file does not load: " + reloaded.error + "\n" + text;
        if (const auto saved = SavedText(again, savedFile, text); !saved.ok)
            return "a reloaded scene does not save: " + saved.error;
    }
    return text == first ? std::string() : "save and reload changed the text:\n" + first + "\nbecame\n" + text;
}

} // namespace

std::string CheckSceneReaderInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string openSceneText = [] {
        Scene scene;
        FillOpenScene(scene);
        std::string text;
        SavedText(scene, Work().File("open.json"), text);
        return text;
    }();

    const std::string input = Work().File("input.json");
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Scene scene;
    FillOpenScene(scene);
    const std::size_t openCount = ComponentCount(scene);
    const SceneFileResult loaded = LoadScene(scene, input);
    if (loaded.ok)
        return CheckRoundTrip(scene);

    if (loaded.error.empty())
        return "a rejected file gave no reason";
    std::string after;
    SavedText(scene, Work().File("after.json"), after);
    if (after != openSceneText || ComponentCount(scene) != openCount)
        return "a rejected file changed the open scene (" + loaded.error + ")";
    return {};
}

} // namespace Lmf
