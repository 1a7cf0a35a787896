-- gem.lua: turns a gem and floats it up and down so it catches the eye. Every gem runs this
-- file, and each keeps its own height and rhythm in `self`.

function OnStart(self)
    local _, y, _ = self:GetPosition()
    self.baseY = y
    self.phase = math.random() * 2 * math.pi -- so the gems do not bob in step
end

function OnUpdate(dt, x, y, z, self)
    local t = Time() + self.phase
    self:SetRotation(0, (t * 90) % 360, 0)
    return x, self.baseY + 0.12 * math.sin(t * 3), z
end
