-- game.lua: the rules of Collector. It runs on the "Game" entity, which has no mesh.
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
