/*
 * Packs what each kind of file needs into a function that does the work only when called with a
 * target path and returns whether it succeeded.
 */
#include "tools/DemoFile.h"

#include "tools/ObjWriter.h"

namespace Lmf {

namespace fs = std::filesystem;

DemoFile PngFile(std::string relativePath, std::function<Image()> paint)
{
    return {std::move(relativePath), [paint = std::move(paint)](const fs::path& p) { return WritePng(p, paint()); }};
}

DemoFile ObjFile(std::string relativePath, MeshData mesh, std::string objectName)
{
    return {std::move(relativePath), [mesh = std::move(mesh), objectName = std::move(objectName)](const fs::path& p) {
                return WriteObj(p, mesh, objectName);
            }};
}

DemoFile CopyOfFile(std::string relativePath, fs::path source)
{
    return {std::move(relativePath), [source = std::move(source)](const fs::path& p) {
                std::error_code ec;
                // Overwriting lets a copy replace a partial file left by an interrupted run.
                return fs::copy_file(source, p, fs::copy_options::overwrite_existing, ec) && !ec;
            }};
}

} // namespace Lmf
