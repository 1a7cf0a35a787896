-- coin.lua: turns the coin round and round so it catches the eye.
--
-- Picking coins up is the player's business (see player.lua): this script only spins.

local TURN_SPEED = 120 -- degrees per second

function OnUpdate(dt, x, y, z, self)
    local rx, ry, rz = self:GetRotation()
    self:SetRotation(rx, (ry + TURN_SPEED * dt) % 360, rz)
    return x, y, z
end
