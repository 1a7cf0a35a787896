-- bob.lua: floats the entity up and down around the height it starts at.
--
-- Every entity that uses this script shares its globals, so each one keeps its own state
-- in the table Bob, under a key made of its x and z (which this script never changes).
Bob = Bob or {}

local HEIGHT = 0.3 -- units above and below the starting height
local RATE = 2.0   -- radians per second

function OnUpdate(dt, x, y, z)
    local key = x .. "," .. z
    local state = Bob[key]
    if state == nil then
        state = { time = 0, baseY = y }
        Bob[key] = state
    end
    state.time = state.time + dt
    return x, state.baseY + HEIGHT * math.sin(state.time * RATE), z
end
