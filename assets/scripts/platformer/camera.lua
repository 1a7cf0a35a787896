-- camera.lua: keeps the player in view.
--
-- Every frame the camera moves part of the way towards a spot a little ahead of and above
-- the player, so it follows smoothly instead of jerking with every step. It keeps its own
-- distance from the level (z), looking at it from the side.

local AHEAD = 2.0   -- look this far ahead of the player, where the level goes on
local ABOVE = 3.0   -- and this far above it
local LOWEST = -1.0 -- do not dive into a pit after the player
local FOLLOW = 4.0  -- how fast it catches up: the share of the way per second

function OnUpdate(dt, x, y, z, self)
    local player = Find("Player")
    if player == nil then
        return x, y, z
    end
    local px, py = player:GetPosition()
    local targetX = px + AHEAD
    local targetY = math.max(py, LOWEST) + ABOVE
    local step = math.min(1.0, FOLLOW * dt) -- never past the target, even in a long frame
    return x + (targetX - x) * step, y + (targetY - y) * step, z
end
