/*
 * Turns a SkinnedModel into one JSON document whose vertex, skin and animation data sit in a
 * single embedded buffer. WriteSkinnedGltf runs the Make functions, which pass their arrays
 * through AddAccessor; that appends the bytes and returns the index the JSON refers to. GltfBuffer
 * is the state they share, so its bytes, views and accessors may go into the document only after
 * the last AddAccessor call. Node numbers are fixed by position: MakeNodes lays the nodes out, and
 * MakeSkin and MakeAnimation rely on the same kFirstJointNode offset.
 */
#include "tools/GltfWriter.h"

#include <array>
#include <cstring>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace Lmf {

namespace {

using nlohmann::json;

// Numeric codes that glTF takes over from OpenGL: three component types, then two buffer view
// targets.
constexpr int kUnsignedByte = 5121;
constexpr int kUnsignedInt = 5125;
constexpr int kFloat = 5126;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// The one binary buffer with its views and accessors, one view per accessor.
struct GltfBuffer {
    std::vector<std::uint8_t> bytes;
    json views = json::array();
    json accessors = json::array();
};

// Copies the items' raw memory, so T must be tightly packed and match componentType and type. A
// target of 0 leaves the field out, as for animation keys and inverse bind matrices, which are not
// vertex or index data.
template <typename T>
int AddAccessor(GltfBuffer& buffer, const std::vector<T>& items, int componentType, const char* type, int target = 0)
{
    // The element types passed in so far are multiples of four bytes long, so this adds nothing
    // for them; a smaller type would need it. The offset is taken after the padding, which
    // therefore belongs to no view.
    while (buffer.bytes.size() % 4 != 0) // every component type used here needs 4-byte alignment at most
        buffer.bytes.push_back(0);
    const std::size_t offset = buffer.bytes.size();
    const std::size_t length = items.size() * sizeof(T);
    buffer.bytes.resize(offset + length);
    if (length > 0)
        std::memcpy(buffer.bytes.data() + offset, items.data(), length);

    json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
    if (target != 0)
        view["target"] = target;
    buffer.views.push_back(view);
    // Views and accessors grow in step, so the view just pushed is the last one and has the same
    // index as its accessor.
    buffer.accessors.push_back({{"bufferView", buffer.views.size() - 1},
                                {"componentType", componentType},
                                {"count", items.size()},
                                {"type", type}});
    return static_cast<int>(buffer.accessors.size() - 1);
}

json Vec3Json(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }

// POSITION accessors must carry their bounds.
void AddBounds(GltfBuffer& buffer, int accessor, const std::vector<glm::vec3>& points)
{
    // Starting from the first point matters: with x values 2 and 5, a start at zero would report a
    // minimum of 0 instead of 2. An empty list gets zero bounds.
    glm::vec3 low{0.0f}, high{0.0f};
    if (!points.empty())
        low = high = points.front();
    for (const glm::vec3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    buffer.accessors[static_cast<std::size_t>(accessor)]["min"] = Vec3Json(low);
    buffer.accessors[static_cast<std::size_t>(accessor)]["max"] = Vec3Json(high);
}

// glTF gives every vertex four joint slots with weights that add up to 1. Here the first slot
// takes the vertex's one bone at full weight and the others stay zero. mesh.joints must have one
// entry per position, since the accessors of a primitive need equal counts.
json MakePrimitive(GltfBuffer& buffer, const MeshData& mesh)
{
    std::vector<std::array<std::uint8_t, 4>> joints;
    std::vector<glm::vec4> weights;
    for (const std::uint8_t joint : mesh.joints) {
        joints.push_back({joint, 0, 0, 0});
        weights.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const int positions = AddAccessor(buffer, mesh.positions, kFloat, "VEC3", kArrayBuffer);
    AddBounds(buffer, positions, mesh.positions);
    json attributes = {
        {"POSITION", positions},
        {"NORMAL", AddAccessor(buffer, mesh.normals, kFloat, "VEC3", kArrayBuffer)},
        {"TEXCOORD_0", AddAccessor(buffer, mesh.uvs, kFloat, "VEC2", kArrayBuffer)},
        {"JOINTS_0", AddAccessor(buffer, joints, kUnsignedByte, "VEC4", kArrayBuffer)},
        {"WEIGHTS_0", AddAccessor(buffer, weights, kFloat, "VEC4", kArrayBuffer)},
    };
    // Mode 4 means separate triangles, so every three indices form one.
    return {{"attributes", attributes},
            {"indices", AddAccessor(buffer, mesh.indices, kUnsignedInt, "SCALAR", kElementArrayBuffer)},
            {"mode", 4}};
}

// Node 0 is the root, node 1 the mesh, joint j is node 2 + j.
constexpr int kFirstJointNode = 2;

json MakeNodes(const SkinnedModel& model, const std::string& rootName)
{
    json root = {{"name", rootName}, {"children", json::array({1})}};
    json nodes = json::array({root, {{"name", rootName + "Mesh"}, {"mesh", 0}, {"skin", 0}}});
    for (const Joint& joint : model.joints)
        nodes.push_back({{"name", joint.name}, {"translation", Vec3Json(joint.translation)}});
    // A second pass, so that a parent's node exists whatever the joint order. Joint 3 with parent
    // 1 adds child 5 to node 3; a top joint is added to the root, behind the mesh node. push_back
    // turns a missing "children" entry into an array, so joints without children get no such
    // field.
    for (std::size_t j = 0; j < model.joints.size(); ++j) {
        const int parent = model.joints[j].parent;
        json& parentNode = parent < 0 ? nodes[0] : nodes[static_cast<std::size_t>(kFirstJointNode + parent)];
        parentNode["children"].push_back(kFirstJointNode + static_cast<int>(j));
    }
    return nodes;
}

json MakeSkin(GltfBuffer& buffer, const SkinnedModel& model)
{
    json joints = json::array();
    std::vector<glm::mat4> inverseBinds;
    for (std::size_t j = 0; j < model.joints.size(); ++j) {
        joints.push_back(kFirstJointNode + static_cast<int>(j));
        // Joints have no rotation at rest, so undoing the bind pose is just a move by the negated
        // position. A joint at height 1.66 gets a translation of -1.66 in y.
        inverseBinds.push_back(glm::translate(glm::mat4(1.0f), -JointModelPosition(model, static_cast<int>(j))));
    }
    return {{"joints", joints}, {"inverseBindMatrices", AddAccessor(buffer, inverseBinds, kFloat, "MAT4")}};
}

json MakeAnimation(GltfBuffer& buffer, const JointAnimation& animation)
{
    json channels = json::array();
    json samplers = json::array();
    for (const JointTrack& track : animation.tracks) {
        const int input = AddAccessor(buffer, track.times, kFloat, "SCALAR");
        // This reference points into the accessors array and must not be used after the next
        // AddAccessor call, which may move the elements. First and last key serve as bounds
        // because times increase.
        json& times = buffer.accessors[static_cast<std::size_t>(input)];
        times["min"] = json::array({track.times.empty() ? 0.0f : track.times.front()});
        times["max"] = json::array({track.times.empty() ? 0.0f : track.times.back()});

        int output = 0;
        if (track.kind == TrackKind::Rotation) {
            output = AddAccessor(buffer, track.values, kFloat, "VEC4");
        } else {
            // Building each vec3 from a vec4 drops the unused fourth component.
            std::vector<glm::vec3> translations(track.values.begin(), track.values.end());
            output = AddAccessor(buffer, translations, kFloat, "VEC3");
        }
        samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
        channels.push_back({{"sampler", samplers.size() - 1},
                            {"target",
                             {{"node", kFirstJointNode + track.joint},
                              {"path", track.kind == TrackKind::Rotation ? "rotation" : "translation"}}}});
    }
    return {{"name", animation.name}, {"channels", channels}, {"samplers", samplers}};
}

} // namespace

std::string EncodeBase64(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Packs up to three bytes into 24 bits, read out as four 6-bit indices. Missing bytes
        // count as zero and their characters become '='. The single byte 77 gives indices 19 and
        // 16, so the text is "TQ==".
        const std::uint32_t group = (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

bool WriteSkinnedGltf(const std::filesystem::path& path, const SkinnedModel& model, const std::string& rootName)
{
    GltfBuffer buffer;
    json document = {
        {"asset", {{"version", "2.0"}, {"generator", "make_demo_assets"}}},
        {"scene", 0},
        {"scenes", json::array({{{"nodes", json::array({0})}}})},
        {"nodes", MakeNodes(model, rootName)},
        {"meshes", json::array({{{"name", rootName}, {"primitives", json::array({MakePrimitive(buffer, model.mesh)})}}})},
        {"skins", json::array({MakeSkin(buffer, model)})},
    };
    document["animations"] = json::array();
    for (const JointAnimation& animation : model.animations)
        document["animations"].push_back(MakeAnimation(buffer, animation));
    // Comes after the animations because the length and the base64 text must cover every byte they
    // appended.
    document["buffers"] = json::array(
        {{{"byteLength", buffer.bytes.size()}, {"uri", "data:application/octet-stream;base64," + EncodeBase64(buffer.bytes)}}});
    document["bufferViews"] = buffer.views;
    document["accessors"] = buffer.accessors;

    std::ofstream out(path);
    if (!out)
        return false;
    out << document.dump(1) << "\n";
    // Flushing here lets a late write error, such as a full disk, show in the result.
    return static_cast<bool>(out.flush());
}

} // namespace Lmf
