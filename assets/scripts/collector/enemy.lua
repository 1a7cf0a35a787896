-- enemy.lua: a red cube that chases the player. The enemies sleep until the player takes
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
