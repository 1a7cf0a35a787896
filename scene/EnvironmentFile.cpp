/*
 * Keeps a scene's environment settings in a JSON file of their own beside the scene file, and
 * saves and loads the two together. Saving turns the settings into text first, then hands both
 * files to ReplaceFiles. Loading parses the settings into a local value, then loads the scene, and
 * passes the settings to the caller only if that succeeds. Exceptions from building or parsing the
 * document become a failed FileResult that names the environment file.
 */
#include "scene/EnvironmentFile.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>

#include "base/RegularFile.h"
#include "scene/JsonFields.h"
#include "scene/SceneDocument.h"

namespace Lmf {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An environment file holds a few numbers and a path; anything near this size is not one.
constexpr std::size_t kLargestEnvironmentFile = std::size_t{1} << 20;

// JSON has no way to write infinity or NaN, and the library would put null in their place, which
// does not read back as a number. The key goes into the message so that the user can tell which
// setting is bad.
json FiniteNumber(float value, const char* key)
{
    if (!std::isfinite(value))
        throw SceneDocumentError(std::string(key) + " is not a finite number");
    return static_cast<double>(value);
}

json Triple(const glm::vec3& v, const char* key)
{
    return json::array({FiniteNumber(v.x, key), FiniteNumber(v.y, key), FiniteNumber(v.z, key)});
}

FileResult EnvironmentFailure(const std::string& path, const std::string& reason)
{
    return {false, path + ": " + reason};
}

} // namespace

// Only the last extension is replaced: levels/cave.json gives levels/cave.environment.json.
std::string EnvironmentPathFor(const std::string& scenePath)
{
    fs::path path(scenePath);
    return path.replace_extension(".environment.json").string();
}

json WriteEnvironmentDocument(const EnvironmentSettings& environment)
{
    json document = {{"Ambient", FiniteNumber(environment.ambientStrength, "Ambient")},
                     {"SkyColor", Triple(environment.skyColor, "SkyColor")},
                     {"SkyTexture", environment.skyTexture},
                     {"SunColor", Triple(environment.sunColor, "SunColor")},
                     {"SunDir", Triple(environment.sunDir, "SunDir")}};
    // Written only when on, so a scene without shadows keeps the file it always had.
    if (environment.shadows)
        document["Shadows"] = true;
    return document;
}

EnvironmentSettings ReadEnvironmentDocument(const json& document)
{
    const Place root;
    const JsonFields fields{document, root};
    EnvironmentSettings environment;
    environment.ambientStrength = fields.Number("Ambient");
    environment.skyColor = fields.Vector("SkyColor");
    environment.sunColor = fields.Vector("SunColor");
    environment.sunDir = fields.Vector("SunDir");
    environment.skyTexture = fields.String("SkyTexture");
    // Looked up first because the writer leaves the key out while shadows are off; without it the
    // default, false, stands.
    if (fields.Find("Shadows"))
        environment.shadows = fields.Boolean("Shadows");
    return environment;
}

FileResult SaveSceneAndEnvironment(Scene& scene, const EnvironmentSettings& environment,
                                        const std::string& scenePath)
{
    const std::string path = EnvironmentPathFor(scenePath);
    std::string text;
    try {
        // Made before either file is touched, so a value the file cannot hold writes neither.
        text = WriteEnvironmentDocument(environment).dump(4) + "\n";
    } catch (const std::exception& e) {
        return EnvironmentFailure(path, e.what());
    }
    // Both or neither: a save reported failed leaves both files as they were.
    const FileWrite files[] = {{scenePath, [&scene](const TextSink& sink) { WriteSceneText(scene, sink); }},
                               {path, [&text](const TextSink& sink) { sink(text); }}};
    return ReplaceFiles(files);
}

FileResult LoadSceneAndEnvironment(Scene& scene, EnvironmentSettings& environment,
                                        const std::string& scenePath)
{
    // The environment is read before the scene, so a bad environment file returns a failure while
    // the scene is still untouched.
    const std::string path = EnvironmentPathFor(scenePath);
    std::optional<EnvironmentSettings> loaded;
    std::error_code ec;
    // Having no environment file is no error: loaded stays empty and the caller's settings are
    // left as they are.
    if (fs::exists(path, ec)) {
        try {
            std::string text;
            std::string why;
            if (!ReadRegularFile(path, kLargestEnvironmentFile, text, why))
                return EnvironmentFailure(path, "cannot be read: " + why);
            std::istringstream in(text);
            json document;
            in >> document;
            loaded = ReadEnvironmentDocument(document);
        } catch (const std::exception& e) {
            return EnvironmentFailure(path, e.what());
        }
    }
    const FileResult result = LoadScene(scene, scenePath);
    if (result.ok && loaded)
        environment = std::move(*loaded);
    return result;
}

} // namespace Lmf
