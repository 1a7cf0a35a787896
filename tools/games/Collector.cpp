#include "tools/games/Collector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "tools/DemoLayout.h"
#include "tools/Image.h"
#include "tools/MeshData.h"
#include "tools/Noise.h"
#include "tools/ObjWriter.h"
#include "tools/SceneJson.h"
#include "tools/Sound.h"

namespace Lmf {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace SceneJson;

namespace {

constexpr const char* kEnvironment = "scenes/Collector.environment.json";
constexpr const char* kGameScript = "scripts/collector/game.lua";
constexpr const char* kPlayerScript = "scripts/collector/player.lua";
constexpr const char* kEnemyScript = "scripts/collector/enemy.lua";
constexpr const char* kGemScript = "scripts/collector/gem.lua";
constexpr const char* kGemModel = "models/collector/gem.obj";
constexpr const char* kCubeModel = "models/collector/cube.obj";
constexpr const char* kFloorTexture = "textures/collector/floor.png";
constexpr const char* kLongWallTexture = "textures/collector/wall_long.png";
constexpr const char* kSideWallTexture = "textures/collector/wall_side.png";
constexpr const char* kPlayerTexture = "textures/collector/player.png";
constexpr const char* kEnemyTexture = "textures/collector/enemy.png";
constexpr const char* kGemTexture = "textures/collector/gem.png";
constexpr const char* kGemSound = "sounds/collector/gem.wav";
constexpr const char* kGameOverSound = "sounds/collector/game_over.wav";

// The arena: the floor inside the walls runs from -kHalfWidth to kHalfWidth along x and from
// -kHalfDepth to kHalfDepth along z; its top face is y = 0. The scripts carry the same numbers.
constexpr float kHalfWidth = 14.0f, kHalfDepth = 9.0f;
constexpr float kWallHeight = 1.2f, kWallThickness = 1.0f;
// Textures clamp, so each box's texture is painted for that box's size, at this many pixels a unit.
constexpr int kPixelsPerUnit = 32;

// ---- Scripts -----------------------------------------------------------------------------------

const char* const kGameSource = R"lua(-- game.lua: the rules of Collector. It runs on the "Game" entity, which has no mesh.
--
-- The game keeps its state in `self`, the Game entity's own table. Every handle of an entity
-- is that same table, so the other scripts read and change it through Find("Game"): the
-- player's script adds to the score, and every script asks whether the game is over.

local ROUND_TIME = 60   -- seconds in a round
local GEM_EVERY = 2     -- seconds between two gems
local MAX_GEMS = 12     -- gems lying in the arena at most
local GEM_PREFAB = "assets/prefabs/Gem.json"
-- Gems appear inside the walls (the floor runs from -14 to 14 along x, -9 to 9 along z).
local HALF_WIDTH, HALF_DEPTH = 12.5, 7.5
-- The first gem lies on the player's row, a few steps to its right, so a new player finds one
-- at once; the others land anywhere.
local FIRST_GEM_X, FIRST_GEM_Z = 4, 8.4

-- DrawText has no outline: four black copies, nudged up, down, left and right by a little
-- of the text's size, draw one, so the text stays readable over cubes and bright floor.
local function DrawOutlined(text, x, y, size, r, g, b)
    local dx, dy = size * 0.00005, size * 0.00009 -- the view is wider than it is high
    for _, d in ipairs({ { -dx, -dy }, { dx, -dy }, { -dx, dy }, { dx, dy } }) do
        DrawText(text, x + d[1], y + d[2], size, 0, 0, 0)
    end
    DrawText(text, x, y, size, r, g, b)
end

-- Where the n-th gem of the round lands.
local function GemPlace(n)
    if n == 1 then
        return FIRST_GEM_X, FIRST_GEM_Z
    end
    return (math.random() * 2 - 1) * HALF_WIDTH, (math.random() * 2 - 1) * HALF_DEPTH
end

-- Called once, on the first frame after PLAY and after each restart (a restart starts every
-- script afresh, so the state below is new each round).
function OnStart(self)
    self.score = 0
    self.gems = 0
    self.nextGem = GEM_EVERY
    self.timeLeft = ROUND_TIME
    self.over = false
    self.caught = false -- the player's script sets it when an enemy touches the player
    print("Collector: collect the gems, keep away from the red cubes!")
end

local function EndRound(self, why)
    self.over = true
    PlayAudio("assets/sounds/collector/game_over.wav")
    print("GAME OVER: " .. why .. ", score " .. self.score)
end

function OnUpdate(dt, x, y, z, self)
    if not self.over then
        -- Time() counts the seconds since PLAY or the last restart.
        self.timeLeft = math.max(0, ROUND_TIME - Time())

        -- A new gem every GEM_EVERY seconds, while the arena has room for it. Spawn copies the
        -- prefab's entity (mesh, texture, trigger box, script) to the place given.
        if Time() >= self.nextGem then
            self.nextGem = self.nextGem + GEM_EVERY
            if #FindAll("Gem") < MAX_GEMS then
                self.gems = self.gems + 1
                local gx, gz = GemPlace(self.gems)
                Spawn(GEM_PREFAB, gx, 0.5, gz)
            end
        end

        if self.caught then
            EndRound(self, "caught")
        elseif self.timeLeft == 0 then
            EndRound(self, "time is up")
        end
    end

    -- Texts last one frame, so they are drawn every frame. Positions run from (0, 0) at the
    -- top left of the view to (1, 1) at its bottom right.
    DrawOutlined("Score: " .. self.score, 0.12, 0.06, 40, 1, 0.85, 0.1)
    local hurry = self.timeLeft <= 10 and 0.1 or 0.85 -- the time turns red in the last seconds
    DrawOutlined("Time: " .. math.ceil(self.timeLeft), 0.88, 0.06, 40, 1, hurry, 0.1)
    if Time() < 4 then
        DrawOutlined("W A S D to move - grab the gems!", 0.5, 0.93, 32, 1, 1, 1)
    end
    if self.over then
        DrawOutlined("GAME OVER", 0.5, 0.42, 110, 1, 0.15, 0.1)
        DrawOutlined("Press R to play again", 0.5, 0.56, 40, 1, 1, 1)
        -- RestartScene puts the scene back as PLAY found it, at the end of this frame.
        if IsKeyPressed("R") then
            RestartScene()
        end
    end
    return x, y, z
end
)lua";

const char* const kPlayerSource = R"lua(-- player.lua: the blue cube. W, A, S, D move it; touching a gem collects it, touching a red
-- cube ends the game.

local SPEED = 5 -- units per second

function OnUpdate(dt, x, y, z, self)
    local game = Find("Game")
    local dx, dz = 0, 0
    if not game.over then
        if IsKeyDown("W") then dz = dz - 1 end -- away from the camera
        if IsKeyDown("S") then dz = dz + 1 end
        if IsKeyDown("A") then dx = dx - 1 end
        if IsKeyDown("D") then dx = dx + 1 end
    end
    -- A diagonal is no faster than a straight line.
    local length = math.sqrt(dx * dx + dz * dz)
    if length > 0 then
        dx, dz = dx / length, dz / length
    end
    -- The cube moves by its rigid body's velocity, not by a new position, so the walls stop it:
    -- the physics step refuses a move into a wall and lets the cube slide along it.
    self:SetVelocity(dx * SPEED, 0, dz * SPEED)
    return x, y, z
end

-- Called when the cube starts to touch another entity's box; `tag` is that entity's name.
function OnContactEnter(self, other, tag)
    local game = Find("Game")
    if game.over then
        return
    end
    if tag == "Gem" then
        other:Destroy() -- it leaves the scene at the end of the frame
        PlayAudio("assets/sounds/collector/gem.wav")
        game.score = game.score + 1
        print("Gem collected, score " .. game.score)
    elseif tag == "Enemy" then
        game.caught = true
    end
end
)lua";

const char* const kEnemySource = R"lua(-- enemy.lua: a red cube that chases the player. The enemies sleep until the player takes
-- its first gem, so a newcomer can learn the keys in peace; then they come, a little faster as
-- the round goes on. Both enemies run this file; nothing here needs to be remembered.

local START_SPEED = 0.5 -- units per second when the round starts
local END_SPEED = 3.0   -- ... and when it ends, a minute later (the player runs at 5)

function OnUpdate(dt, x, y, z, self)
    local game = Find("Game")
    local player = Find("Player")
    -- In the very first frame this may run before the Game's OnStart, so no score yet counts as 0.
    if game.over or (game.score or 0) == 0 or player == nil then
        self:SetVelocity(0, 0, 0)
        return x, y, z
    end
    -- Head straight for the player along the floor.
    local px, _, pz = player:GetPosition()
    local dx, dz = px - x, pz - z
    local distance = math.sqrt(dx * dx + dz * dz)
    local speed = START_SPEED + (END_SPEED - START_SPEED) * math.min(Time() / 60, 1)
    if distance > 0.01 then
        self:SetVelocity(dx / distance * speed, 0, dz / distance * speed)
    end
    return x, y, z
end
)lua";

const char* const kGemSource = R"lua(-- gem.lua: turns a gem and floats it up and down so it catches the eye. Every gem runs this
-- file, and each keeps its own height and rhythm in `self`.

function OnStart(self)
    local _, y, _ = self:GetPosition()
    self.baseY = y
    self.phase = math.random() * 2 * math.pi -- so the gems do not bob in step
end

function OnUpdate(dt, x, y, z, self)
    local t = Time() + self.phase
    self:SetRotation(0, (t * 90) % 360, 0)
    return x, self.baseY + 0.12 * math.sin(t * 3), z
end
)lua";

// ---- Textures ----------------------------------------------------------------------------------

// Dark slate tiles, one a unit, with grout and a little speckle.
Image MakeFloorImage(int widthUnits, int depthUnits)
{
    return Paint(widthUnits * kPixelsPerUnit, depthUnits * kPixelsPerUnit, [](int x, int y) {
        const int tileX = x / kPixelsPerUnit, tileY = y / kPixelsPerUnit;
        const int inX = x % kPixelsPerUnit, inY = y % kPixelsPerUnit;
        if (inX < 1 || inY < 1)
            return glm::vec3{0.1f, 0.12f, 0.15f};
        const float speckle = 0.85f + 0.3f * FractalNoise(float(x) / 9.0f, float(y) / 9.0f, 71, 3);
        const glm::vec3 tile = (tileX + tileY) % 2 == 0 ? glm::vec3{0.25f, 0.3f, 0.36f} : glm::vec3{0.21f, 0.25f, 0.31f};
        return tile * speckle;
    });
}

// Orange bricks in staggered courses at (along, across) units on a wall's faces.
glm::vec3 Brick(float along, float across)
{
    constexpr float brickLength = 0.5f, courseHeight = 0.25f, mortar = 0.03f;
    const float course = std::floor(across / courseHeight);
    const float shifted = along + (static_cast<int>(course) % 2 == 0 ? 0.0f : brickLength / 2.0f);
    const float brick = std::floor(shifted / brickLength);
    const float inAlong = shifted - brick * brickLength, inAcross = across - course * courseHeight;
    if (inAlong < mortar || inAcross < mortar)
        return {0.42f, 0.38f, 0.34f};
    const float tint = 0.85f + 0.3f * ValueNoise(brick * 1.7f, course * 2.3f, 81);
    return glm::vec3{0.75f, 0.36f, 0.18f} * tint;
}

// A wall of `length` units; the bricks run along the image's width, or its height for a wall
// along z (a box's top face maps image x to world x and image y to world z).
Image MakeWallImage(int lengthUnits, bool alongZ)
{
    const int length = lengthUnits * kPixelsPerUnit, across = static_cast<int>(kWallThickness) * kPixelsPerUnit;
    const auto units = [](int pixel) { return static_cast<float>(pixel) / kPixelsPerUnit; };
    if (alongZ)
        return Paint(across, length, [&](int x, int y) { return Brick(units(y), units(x)); });
    return Paint(length, across, [&](int x, int y) { return Brick(units(x), units(y)); });
}

// A cube's face: a bevelled square of `color` with two eyes looking up the screen (away from
// the camera); `angry` slants a brow over each eye.
Image MakeCubeFaceImage(glm::vec3 color, bool angry)
{
    constexpr int size = 64;
    return Paint(size, size, [=](int x, int y) {
        const float u = (float(x) + 0.5f) / size, v = (float(y) + 0.5f) / size;
        const float edge = std::min(std::min(u, v), std::min(1.0f - u, 1.0f - v));
        glm::vec3 c = color * (0.9f + 0.2f * ValueNoise(float(x) / 5.0f, float(y) / 5.0f, 91));
        if (edge < 0.08f)
            c = color * 0.6f; // a darker rim shows the cube's edges from above
        for (const float eyeU : {0.32f, 0.68f}) {
            const float du = u - eyeU, dv = v - 0.38f;
            if (du * du + dv * dv < 0.012f)
                c = glm::vec3{1.0f};
            if (du * du + (dv + 0.03f) * (dv + 0.03f) < 0.003f)
                c = glm::vec3{0.05f};
            // The brow slopes down towards the face's middle.
            const float slope = eyeU < 0.5f ? du : -du;
            if (angry && std::abs(dv + 0.13f - slope * 0.6f) < 0.025f && std::abs(du) < 0.12f)
                c = glm::vec3{0.05f};
        }
        return c;
    });
}

// Emerald facets: bright at the top of each face, darker towards its base, with a glint.
Image MakeGemImage()
{
    constexpr int size = 64;
    return Paint(size, size, [](int x, int y) {
        const float u = (float(x) + 0.5f) / size, v = (float(y) + 0.5f) / size;
        const glm::vec3 light{0.55f, 1.0f, 0.75f}, deep{0.02f, 0.55f, 0.3f};
        glm::vec3 c = glm::mix(light, deep, v);
        if (std::abs(u - 0.5f) < 0.06f && v > 0.15f && v < 0.45f)
            c = glm::vec3{0.95f, 1.0f, 0.97f};
        return c;
    });
}

// ---- Sounds ------------------------------------------------------------------------------------

// Notes one after another, each a sine with a little of its octave, struck and fading out.
std::vector<std::int16_t> MakeNotes(std::initializer_list<double> frequencies, double noteSeconds)
{
    constexpr double twoPi = 6.283185307179586, attack = 0.005;
    const int perNote = static_cast<int>(noteSeconds * kJumpSampleRate);
    std::vector<std::int16_t> samples;
    for (const double frequency : frequencies)
        for (int i = 0; i < perNote; ++i) {
            const double t = static_cast<double>(i) / kJumpSampleRate;
            const double envelope = std::min(t / attack, 1.0) * std::exp(-5.0 * t / noteSeconds) * (1.0 - t / noteSeconds);
            const double wave = std::sin(twoPi * frequency * t) + 0.3 * std::sin(2.0 * twoPi * frequency * t);
            samples.push_back(static_cast<std::int16_t>(std::lround(0.45 * 32767.0 * envelope * wave)));
        }
    return samples;
}

// ---- Models ------------------------------------------------------------------------------------

// A gem: an octahedron, 0.45 from its centre around and 0.6 up and down, each face mapped to a
// triangle of the texture with its tip at the top.
MeshData MakeGemMesh()
{
    const glm::vec3 top{0, 0.6f, 0}, bottom{0, -0.6f, 0};
    const glm::vec3 ring[] = {{0.45f, 0, 0}, {0, 0, -0.45f}, {-0.45f, 0, 0}, {0, 0, 0.45f}};
    MeshData mesh;
    for (int i = 0; i < 4; ++i)
        for (const glm::vec3& tip : {top, bottom}) {
            glm::vec3 a = ring[i], b = ring[(i + 1) % 4];
            // Counter-clockwise seen from outside, as every mesh of the demo winds.
            if (glm::dot(glm::cross(a - tip, b - tip), tip + a + b) < 0.0f)
                std::swap(a, b);
            const glm::vec3 normal = glm::normalize(glm::cross(a - tip, b - tip));
            const auto base = static_cast<std::uint32_t>(mesh.positions.size());
            mesh.positions.insert(mesh.positions.end(), {tip, a, b});
            mesh.normals.insert(mesh.normals.end(), 3, normal);
            mesh.uvs.insert(mesh.uvs.end(), {{0.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
            mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
        }
    return mesh;
}

// A unit cube for the player and the enemies: the face of their texture on top, seen by the
// camera above; the sides take a plain patch of it below the eyes.
MeshData MakeFaceCubeMesh()
{
    MeshData mesh;
    // AppendBox puts the face on +Z with the texture's top towards +Y; a quarter turn about x
    // carries that face to the top, the texture's top pointing away from the camera (-Z).
    AppendBox(mesh, {0, 0, 0}, {1, 1, 1}, UvRect{{0.12f, 0.7f}, {0.3f, 0.88f}}, UvRect{});
    const auto turn = [](glm::vec3 v) { return glm::vec3{v.x, v.z, -v.y}; };
    std::transform(mesh.positions.begin(), mesh.positions.end(), mesh.positions.begin(), turn);
    std::transform(mesh.normals.begin(), mesh.normals.end(), mesh.normals.begin(), turn);
    return mesh;
}

// ---- Scene -------------------------------------------------------------------------------------

json Box(glm::vec3 size, glm::vec3 offset = {0, 0, 0}, bool trigger = false)
{
    return {{"IsTrigger", trigger}, {"Offset", Vec(offset)}, {"Size", Vec(size)}};
}

json Body(bool isStatic) { return {{"IsStatic", isStatic}, {"UseGravity", false}}; }

// A wall along one side of the arena, drawn as a stretched unit crate. Its box reaches three
// units further out than the bricks: a body moves in whole steps, and a thin wall lets one that
// takes a long frame step over it.
json Wall(const std::string& tag, glm::vec3 centre, glm::vec3 size, glm::vec3 outwards, const char* texture)
{
    const glm::vec3 thicker = size + glm::abs(outwards) * 3.0f;
    return {{"Tag", tag},
            {"Transform", Transform(centre, {0, 0, 0}, size)},
            {"Mesh", Mesh(kDemoCrateModel)},
            {"Material", Material(texture)},
            {"BoxCollider", Box(thicker, outwards * 1.5f)},
            {"RigidBody", Body(true)}};
}

// A cube that moves on the floor by its velocity (no gravity: nothing falls in a top-down game).
json Mover(const std::string& tag, glm::vec3 position, const char* texture, const char* script)
{
    return {{"Tag", tag},
            {"Transform", Transform(position)},
            {"Mesh", Mesh(kCubeModel)},
            {"Material", Material(texture)},
            {"BoxCollider", Box({1, 1, 1})},
            {"RigidBody", Body(false)},
            {"Script", InAssets(script)}};
}

json MakeCollectorScene()
{
    const float wallY = kWallHeight / 2.0f;
    const float longWall = 2.0f * (kHalfWidth + kWallThickness), sideWall = 2.0f * kHalfDepth;
    const float northZ = kHalfDepth + kWallThickness / 2.0f, eastX = kHalfWidth + kWallThickness / 2.0f;
    json scene = json::array();
    // The game's rules: a script and nothing else.
    scene.push_back({{"Tag", "Game"}, {"Transform", Transform({0, 0, 0})}, {"Script", InAssets(kGameScript)}});
    // High above the arena, looking almost straight down, tilted enough to show the walls' sides.
    scene.push_back({{"Tag", "Main Camera"},
                     {"Transform", Transform({0, 27, 7}, {-76, 0, 0})},
                     {"Camera", {{"FOV", 45.0f}, {"Far", 200.0f}, {"Near", 0.1f}, {"Primary", true}, {"ShowDebug", false}}}});
    // The floor reaches under the walls; nothing falls, so it needs no box.
    scene.push_back({{"Tag", "Floor"},
                     {"Transform", Transform({0, -0.1f, 0}, {0, 0, 0}, {longWall, 0.2f, 2.0f * northZ + kWallThickness})},
                     {"Mesh", Mesh(kDemoCrateModel)},
                     {"Material", Material(kFloorTexture)}});
    scene.push_back(Wall("Wall North", {0, wallY, -northZ}, {longWall, kWallHeight, kWallThickness}, {0, 0, -1}, kLongWallTexture));
    scene.push_back(Wall("Wall South", {0, wallY, northZ}, {longWall, kWallHeight, kWallThickness}, {0, 0, 1}, kLongWallTexture));
    scene.push_back(Wall("Wall West", {-eastX, wallY, 0}, {kWallThickness, kWallHeight, sideWall}, {-1, 0, 0}, kSideWallTexture));
    scene.push_back(Wall("Wall East", {eastX, wallY, 0}, {kWallThickness, kWallHeight, sideWall}, {1, 0, 0}, kSideWallTexture));
    // The player starts by the south wall, the enemies in the far corners.
    scene.push_back(Mover("Player", {0, 0.5f, 8.4f}, kPlayerTexture, kPlayerScript));
    scene.push_back(Mover("Enemy", {-12, 0.5f, -7}, kEnemyTexture, kEnemyScript));
    scene.push_back(Mover("Enemy", {12, 0.5f, -7}, kEnemyTexture, kEnemyScript));
    return scene;
}

// A gem at the origin: the game spawns it where it wants it. Its box is a trigger, so the
// player passes through it and hears of the touch.
json MakeGemPrefab()
{
    return json::array({{{"Tag", "Gem"},
                         {"Transform", Transform({0, 0.5f, 0})},
                         {"Mesh", Mesh(kGemModel)},
                         {"Material", Material(kGemTexture)},
                         {"BoxCollider", Box({1, 1, 1}, {0, 0, 0}, true)},
                         {"Script", InAssets(kGemScript)}}});
}

// A night sky behind the arena and a sun from above, a little from the south-west, so each
// cube's sides show in two shades.
json MakeCollectorEnvironment()
{
    return {{"Ambient", 0.45f},
            {"SkyColor", Vec({0.04f, 0.05f, 0.09f})},
            {"SkyTexture", "None"},
            {"SunColor", Vec({1.0f, 0.97f, 0.9f})},
            {"SunDir", Vec(glm::normalize(glm::vec3{0.35f, -1.0f, -0.45f}))}};
}

std::string JsonText(const json& value) { return value.dump(4) + "\n"; }

DemoFile PngFile(const char* relativePath, std::function<Image()> paint)
{
    return {relativePath, [paint = std::move(paint)](const fs::path& p) { return WritePng(p, paint()); }};
}

} // namespace

std::vector<DemoFile> CollectorFiles()
{
    const int longWall = static_cast<int>(2.0f * (kHalfWidth + kWallThickness));
    const int depth = static_cast<int>(2.0f * (kHalfDepth + kWallThickness));
    return {
        TextFile(kCollectorScene, JsonText(MakeCollectorScene())),
        TextFile(kEnvironment, JsonText(MakeCollectorEnvironment())),
        TextFile(kCollectorGemPrefab, JsonText(MakeGemPrefab())),
        TextFile(kGameScript, kGameSource),
        TextFile(kPlayerScript, kPlayerSource),
        TextFile(kEnemyScript, kEnemySource),
        TextFile(kGemScript, kGemSource),
        {kGemModel, [](const fs::path& p) { return WriteObj(p, MakeGemMesh(), "Gem"); }},
        {kCubeModel, [](const fs::path& p) { return WriteObj(p, MakeFaceCubeMesh(), "Cube"); }},
        PngFile(kFloorTexture, [=] { return MakeFloorImage(longWall, depth); }),
        PngFile(kLongWallTexture, [=] { return MakeWallImage(longWall, false); }),
        PngFile(kSideWallTexture, [] { return MakeWallImage(static_cast<int>(2.0f * kHalfDepth), true); }),
        PngFile(kPlayerTexture, [] { return MakeCubeFaceImage({0.15f, 0.45f, 0.95f}, false); }),
        PngFile(kEnemyTexture, [] { return MakeCubeFaceImage({0.85f, 0.12f, 0.1f}, true); }),
        PngFile(kGemTexture, MakeGemImage),
        // A rising two-note chime for a gem, three falling notes for the end of a round.
        {kGemSound, [](const fs::path& p) { return WriteWav(p, MakeNotes({1318.5, 1975.5}, 0.12), kJumpSampleRate); }},
        {kGameOverSound, [](const fs::path& p) { return WriteWav(p, MakeNotes({392.0, 311.1, 233.1}, 0.25), kJumpSampleRate); }},
    };
}

} // namespace Lmf
