#include "fuzz/SceneReaderCheck.h"

#include <nlohmann/json.hpp>

#include "scene/ComponentTable.h"
#include "scene/PlainJson.h"
#include "scene/SceneFile.h"

namespace Lmf {

namespace {

// The open scene a user might have: every kind of component, at its defaults on one entity
// and with other values on two more, state the file does not keep, and an untagged entity the
// file never sees.
void FillOpenScene(Scene& scene)
{
    const EntityHandle defaults = scene.create();
    ForEachComponent([&](const auto& row) { scene.emplace<RecordOf<decltype(row)>>(defaults); });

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
    std::size_t count = 0;
    ForEachComponent([&](const auto& row) { count += scene.size<RecordOf<decltype(row)>>(); });
    return count;
}

// Saves, loads back into a fresh scene and saves again. Each load reverses the order of the
// entities, so two trips must give the first text back. The text must also be what the JSON
// library's own printer makes of it.
std::string CheckRoundTrip(Scene& loaded)
{
    std::string first;
    if (const auto saved = SaveSceneText(loaded, first); !saved.ok)
        return "an accepted file does not save: " + saved.error;
    if (const std::string printed = nlohmann::json::parse(first).dump(4) + "\n"; printed != first)
        return "the saved text is not the library's layout:\n" + first + "\nprinted as\n" + printed;
    std::string text = first;
    for (int trip = 0; trip < 2; ++trip) {
        Scene again;
        if (const auto reloaded = LoadSceneText(again, text); !reloaded.ok)
            return "a saved file does not load: " + reloaded.error + "\n" + text;
        if (const auto saved = SaveSceneText(again, text); !saved.ok)
            return "a reloaded scene does not save: " + saved.error;
    }
    return text == first ? std::string() : "save and reload changed the text:\n" + first + "\nbecame\n" + text;
}

// Writes down every SAX event, to compare two parsers.
struct EventLog {
    std::string events;

    bool Note(const std::string& event)
    {
        events += event;
        events += '\n';
        return true;
    }
    bool null() { return Note("null"); }
    bool boolean(bool v) { return Note(v ? "true" : "false"); }
    bool number_integer(nlohmann::json::number_integer_t v) { return Note("int " + std::to_string(v)); }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) { return Note("unsigned " + std::to_string(v)); }
    bool number_float(nlohmann::json::number_float_t v, const std::string& text)
    {
        return Note("float " + nlohmann::json(v).dump() + " " + text);
    }
    bool string(std::string& v) { return Note("string " + v); }
    bool binary(nlohmann::json::binary_t&) { return Note("binary"); }
    bool key(std::string& v) { return Note("key " + v); }
    bool start_object(std::size_t) { return Note("{"); }
    bool end_object() { return Note("}"); }
    bool start_array(std::size_t) { return Note("["); }
    bool end_array() { return Note("]"); }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e)
    {
        Note(std::string("error ") + e.what());
        return false;
    }
};

// Wherever the quick reader reads a text to the end of its first value, the library must
// read the same events from it.
std::string CheckPlainReader(std::string_view input)
{
    EventLog quick;
    if (!PlainJsonReader(input, quick).Read())
        return {};
    EventLog library;
    nlohmann::json::sax_parse(input.data(), input.data() + input.size(), &library,
                              nlohmann::json::input_format_t::json, false);
    return quick.events == library.events ? std::string()
                                          : "the quick reader read\n" + quick.events + "where the library read\n" +
                                                library.events;
}

} // namespace

std::string CheckSceneReaderInput(const std::uint8_t* data, std::size_t size)
{
    // The open scene is made again only after a load replaced it: a rejected file leaves it
    // as it was, which is checked below.
    static Scene scene;
    static bool sceneReplaced = true;
    static std::string openSceneText;
    static std::size_t openCount = 0;
    if (sceneReplaced) {
        scene.clear();
        FillOpenScene(scene);
        SaveSceneText(scene, openSceneText);
        openCount = ComponentCount(scene);
        sceneReplaced = false;
    }

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (std::string fault = CheckPlainReader(input); !fault.empty())
        return fault;

    const FileResult loaded = LoadSceneText(scene, input);
    if (loaded.ok) {
        sceneReplaced = true;
        return CheckRoundTrip(scene);
    }
    if (loaded.error.empty())
        return "a rejected file gave no reason";
    std::string after;
    SaveSceneText(scene, after);
    if (after != openSceneText || ComponentCount(scene) != openCount) {
        sceneReplaced = true;
        return "a rejected file changed the open scene (" + loaded.error + ")";
    }
    return {};
}

} // namespace Lmf
