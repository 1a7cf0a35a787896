#include "scene/EnvironmentFile.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "scene/SceneDocument.h"

namespace Lmf {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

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

[[noreturn]] void Reject(const std::string& where, const std::string& reason)
{
    throw SceneDocumentError(where + ": " + reason);
}

const json& Member(const json& document, const char* key)
{
    const auto it = document.find(key);
    if (it == document.end())
        Reject(key, "required key missing");
    return *it;
}

float ReadFloat(const json& value, const std::string& where)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1.0f : 0.0f;
    if (!value.is_number())
        Reject(where, std::string("expected a number, found ") + value.type_name());
    const double number = value.get<double>();
    if (std::abs(number) > std::numeric_limits<float>::max())
        Reject(where, "out of the 32-bit float range");
    return static_cast<float>(number);
}

glm::vec3 ReadTriple(const json& document, const char* key)
{
    const json& value = Member(document, key);
    if (!value.is_array() || value.size() < 3)
        Reject(key, "expected an array of three numbers, found " +
                        (value.is_array() ? std::to_string(value.size()) + " elements" : value.type_name()));
    glm::vec3 v;
    for (int i = 0; i < 3; ++i)
        v[i] = ReadFloat(value[i], std::string(key) + "[" + std::to_string(i) + "]");
    return v;
}

FileResult EnvironmentFailure(const std::string& path, const std::string& reason)
{
    return {false, path + ": " + reason};
}

} // namespace

std::string EnvironmentPathFor(const std::string& scenePath)
{
    fs::path path(scenePath);
    return path.replace_extension(".environment.json").string();
}

json WriteEnvironmentDocument(const EnvironmentSettings& environment)
{
    return {{"Ambient", FiniteNumber(environment.ambientStrength, "Ambient")},
            {"SkyColor", Triple(environment.skyColor, "SkyColor")},
            {"SkyTexture", environment.skyTexture},
            {"SunColor", Triple(environment.sunColor, "SunColor")},
            {"SunDir", Triple(environment.sunDir, "SunDir")}};
}

EnvironmentSettings ReadEnvironmentDocument(const json& document)
{
    if (!document.is_object())
        throw SceneDocumentError(std::string("expected an object, found ") + document.type_name());
    EnvironmentSettings environment;
    environment.ambientStrength = ReadFloat(Member(document, "Ambient"), "Ambient");
    environment.skyColor = ReadTriple(document, "SkyColor");
    environment.sunColor = ReadTriple(document, "SunColor");
    environment.sunDir = ReadTriple(document, "SunDir");
    const json& texture = Member(document, "SkyTexture");
    if (!texture.is_string())
        Reject("SkyTexture", std::string("expected a string, found ") + texture.type_name());
    environment.skyTexture = texture.get<std::string>();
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
    const std::string path = EnvironmentPathFor(scenePath);
    std::optional<EnvironmentSettings> loaded;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        try {
            std::ifstream in(path);
            if (!in)
                return EnvironmentFailure(path, "cannot be read");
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
