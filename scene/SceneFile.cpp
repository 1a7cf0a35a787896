#include "scene/SceneFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

#include "scene/SceneDocument.h"

namespace Lmf {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

SceneFileResult Failure(const std::string& path, const std::string& reason) { return {false, path + ": " + reason}; }

} // namespace

SceneFileResult ReplaceFileText(const std::string& path, const std::string& text)
{
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path() && !fs::create_directories(target.parent_path(), ec) && ec)
        return Failure(path, "cannot create folder " + target.parent_path().string() + ": " + ec.message());

    const fs::path temporary = target.string() + ".tmp";
    std::ofstream out(temporary); // text mode: the platform's line ends
    if (!out) {
        const int error = errno;
        return Failure(path, "cannot write " + temporary.string() + ": " + std::strerror(error));
    }
    out << text;
    out.close();
    if (!out) {
        fs::remove(temporary, ec);
        return Failure(path, "writing " + temporary.string() + " failed (disk full?)");
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return Failure(path, "cannot replace the file: " + ec.message());
    }
    return {};
}

SceneFileResult SaveScene(Scene& scene, const std::string& path)
{
    try {
        // The whole text is made before the disk is touched; dump throws on text that is not UTF-8.
        const std::string text = WriteSceneDocument(CollectTaggedEntities(scene)).dump(4) + "\n";
        return ReplaceFileText(path, text);
    } catch (const json::type_error& e) {
        return Failure(path, std::string("a tag or path is not valid UTF-8 (") + e.what() + ")");
    } catch (const std::exception& e) {
        return Failure(path, e.what());
    }
}

SceneFileResult LoadScene(Scene& scene, const std::string& path)
{
    try {
        std::ifstream in(path);
        if (!in) {
            const int error = errno;
            std::error_code ec;
            return Failure(path, fs::exists(path, ec) ? std::string("cannot be read: ") + std::strerror(error)
                                                      : std::string("not found"));
        }
        json document;
        in >> document; // one value; text after it is not examined
        const std::vector<SceneEntityRecord> entities = ReadSceneDocument(document);
        ReplaceSceneEntities(scene, entities);
        return {};
    } catch (const std::exception& e) {
        return Failure(path, e.what());
    }
}

} // namespace Lmf
