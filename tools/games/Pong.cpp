/*
 * Builds the files of the Pong demo: scene and environment as JSON, behaviour as Lua text, and
 * textures painted in code. PongFiles gathers them into one list, and the scene refers to scripts
 * and textures by the same path constants under which they are listed. At play time the scripts
 * work together through entity tags: the ball recognises the paddles by tag, finds "Score" by tag
 * and writes the points and winner into its table, which the score script draws. Several numbers
 * in the Lua repeat the court's C++ dimensions, so a change of size must be made in both.
 */
#include "tools/games/Pong.h"

#include <cmath>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "tools/DemoLayout.h"
#include "tools/Image.h"
#include "tools/Noise.h"
#include "tools/SceneJson.h"

namespace Lmf {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace SceneJson;

constexpr const char* kScene = "scenes/Pong.json";
constexpr const char* kEnvironment = "scenes/Pong.environment.json";
constexpr const char* kPaddleScript = "scripts/pong/paddle.lua";
constexpr const char* kBallScript = "scripts/pong/ball.lua";
constexpr const char* kScoreScript = "scripts/pong/score.lua";
constexpr const char* kCourtTexture = "textures/pong/court.png";
constexpr const char* kLeftPaddleTexture = "textures/pong/left_paddle.png";
constexpr const char* kRightPaddleTexture = "textures/pong/right_paddle.png";
constexpr const char* kBallTexture = "textures/pong/ball.png";
constexpr const char* kWallTexture = "textures/pong/wall.png";

// REACH follows from the geometry: the walls' inner faces are at 5.5 and half a paddle is 1.25,
// which leaves 4.25. A taller paddle or a moved wall needs a new value here. Holding both keys
// cancels out to no movement. The tag test has no error case: any tag other than "Left Paddle"
// gets the arrow keys.
const char* const kPaddleSource = R"lua(-- paddle.lua: moves a paddle up and down with its player's keys.
--
-- Both paddles run this file. Each keeps its keys in `self`, the table the engine gives every
-- entity for the whole game, so the two paddles never mix up their state.

local SPEED = 9     -- units per second
local REACH = 4.25  -- how far above or below the middle the paddle's centre may go

-- Called once, on the paddle's first frame: the left paddle plays with W and S, the right one
-- with the arrow keys.
function OnStart(self)
    if self:GetTag() == "Left Paddle" then
        self.up, self.down = "W", "S"
    else
        self.up, self.down = "UP", "DOWN"
    end
end

-- Called every frame with the frame time and the paddle's position; the position it returns is
-- where the paddle goes. The walls do not stop a paddle (it is moved by hand, not by physics),
-- so the script keeps it inside the court.
function OnUpdate(dt, x, y, z, self)
    local move = 0
    if IsKeyDown(self.up) then move = move + 1 end
    if IsKeyDown(self.down) then move = move - 1 end
    y = y + move * SPEED * dt
    return x, math.max(-REACH, math.min(REACH, y)), z
end
)lua";

// Serve only schedules: OnUpdate launches the ball once serveAt has passed, then clears it so the
// launch happens once. That launch also sets self.speed, which OnContactEnter needs. The
// one-second wait gives the score script time to set its counts to 0 before a point can be added.
// A first hit 1 unit above a paddle's middle raises the speed from 7 to 7.5 and gives a vertical
// speed of 3.75; eight hits reach the cap of 11. Hits on a paddle's top or bottom have nx 0 and
// keep the plain bounce. After the winning point no serve is scheduled, so the ball rests until
// the restart.
const char* const kBallSource = R"lua(-- ball.lua: serves the ball, sends it back off the paddles, and counts a point when it leaves
-- the court.
--
-- The walls and paddles bounce the ball with no code here: its Rigid Body has Bounce 1, so a
-- move that a box collider blocks turns back at the same speed.

local SPEED = 7        -- units per second at each serve
local SPEED_UP = 0.5   -- added at every paddle hit
local MAX_SPEED = 11   -- a faster ball could jump past a paddle in one slow frame
local GOAL_X = 10.5    -- past this, the ball has left the court
local WAIT = 1         -- seconds the ball waits in the middle before a serve
local WINNING_SCORE = 5

-- Puts the ball in the middle, still, and serves it toward `side` (-1 left, 1 right) after WAIT.
local function Serve(self, side)
    self:SetPosition(0, 0, 0)
    self:SetVelocity(0, 0, 0)
    self.side = side
    self.serveAt = Time() + WAIT
end

function OnStart(self)
    self.serves = 0
    Serve(self, -1) -- the first serve goes to the left player
end

-- Called when the ball touches another box. nx is the direction the push comes from: 1 off the
-- left paddle's face, -1 off the right one's. The ball leaves a paddle a little faster, and
-- steeper the further from the paddle's middle it hit, so players can aim.
function OnContactEnter(self, other, tag, nx, ny, nz)
    if (tag == "Left Paddle" or tag == "Right Paddle") and nx ~= 0 then
        local _, ballY = self:GetPosition()
        local _, paddleY = other:GetPosition()
        self.speed = math.min(self.speed + SPEED_UP, MAX_SPEED)
        self:SetVelocity(nx * self.speed, (ballY - paddleY) * self.speed * 0.5, 0)
    end
end

-- The ball left the court on the loser's side: the winner of the point gets it on the "Score"
-- entity (every script that finds an entity gets that entity's own `self` table), and the
-- loser gets the next serve, unless the game is over.
local function Point(self, winner, loserSide)
    local score = Find("Score")
    score[winner] = score[winner] + 1
    print(string.format("Point for %s: %d - %d", winner, score.left, score.right))
    if score[winner] >= WINNING_SCORE then
        score.winner = winner
        self:SetPosition(0, 0, 0)
        self:SetVelocity(0, 0, 0)
    else
        Serve(self, loserSide)
    end
end

function OnUpdate(dt, x, y, z, self)
    if self.serveAt and Time() >= self.serveAt then
        self.serveAt = nil
        self.serves = self.serves + 1
        self.speed = SPEED
        local up = self.serves % 2 == 0 and 1 or -1 -- every other serve goes upward
        self:SetVelocity(self.side * SPEED, up * SPEED * 0.35, 0)
    end
    if x < -GOAL_X then
        Point(self, "right", -1)
    elseif x > GOAL_X then
        Point(self, "left", 1)
    end
    return x, y, z
end
)lua";

// The winner field holds "left" or "right", the same strings the ball uses as keys for the counts,
// so it can be printed in capitals directly. The 5 in the opening message repeats WINNING_SCORE in
// the ball's script; change them together. R works during play as well as after a win.
const char* const kScoreSource = R"lua(-- score.lua: shows the score and the winner, and starts a new game on R.
--
-- The ball adds the points to this entity's `left` and `right` fields and names the `winner`.

function OnStart(self)
    self.left, self.right = 0, 0
    print("New game: first to 5 points wins")
end

function OnUpdate(dt, x, y, z, self)
    -- DrawText(text, x, y, size, r, g, b): x and y run from 0 to 1 across the view, from its top
    -- left corner; the text shows for this frame only, so it is drawn every frame.
    DrawText(self.left .. "     " .. self.right, 0.5, 0.08, 72, 1, 0.85, 0.2)
    DrawText("W / S", 0.1, 0.96, 24, 0.45, 0.7, 1)
    DrawText("UP / DOWN", 0.9, 0.96, 24, 1, 0.55, 0.35)
    if self.winner then
        DrawText(string.upper(self.winner) .. " PLAYER WINS!", 0.5, 0.42, 64)
        DrawText("Press R to play again", 0.5, 0.56, 32)
    end
    -- RestartScene puts the whole scene back as PLAY found it, with every script started afresh.
    if IsKeyPressed("R") then RestartScene() end
    return x, y, z
end
)lua";

// Court: x from -10 to 10 between the goals, y from -5.5 to 5.5 between the walls, all at z = 0.
constexpr float kPaddleX = 9.0f;
// The paddle script's REACH depends on this height, and the paddle image on its 1:5 proportions.
const glm::vec3 kPaddleSize{0.5f, 2.5f, 0.5f};
constexpr float kBallSize = 0.5f;

json BoxCollider(glm::vec3 size, glm::vec3 offset = {0, 0, 0})
{
    return {{"IsTrigger", false}, {"Offset", Vec(offset)}, {"Size", Vec(size)}};
}

// A box drawn with the crate model, scaled to size, in its own texture.
json Block(const std::string& tag, glm::vec3 position, glm::vec3 size, const char* texture)
{
    return {{"Tag", tag},
            {"Transform", Transform(position, {0, 0, 0}, size)},
            {"Mesh", Mesh(kDemoCrateModel)},
            {"Material", Material(texture)}};
}

// A wall along a long side. Its collider shares the wall's inner face but reaches 4 units
// further out, so even a long frame's move cannot carry the ball through it.
json Wall(const std::string& tag, float y)
{
    // For the top wall at y 6 the drawn box spans 5.5 to 6.5. The collider, 5 high and shifted by
    // 2, is centred on 8 and spans 5.5 to 10.5. The sign mirrors this for the bottom wall. Both
    // are 22 long, reaching x 11 on each side, so they still enclose the ball when it crosses the
    // goal line at 10.5.
    const float outward = y > 0 ? 1.0f : -1.0f;
    json wall = Block(tag, {0, y, 0}, {22, 1, 1}, kWallTexture);
    wall["BoxCollider"] = BoxCollider({22, 5, 1}, {0, 2 * outward, 0});
    return wall;
}

// A collider with no rigid body: physics never moves it, its script does.
json Paddle(const std::string& tag, float x, const char* texture)
{
    // The tag does more than label the entity: the paddle script picks its keys by it, and the
    // ball's script speeds up only on contact with these two names.
    json paddle = Block(tag, {x, 0, 0}, kPaddleSize, texture);
    paddle["BoxCollider"] = BoxCollider(kPaddleSize);
    paddle["Script"] = InAssets(kPaddleScript);
    return paddle;
}

json MakePongScene()
{
    json scene = json::array();
    scene.push_back({{"Tag", "Main Camera"},
                     {"Transform", Transform({0, -1.5f, 20}, {5, 0, 0})},
                     {"Camera", {{"FOV", 45.0f}, {"Far", 200.0f}, {"Near", 0.1f}, {"Primary", true}, {"ShowDebug", false}}}});
    scene.push_back({{"Tag", "Lamp"},
                     {"Transform", Transform({0, 0, 6})},
                     {"PointLight", {{"Color", Vec({0.9f, 0.95f, 1.0f})}, {"Intensity", 0.8f}, {"Radius", 30.0f}}}});
    // The court is only a picture behind the play: it has no collider.
    scene.push_back(Block("Court", {0, 0, -0.6f}, {20, 11, 0.2f}, kCourtTexture));
    // A centre at 6 and a thickness of 1 put the inner face at 5.5, the edge of the 11-unit-high
    // court picture.
    scene.push_back(Wall("Top Wall", 6));
    scene.push_back(Wall("Bottom Wall", -6));
    scene.push_back(Paddle("Left Paddle", -kPaddleX, kLeftPaddleTexture));
    scene.push_back(Paddle("Right Paddle", kPaddleX, kRightPaddleTexture));
    json ball = Block("Ball", {0, 0, 0}, glm::vec3(kBallSize), kBallTexture);
    ball["BoxCollider"] = BoxCollider(glm::vec3(kBallSize));
    // No gravity: the court stands upright, facing the camera. Bounce 1: off walls and paddles at
    // full speed.
    ball["RigidBody"] = {{"Bounce", 1.0f}, {"IsStatic", false}, {"UseGravity", false}};
    ball["Script"] = InAssets(kBallScript);
    scene.push_back(ball);
    // An entity with nothing to draw: its script shows the score as text, and its table is where
    // the ball's script stores the points.
    scene.push_back({{"Tag", "Score"}, {"Transform", Transform({0, 0, 0})}, {"Script", InAssets(kScoreScript)}});
    return scene;
}

// A night-blue backdrop and a light from in front of the court, so the faces the camera sees are lit.
json MakePongEnvironment()
{
    return {{"Ambient", 0.45f},
            {"SkyColor", Vec({0.03f, 0.04f, 0.1f})},
            {"SkyTexture", "None"},
            {"SunColor", Vec({1.0f, 0.97f, 0.92f})},
            {"SunDir", Vec({-0.25f, -0.35f, -1.0f})}};
}

// Felt with white lines round the edge and a dashed line down the middle; 20:11 like the court.
Image MakeCourtImage()
{
    // 22 pixels per court unit in both directions, so the lines keep the same width along each
    // side.
    constexpr int width = 440, height = 242, inset = 8, line = 3;
    return Paint(width, height, [&](int x, int y) {
        const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
        const bool border = edge >= inset && edge < inset + line;
        // Doubling x compares against the true middle, 219.5, in whole numbers: columns 218 to 221
        // pass, a line four pixels wide. Dashes and gaps are 11 rows each, and the edge test keeps
        // dashes out of the margin outside the border.
        const bool dash = std::abs(2 * x - (width - 1)) <= line && (y / 11) % 2 == 0 && edge >= inset;
        if (border || dash)
            return glm::vec3{0.85f, 0.9f, 0.88f};
        return glm::vec3{0.05f, 0.3f, 0.2f} * (0.85f + 0.3f * FractalNoise(float(x) / 9.0f, float(y) / 9.0f, 51, 3));
    });
}

// A paddle face, tall as the paddle: a dark rim, its colour, and a bright stripe down the middle.
Image MakePaddleImage(glm::vec3 color)
{
    constexpr int width = 32, height = 160;
    return Paint(width, height, [&](int x, int y) {
        const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
        if (edge < 3)
            return color * 0.45f;
        // Falls from nearly 1 beside the middle, 15.5, to 0 at six pixels away. Column 15 gets
        // about 0.92, so the blend is roughly half white; columns up to 9 and from 22 keep the
        // plain colour.
        const float stripe = 1.0f - std::min(std::abs(float(x) - (width - 1) / 2.0f) / 6.0f, 1.0f);
        return glm::mix(color, glm::vec3{1.0f}, 0.55f * stripe);
    });
}

// Off-white with a grey rim, like the square ball of the first Pong.
Image MakeBallImage()
{
    constexpr int size = 32;
    return Paint(size, size, [&](int x, int y) {
        const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
        return edge < 3 ? glm::vec3{0.6f, 0.6f, 0.62f} : glm::vec3{0.97f, 0.97f, 0.94f};
    });
}

// Slate with light edges and a bolt every 32 pixels; 22:1 like the wall.
Image MakeWallImage()
{
    constexpr int width = 352, height = 16;
    return Paint(width, height, [&](int x, int y) {
        // Distances from the middle of each 32-pixel tile, giving 11 bolts along the wall. The
        // offsets are half pixels, so 1.5 and 1.5 give 4.5 and pass while 2.5 alone gives 6.25 and
        // fails: each bolt is a 4 by 4 square.
        const float dx = float(x % 32) - 15.5f, dy = float(y) - 7.5f;
        if (dx * dx + dy * dy < 6.0f)
            return glm::vec3{0.75f, 0.77f, 0.8f};
        if (y < 2 || y >= height - 2)
            return glm::vec3{0.55f, 0.6f, 0.7f};
        return glm::vec3{0.22f, 0.25f, 0.32f} * (0.9f + 0.2f * ValueNoise(float(x) / 4.0f, float(y) / 4.0f, 52));
    });
}

} // namespace

// The text entries are built during this call, but each texture entry holds a function that paints
// and writes its image only when it is run with a path. The paddle colours are chosen here; they
// are close to the blue and orange in which the score script draws each player's keys, so change
// them together.
std::vector<DemoFile> PongFiles()
{
    return {
        TextFile(kScene, MakePongScene().dump(4) + "\n"),
        TextFile(kEnvironment, MakePongEnvironment().dump(4) + "\n"),
        TextFile(kPaddleScript, kPaddleSource),
        TextFile(kBallScript, kBallSource),
        TextFile(kScoreScript, kScoreSource),
        {kCourtTexture, [](const fs::path& p) { return WritePng(p, MakeCourtImage()); }},
        {kLeftPaddleTexture, [](const fs::path& p) { return WritePng(p, MakePaddleImage({0.2f, 0.5f, 1.0f})); }},
        {kRightPaddleTexture, [](const fs::path& p) { return WritePng(p, MakePaddleImage({1.0f, 0.35f, 0.2f})); }},
        {kBallTexture, [](const fs::path& p) { return WritePng(p, MakeBallImage()); }},
        {kWallTexture, [](const fs::path& p) { return WritePng(p, MakeWallImage()); }},
    };
}

} // namespace Lmf
