#include "tools/DemoScene.h"

#include <glm/glm.hpp>

#include "tools/DemoLayout.h"
#include "tools/SceneJson.h"
#include "tools/Textures.h"

namespace Lmf {

namespace {

using nlohmann::json;
using namespace SceneJson;

json Clip(const std::string& name, int sourceIdx, bool loop, float speed)
{
    return {{"End", 0.0f}, {"Loop", loop}, {"Name", name}, {"SourceIdx", sourceIdx}, {"Speed", speed}, {"Start", 0.0f}};
}

json Crate(const std::string& tag, glm::vec3 position, float turn)
{
    return {{"Tag", tag},
            {"Transform", Transform(position, {0, turn, 0})},
            {"Mesh", Mesh(kDemoCrateModel)},
            {"Material", Material(kDemoCrateTexture)},
            {"BoxCollider", {{"IsTrigger", false}, {"Offset", Vec({0, 0, 0})}, {"Size", Vec({1, 1, 1})}}},
            {"RigidBody", {{"IsStatic", false}, {"UseGravity", true}}}};
}

} // namespace

json MakeDemoScene()
{
    json scene = json::array();
    scene.push_back({{"Tag", "Main Camera"},
                     {"Transform", Transform({0, 4, 12}, {-15, 0, 0})},
                     {"Camera", {{"FOV", 45.0f}, {"Far", 1000.0f}, {"Near", 0.1f}, {"Primary", true}, {"ShowDebug", true}}}});
    scene.push_back({{"Tag", "Lamp"},
                     {"Transform", Transform({0, 5, 3})},
                     {"PointLight", {{"Color", Vec({1.0f, 0.95f, 0.85f})}, {"Intensity", 1.5f}, {"Radius", 25.0f}}}});
    // The floor slab is 0.2 thick and centred 0.1 below zero, so its top face is y = 0. Its
    // collider shares that top face but reaches 4 units down: bodies move in whole steps, and a
    // thin collider lets a resting crate drop through it in one long frame (a stall of a third
    // of a second is enough for 0.2).
    scene.push_back({{"Tag", "Floor"},
                     {"Transform", Transform({0, -0.1f, 0})},
                     {"Mesh", Mesh(kDemoFloorModel)},
                     {"Material", Material(kDemoFloorTexture)},
                     {"BoxCollider", {{"IsTrigger", false}, {"Offset", Vec({0, -1.9f, 0})}, {"Size", Vec({20, 4, 20})}}},
                     {"RigidBody", {{"IsStatic", true}, {"UseGravity", false}}}});
    // Unit crates, apart from one another and from the floor, so they start free and fall.
    scene.push_back(Crate("Crate", {-3, 1.5f, -1}, 0));
    scene.push_back(Crate("Crate Stack Bottom", {2.5f, 2.5f, -0.5f}, 0));
    scene.push_back(Crate("Crate Stack Top", {2.5f, 4.5f, -0.5f}, 0));
    scene.push_back(Crate("Crate Turned", {-1.5f, 3, -3.5f}, 25));
    scene.push_back({{"Tag", "Player"},
                     {"Transform", Transform({0, 0, 0})},
                     {"Mesh", Mesh(kDemoCharacterModel, {1, 1, 1},
                                   json::array({Clip("Walk Fast", 1, true, 1.6f), Clip("Wave Once", 2, false, 1.0f)}))},
                     {"Material", Material(kDemoCharacterTexture)},
                     {"Script", InAssets(kDemoPlayerScript)}});
    scene.push_back({{"Tag", "Floating Crate"},
                     {"Transform", Transform({-3, 1.2f, 2.5f}, {0, 45, 0}, {0.6f, 0.6f, 0.6f})},
                     {"Mesh", Mesh(kDemoCrateModel, {0.7f, 0.85f, 1.0f})},
                     {"Material", Material(kDemoCrateTexture)},
                     {"Script", InAssets(kDemoBobScript)}});
    return scene;
}

std::string DemoSceneText() { return MakeDemoScene().dump(4) + "\n"; }

json MakeDemoEnvironment()
{
    return {{"Ambient", 0.35f},
            {"SkyColor", Vec({0.45f, 0.6f, 0.8f})},
            {"SkyTexture", InAssets(kDemoSkyTexture)},
            {"SunColor", Vec({1.0f, 0.95f, 0.85f})},
            {"SunDir", Vec(-SkySunDirection())}}; // the light travels from the sun the sky image shows
}

std::string DemoEnvironmentText() { return MakeDemoEnvironment().dump(4) + "\n"; }

} // namespace Lmf
