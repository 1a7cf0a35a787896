-- player.lua: the platformer's hero.
--
-- A and D run left and right, SPACE jumps (only from the ground). Touching a coin picks it
-- up, falling into a pit puts the player back at the start, and touching the flag wins:
-- "You win" shows for a moment and the level starts again.
--
-- The player is a rigid body with gravity, so the engine's physics does the falling and
-- stops it on platforms. This script sets its velocity and lets the physics move it; only
-- after a fall does it put the player back in place itself.

local RUN_SPEED = 5.0   -- units per second
local JUMP_SPEED = 8.0  -- upward speed when a jump starts
local FALL_LIMIT = -5.0 -- below this height the player has fallen into a pit
local WIN_PAUSE = 3.0   -- seconds "You win" shows before the level starts again

-- OnStart runs once, on the player's first frame. `self` is this entity's own table: it
-- lasts the whole game, so it is the place for the player's state.
function OnStart(self)
    self.startX, self.startY, self.startZ = self:GetPosition()
    self.coins = 0
    self.totalCoins = #FindAll("Coin")
end

-- The player stands on something solid when one of its contacts pushes up at it: the
-- contact's normal points towards the player, so ny is positive for whatever is below.
-- Coins are triggers (the player passes through them), so they do not count.
local function IsOnGround(self)
    for _, contact in ipairs(self:GetContacts()) do
        if not contact.trigger and contact.ny > 0.5 then
            return true
        end
    end
    return false
end

-- Called when the player starts touching another entity; `tag` is that entity's name.
function OnContactEnter(self, other, tag)
    if tag == "Coin" then
        other:Destroy() -- it leaves the scene at the end of this frame
        self.coins = self.coins + 1
    elseif tag == "Goal" and self.wonAt == nil then
        self.wonAt = Time()
    end
end

-- Text with a dark copy a little lower and to the right: the shadow keeps it readable on
-- the sky and the clouds alike. Positions run from 0 to 1 across and down the view.
local function DrawShadowedText(text, x, y, size)
    DrawText(text, x + 0.003, y + 0.005, size, 0.1, 0.1, 0.2)
    DrawText(text, x, y, size, 1.0, 0.85, 0.2) -- gold
end

function OnUpdate(dt, x, y, z, self)
    -- The coin count in the top left corner, drawn again every frame.
    DrawShadowedText(string.format("Coins: %d / %d", self.coins, self.totalCoins), 0.2, 0.08, 40)

    if self.wonAt ~= nil then
        -- Won: stand still, show the message, then start the level again.
        DrawShadowedText("You win", 0.5, 0.35, 96)
        self:SetVelocity(0, nil, 0)
        if Time() - self.wonAt > WIN_PAUSE then
            RestartScene()
        end
        return x, y, z
    end

    local run = 0
    if IsKeyDown("A") then run = run - 1 end
    if IsKeyDown("D") then run = run + 1 end

    -- nil keeps the current upward speed, so gravity goes on pulling while we run.
    local upSpeed = nil
    if IsKeyPressed("SPACE") and IsOnGround(self) then
        upSpeed = JUMP_SPEED
        PlayAudio("assets/sounds/jump.wav")
    end
    self:SetVelocity(run * RUN_SPEED, upSpeed, 0)

    if y < FALL_LIMIT then
        -- Fell into a pit: back to the start, standing still.
        self:SetPosition(self.startX, self.startY, self.startZ)
        self:SetVelocity(0, 0, 0)
    end
    return x, y, z
end
