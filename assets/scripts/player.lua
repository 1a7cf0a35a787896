-- player.lua: walks the entity over the floor with W, A, S, D and plays a sound on SPACE.
--
-- The engine runs this whole file again every frame before it calls OnUpdate, and all
-- scripts share one set of globals. State that must last from frame to frame therefore
-- lives in a global table that is made only when it does not exist yet.
Player = Player or { animation = nil, spaceWasDown = false }

local SPEED = 3.0 -- units per second

-- Called every play-mode frame with the frame time in seconds and the entity's position;
-- the three values returned become the new position.
function OnUpdate(dt, x, y, z)
    local dx, dz = 0, 0
    if IsKeyDown("W") then dz = dz - 1 end
    if IsKeyDown("S") then dz = dz + 1 end
    if IsKeyDown("A") then dx = dx - 1 end
    if IsKeyDown("D") then dx = dx + 1 end

    -- Switch animations only when the wanted one changes, so a clip is not restarted each frame.
    local wanted = (dx ~= 0 or dz ~= 0) and "Walk" or "Idle"
    if wanted ~= Player.animation then
        PlayAnim(wanted)
        Player.animation = wanted
    end

    -- One sound per press of SPACE, not one per frame while it is held.
    local spaceDown = IsKeyDown("SPACE")
    if spaceDown and not Player.spaceWasDown then
        PlayAudio("assets/sounds/jump.wav")
        print(string.format("jump at x = %.1f, z = %.1f", x, z))
    end
    Player.spaceWasDown = spaceDown

    local length = math.sqrt(dx * dx + dz * dz)
    if length > 0 then
        x = x + dx / length * SPEED * dt
        z = z + dz / length * SPEED * dt
    end
    return x, y, z
end
