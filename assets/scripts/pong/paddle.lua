-- paddle.lua: moves a paddle up and down with its player's keys.
--
-- Both paddles run this file. Each keeps its keys in `self`, the table the engine gives every
-- entity for the whole game, so the two paddles never mix up their state.

local SPEED = 9     -- units per second
local REACH = 4.25  -- how far above or below the middle the paddle's centre may go

-- Called once, on the paddle's first frame: the left paddle plays with W and S, the right one
-- with the arrow keys.
function OnStart(self)
    if self:GetTag() == "Left Paddle" then
        self.up, self.down = "W", "S"
    else
        self.up, self.down = "UP", "DOWN"
    end
end

-- Called every frame with the frame time and the paddle's position; the position it returns is
-- where the paddle goes. The walls do not stop a paddle (it is moved by hand, not by physics),
-- so the script keeps it inside the court.
function OnUpdate(dt, x, y, z, self)
    local move = 0
    if IsKeyDown(self.up) then move = move + 1 end
    if IsKeyDown(self.down) then move = move - 1 end
    y = y + move * SPEED * dt
    return x, math.max(-REACH, math.min(REACH, y)), z
end
