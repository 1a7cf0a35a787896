function OnUpdate(dt, x, y, z) return x + dt, y, z - dt end
