#include "tools/games/Platformer.h"

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "tools/DemoLayout.h"
#include "tools/ObjWriter.h"
#include "tools/SceneJson.h"
#include "tools/games/PlatformerArt.h"
#include "tools/games/PlatformerScripts.h"

namespace Lmf {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace SceneJson;

constexpr const char* kScene = "scenes/Platformer.json";
constexpr const char* kEnvironment = "scenes/Platformer.environment.json";
constexpr const char* kCoinPrefab = "prefabs/Coin.json";
constexpr const char* kPlayerScript = "scripts/platformer/player.lua";
constexpr const char* kCoinScript = "scripts/platformer/coin.lua";
constexpr const char* kCameraScript = "scripts/platformer/camera.lua";
constexpr const char* kGroundTexture = "textures/platformer/ground.png";
constexpr const char* kCoinTexture = "textures/platformer/coin.png";
constexpr const char* kPlayerTexture = "textures/platformer/player.png";
constexpr const char* kFlagTexture = "textures/platformer/flag.png";
constexpr const char* kSkyTexture = "textures/platformer/sky.png";
constexpr const char* kGroundModel = "models/platformer/ground.obj";
constexpr const char* kPlatformModel = "models/platformer/platform.obj";
constexpr const char* kPlayerModel = "models/platformer/player.obj";
constexpr const char* kFlagModel = "models/platformer/flag.obj";

// Every block is 3 deep; the models are one unit wide and are stretched along x.
constexpr float kDepth = 3.0f;
// Ground is a pillar 8 high (top at y = 0) whose collider reaches 200 down. Bodies move in whole
// steps, and a frame's fall that ends past a box is not held by it: a player resting on top
// drops g * dt^2 in a frame of dt seconds, through these 200 only in a stall of 4.5 s (the first
// frame of a --play run loads every texture, which takes seconds in software GL). Platforms are
// 1 thick, so the player can walk under them: a stall of 0.45 s drops a player standing on one.
constexpr float kGroundHeight = 8.0f;
constexpr float kGroundReach = 200.0f;
constexpr float kPlatformHeight = 1.0f;

json Collider(glm::vec3 size, bool isTrigger, glm::vec3 offset = {0, 0, 0})
{
    return {{"IsTrigger", isTrigger}, {"Offset", Vec(offset)}, {"Size", Vec(size)}};
}

json StaticBody() { return {{"IsStatic", true}, {"UseGravity", false}}; }

// A block of the level from left to right at the height of its top face, `height` high, its
// collider sharing that top face and reaching `reach` down.
json Block(const std::string& tag, const char* model, float height, float reach, float left, float right, float top)
{
    const float width = right - left;
    return {{"Tag", tag},
            {"Transform", Transform({(left + right) / 2.0f, top - height / 2.0f, 0}, {0, 0, 0}, {width, 1, 1})},
            {"Mesh", Mesh(model)},
            {"Material", Material(kGroundTexture)},
            {"BoxCollider", Collider({width, reach, kDepth}, false, {0, (height - reach) / 2.0f, 0})},
            {"RigidBody", StaticBody()}};
}

json Ground(float left, float right)
{
    return Block("Ground", kGroundModel, kGroundHeight, kGroundReach, left, right, 0.0f);
}

json Platform(float left, float right, float top)
{
    return Block("Platform", kPlatformModel, kPlatformHeight, kPlatformHeight, left, right, top);
}

// A thin gold tile the player passes through (a trigger) and picks up.
json Coin(glm::vec3 position)
{
    return {{"Tag", "Coin"},
            {"Transform", Transform(position, {0, 0, 0}, {0.6f, 0.6f, 0.12f})},
            {"Mesh", Mesh(kDemoCrateModel)},
            {"Material", Material(kCoinTexture)},
            {"BoxCollider", Collider({0.7f, 0.7f, 0.8f}, true)},
            {"Script", InAssets(kCoinScript)}};
}

json MakePlatformerScene()
{
    json scene = json::array();
    scene.push_back({{"Tag", "Main Camera"},
                     {"Transform", Transform({2, 3.5f, 14}, {-6, 0, 0})},
                     {"Camera", {{"FOV", 50.0f}, {"Far", 500.0f}, {"Near", 0.1f}, {"Primary", true}, {"ShowDebug", false}}},
                     {"Script", InAssets(kCameraScript)}});
    // Starts standing on the ground: its box's bottom face lies on the ground's top face.
    scene.push_back({{"Tag", "Player"},
                     {"Transform", Transform({0, 0.5f, 0})},
                     {"Mesh", Mesh(kPlayerModel)},
                     {"Material", Material(kPlayerTexture)},
                     {"BoxCollider", Collider({0.8f, 1, 0.8f}, false)},
                     {"RigidBody", {{"IsStatic", false}, {"UseGravity", true}}},
                     {"Script", InAssets(kPlayerScript)}});

    // Three islands of ground with pits between them, and platforms to jump up on.
    scene.push_back(Ground(-4, 12));
    scene.push_back(Ground(15, 24));
    scene.push_back(Ground(28, 42));
    scene.push_back(Platform(18, 22, 2.5f));
    scene.push_back(Platform(25, 27, 1.5f)); // a stepping stone over the second pit
    // Platforms over ground leave the player room to walk under them (their bottom is 1.5 up).
    scene.push_back(Platform(31, 34, 2.5f));
    scene.push_back(Platform(35, 38, 4.5f));

    // The first coin lies on the way: running right from the start picks it up.
    for (const glm::vec3 position :
         {glm::vec3{3, 0.5f, 0}, glm::vec3{8, 1.8f, 0}, glm::vec3{20, 3.3f, 0}, glm::vec3{26, 2.3f, 0},
          glm::vec3{36.5f, 5.3f, 0}})
        scene.push_back(Coin(position));

    scene.push_back({{"Tag", "Goal"},
                     {"Transform", Transform({40, 0, 0})},
                     {"Mesh", Mesh(kFlagModel)},
                     {"Material", Material(kFlagTexture)},
                     {"BoxCollider", Collider({1, 3, 1}, true, {0, 1.5f, 0})}});
    return scene;
}

json MakePlatformerEnvironment()
{
    return {{"Ambient", 0.45f},
            {"SkyColor", Vec({0.55f, 0.75f, 0.95f})},
            {"SkyTexture", InAssets(kSkyTexture)},
            {"SunColor", Vec({1.0f, 0.97f, 0.9f})},
            {"SunDir", Vec(glm::normalize(glm::vec3{0.3f, -0.8f, -0.5f}))}}; // from above, in front, left
}

// The editor's layout: four-space indentation and one line end.
std::string FileText(const json& value) { return value.dump(4) + "\n"; }

DemoFile Png(const char* path, Image (*make)())
{
    return {path, [make](const fs::path& p) { return WritePng(p, make()); }};
}

DemoFile Obj(const char* path, const MeshData& mesh, const char* name)
{
    return {path, [mesh, name](const fs::path& p) { return WriteObj(p, mesh, name); }};
}

} // namespace

std::vector<DemoFile> PlatformerFiles()
{
    return {
        Png(kGroundTexture, MakePlatformerGroundImage),
        Png(kCoinTexture, MakePlatformerCoinImage),
        Png(kPlayerTexture, MakePlatformerPlayerImage),
        Png(kFlagTexture, MakePlatformerFlagImage),
        Png(kSkyTexture, MakePlatformerSkyImage),
        Obj(kGroundModel, MakePlatformerBlock({1, kGroundHeight, kDepth}), "Ground"),
        Obj(kPlatformModel, MakePlatformerBlock({1, kPlatformHeight, kDepth}), "Platform"),
        Obj(kPlayerModel, MakePlatformerPlayer(), "Player"),
        Obj(kFlagModel, MakePlatformerFlag(), "Flag"),
        TextFile(kPlayerScript, kPlatformerPlayerScript),
        TextFile(kCoinScript, kPlatformerCoinScript),
        TextFile(kCameraScript, kPlatformerCameraScript),
        TextFile(kCoinPrefab, FileText(json::array({Coin({0, 0, 0})}))),
        TextFile(kScene, FileText(MakePlatformerScene())),
        TextFile(kEnvironment, FileText(MakePlatformerEnvironment())),
    };
}

} // namespace Lmf
