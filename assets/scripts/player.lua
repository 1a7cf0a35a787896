-- player.lua: walks the entity over the floor with W, A, S, D and plays a sound on SPACE.
--
-- The engine runs this whole file again every frame before it calls OnUpdate, and all
-- scripts share one set of globals. State that must last from frame to frame therefore
-- lives in `self`, the table the engine gives this entity for the whole play run.

local SPEED = 3.0 -- units per second

-- Called every play-mode frame with the frame time in seconds, the entity's position and its
-- `self`; the three values returned become the new position.
function OnUpdate(dt, x, y, z, self)
    local dx, dz = 0, 0
    if IsKeyDown("W") then dz = dz - 1 end
    if IsKeyDown("S") then dz = dz + 1 end
    if IsKeyDown("A") then dx = dx - 1 end
    if IsKeyDown("D") then dx = dx + 1 end

    -- Switch animations only when the wanted one changes, so a clip is not restarted each frame.
    local wanted = (dx ~= 0 or dz ~= 0) and "Walk" or "Idle"
    if wanted ~= self.animation then
        PlayAnim(wanted)
        self.animation = wanted
    end

    -- One sound per press of SPACE, not one per frame while it is held.
    local spaceDown = IsKeyDown("SPACE")
    if spaceDown and not self.spaceWasDown then
        PlayAudio("assets/sounds/jump.wav")
        print(string.format("jump at x = %.1f, z = %.1f", x, z))
    end
    self.spaceWasDown = spaceDown

    local length = math.sqrt(dx * dx + dz * dz)
    if length > 0 then
        x = x + dx / length * SPEED * dt
        z = z + dz / length * SPEED * dt
    end
    return x, y, z
end
