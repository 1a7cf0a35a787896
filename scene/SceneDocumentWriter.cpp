// Writes the scene file's text directly, in exactly the layout of the JSON library's pretty
// printer (indent 4, keys sorted), without building the library's document first: a document
// of a large scene costs many small allocations that the text alone does not need.

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "scene/SceneDocument.h"
#include "base/Utf8.h"

namespace Lmf {

namespace {

class TextWriter {
public:
    explicit TextWriter(const TextSink& sink) : sink(sink) {}

    // Hands the text written so far to the sink once it makes a whole piece.
    void Pass(bool last = false)
    {
        if (last || text.size() >= kPieceSize) {
            sink(text);
            text.clear();
        }
    }

    // Each member or element starts a line; arrays and objects close on their own line
    // unless empty.
    void Key(std::string_view key)
    {
        NewItem();
        text += '"';
        text += key;
        text += "\": ";
    }
    void Begin(char open)
    {
        text += open;
        ++depth;
        empty = true;
    }
    void End(char close)
    {
        --depth;
        if (!empty) {
            text += '\n';
            Indent();
        }
        text += close;
        empty = false;
    }
    void Element() { NewItem(); }

    void Boolean(bool value) { text += value ? "true" : "false"; }
    void Null() { text += "null"; }
    void LineEnd() { text += '\n'; }

    void Integer(std::int32_t value)
    {
        char digits[16];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }

    // Widened to double and written as the library writes doubles: shortest round-trip text,
    // ".0" on whole values. The library would write a non-finite value as null, which no load
    // accepts, so it is refused.
    void Number(float value, const char* key)
    {
        if (!std::isfinite(value))
            throw SceneDocumentError(std::string(key) + " is not a finite number");
        char digits[64];
        text.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, static_cast<double>(value)));
    }

    void Vector(const glm::vec3& v, const char* key)
    {
        Begin('[');
        for (int i = 0; i < 3; ++i) {
            Element();
            Number(v[i], key);
        }
        End(']');
    }

    // Quotes and backslashes escaped, control characters as the library escapes them.
    void String(std::string_view value, const char* key)
    {
        if (!IsValidUtf8(value))
            throw SceneDocumentError(std::string(key) + " is not valid UTF-8 (\"" + PrintableUtf8(value) + "\")");
        text += '"';
        for (const char c : value) {
            switch (c) {
            case '"': text += "\\\""; break;
            case '\\': text += "\\\\"; break;
            case '\b': text += "\\b"; break;
            case '\f': text += "\\f"; break;
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            case '\t': text += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char hex[] = "0123456789abcdef";
                    text += "\\u00";
                    text += hex[(c >> 4) & 0xF];
                    text += hex[c & 0xF];
                } else {
                    text += c;
                }
            }
        }
        text += '"';
    }

private:
    static constexpr std::size_t kPieceSize = std::size_t(1) << 20;

    void NewItem()
    {
        text += empty ? "\n" : ",\n";
        empty = false;
        Indent();
    }
    void Indent() { text.append(4 * static_cast<std::size_t>(depth), ' '); }

    const TextSink& sink;
    std::string text;
    int depth = 0;
    bool empty = true; // nothing written yet inside the innermost open array or object
};

void WriteClip(TextWriter& w, const AnimationClip& clip)
{
    w.Begin('{');
    w.Key("End");
    w.Number(clip.end, "End");
    w.Key("Loop");
    w.Boolean(clip.loop);
    w.Key("Name");
    w.String(clip.name, "Name");
    w.Key("SourceIdx");
    w.Integer(clip.sourceIdx);
    w.Key("Speed");
    w.Number(clip.speed, "Speed");
    w.Key("Start");
    w.Number(clip.start, "Start");
    w.End('}');
}

void WriteMesh(TextWriter& w, const MeshComponent& mesh)
{
    w.Begin('{');
    w.Key("Clips");
    w.Begin('[');
    for (std::size_t i = 0; i < mesh.clips.size(); ++i) {
        w.Element();
        try {
            WriteClip(w, mesh.clips[i]);
        } catch (const SceneDocumentError& error) {
            throw SceneDocumentError("Mesh.Clips[" + std::to_string(i) + "]." + error.what());
        }
    }
    w.End(']');
    w.Key("Color");
    w.Vector(mesh.color, "Mesh.Color");
    w.Key("Path");
    w.String(mesh.path, "Mesh.Path");
    w.End('}');
}

// Keys in sorted order, as the library's objects keep them.
void WriteEntity(TextWriter& w, Scene& scene, EntityHandle e, const TagComponent& tag)
{
    w.Begin('{');
    if (const auto* box = scene.try_get<BoxColliderComponent>(e)) {
        w.Key("BoxCollider");
        w.Begin('{');
        w.Key("IsTrigger");
        w.Boolean(box->isTrigger);
        w.Key("Offset");
        w.Vector(box->offset, "BoxCollider.Offset");
        w.Key("Size");
        w.Vector(box->size, "BoxCollider.Size");
        w.End('}');
    }
    if (const auto* camera = scene.try_get<CameraComponent>(e)) {
        w.Key("Camera");
        w.Begin('{');
        w.Key("FOV");
        w.Number(camera->fov, "Camera.FOV");
        w.Key("Far");
        w.Number(camera->farPlane, "Camera.Far");
        w.Key("Near");
        w.Number(camera->nearPlane, "Camera.Near");
        w.Key("Primary");
        w.Boolean(camera->primary);
        w.Key("ShowDebug");
        w.Boolean(camera->showDebug);
        w.End('}');
    }
    if (const auto* material = scene.try_get<MaterialComponent>(e)) {
        w.Key("Material");
        w.Begin('{');
        w.Key("Path");
        w.String(material->texturePath, "Material.Path");
        w.End('}');
    }
    if (const auto* mesh = scene.try_get<MeshComponent>(e)) {
        w.Key("Mesh");
        WriteMesh(w, *mesh);
    }
    if (const auto* light = scene.try_get<PointLightComponent>(e)) {
        w.Key("PointLight");
        w.Begin('{');
        w.Key("Color");
        w.Vector(light->color, "PointLight.Color");
        w.Key("Intensity");
        w.Number(light->intensity, "PointLight.Intensity");
        w.Key("Radius");
        w.Number(light->radius, "PointLight.Radius");
        w.End('}');
    }
    if (const auto* body = scene.try_get<RigidBodyComponent>(e)) {
        w.Key("RigidBody");
        w.Begin('{');
        // Written only when set, so scenes that never bounce save the same bytes as before.
        if (body->bounce != 0.0f) {
            w.Key("Bounce");
            w.Number(body->bounce, "RigidBody.Bounce");
        }
        w.Key("IsStatic");
        w.Boolean(body->isStatic);
        w.Key("UseGravity");
        w.Boolean(body->useGravity);
        w.End('}');
    }
    if (const auto* script = scene.try_get<ScriptComponent>(e)) {
        w.Key("Script");
        w.String(script->path, "Script");
    }
    w.Key("Tag");
    w.String(tag.tag, "Tag");
    if (const auto* t = scene.try_get<TransformComponent>(e)) {
        w.Key("Transform");
        w.Begin('{');
        w.Key("Pos");
        w.Vector(t->position, "Transform.Pos");
        w.Key("Rot");
        w.Vector(t->rotation, "Transform.Rot");
        w.Key("Scl");
        w.Vector(t->scale, "Transform.Scl");
        w.End('}');
    }
    w.End('}');
}

} // namespace

void WriteSceneText(Scene& scene, const TextSink& sink)
{
    TextWriter w(sink);
    int entry = 0;
    scene.view<TagComponent>().each([&](EntityHandle e, const TagComponent& tag) {
        if (entry++ == 0)
            w.Begin('[');
        w.Element();
        try {
            WriteEntity(w, scene, e, tag);
        } catch (const SceneDocumentError& error) {
            throw SceneDocumentError("entry " + std::to_string(entry) + " (\"" + PrintableUtf8(tag.tag) +
                                     "\"): " + error.what());
        }
        w.Pass();
    });
    if (entry == 0)
        w.Null();
    else
        w.End(']');
    w.LineEnd();
    w.Pass(true);
}

} // namespace Lmf
