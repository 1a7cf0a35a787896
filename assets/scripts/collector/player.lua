-- player.lua: the blue cube. W, A, S, D move it; touching a gem collects it, touching a red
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
