-- bob.lua: floats the entity up and down around the height it starts at.
--
-- Every entity that uses this script shares its globals, so each one keeps its own state in
-- `self`, the table the engine gives that entity for the whole play run.

local HEIGHT = 0.3 -- units above and below the starting height
local RATE = 2.0   -- radians per second

-- Called once, on the entity's first frame.
function OnStart(self)
    local _, y, _ = self:GetPosition()
    self.time, self.baseY = 0, y
end

function OnUpdate(dt, x, y, z, self)
    self.time = self.time + dt
    return x, self.baseY + HEIGHT * math.sin(self.time * RATE), z
end
