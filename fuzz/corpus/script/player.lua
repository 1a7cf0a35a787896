Player = Player or { animation = nil, jumped = false }
function OnUpdate(dt, x, y, z)
    local dx, dz = 0, 0
    if IsKeyDown("W") then dz = dz - 1 end
    if IsKeyDown("D") then dx = dx + 1 end
    local wanted = (dx ~= 0 or dz ~= 0) and "Walk" or "Idle"
    if wanted ~= Player.animation then PlayAnim(wanted) Player.animation = wanted end
    if IsKeyDown("SPACE") and not Player.jumped then PlayAudio("missing.wav") end
    local length = math.sqrt(dx * dx + dz * dz)
    if length > 0 then x, z = x + dx / length * 3 * dt, z + dz / length * 3 * dt end
    return x, y, z
end
