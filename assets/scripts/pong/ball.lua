-- ball.lua: serves the ball, sends it back off the paddles, and counts a point when it leaves
-- the court.
--
-- The walls and paddles bounce the ball with no code here: its Rigid Body has Bounce 1, so a
-- move that a box collider blocks turns back at the same speed.

local SPEED = 7        -- units per second at each serve
local SPEED_UP = 0.5   -- added at every paddle hit
local MAX_SPEED = 11   -- a faster ball could jump past a paddle in one slow frame
local GOAL_X = 10.5    -- past this, the ball has left the court
local WAIT = 1         -- seconds the ball waits in the middle before a serve
local WINNING_SCORE = 5

-- Puts the ball in the middle, still, and serves it toward `side` (-1 left, 1 right) after WAIT.
local function Serve(self, side)
    self:SetPosition(0, 0, 0)
    self:SetVelocity(0, 0, 0)
    self.side = side
    self.serveAt = Time() + WAIT
end

function OnStart(self)
    self.serves = 0
    Serve(self, -1) -- the first serve goes to the left player
end

-- Called when the ball touches another box. nx is the direction the push comes from: 1 off the
-- left paddle's face, -1 off the right one's. The ball leaves a paddle a little faster, and
-- steeper the further from the paddle's middle it hit, so players can aim.
function OnContactEnter(self, other, tag, nx, ny, nz)
    if (tag == "Left Paddle" or tag == "Right Paddle") and nx ~= 0 then
        local _, ballY = self:GetPosition()
        local _, paddleY = other:GetPosition()
        self.speed = math.min(self.speed + SPEED_UP, MAX_SPEED)
        self:SetVelocity(nx * self.speed, (ballY - paddleY) * self.speed * 0.5, 0)
    end
end

-- The ball left the court on the loser's side: the winner of the point gets it on the "Score"
-- entity (every script that finds an entity gets that entity's own `self` table), and the
-- loser gets the next serve, unless the game is over.
local function Point(self, winner, loserSide)
    local score = Find("Score")
    score[winner] = score[winner] + 1
    print(string.format("Point for %s: %d - %d", winner, score.left, score.right))
    if score[winner] >= WINNING_SCORE then
        score.winner = winner
        self:SetPosition(0, 0, 0)
        self:SetVelocity(0, 0, 0)
    else
        Serve(self, loserSide)
    end
end

function OnUpdate(dt, x, y, z, self)
    if self.serveAt and Time() >= self.serveAt then
        self.serveAt = nil
        self.serves = self.serves + 1
        self.speed = SPEED
        local up = self.serves % 2 == 0 and 1 or -1 -- every other serve goes upward
        self:SetVelocity(self.side * SPEED, up * SPEED * 0.35, 0)
    end
    if x < -GOAL_X then
        Point(self, "right", -1)
    elseif x > GOAL_X then
        Point(self, "left", 1)
    end
    return x, y, z
end
