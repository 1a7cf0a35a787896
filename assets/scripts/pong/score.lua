-- score.lua: shows the score and the winner, and starts a new game on R.
--
-- The ball adds the points to this entity's `left` and `right` fields and names the `winner`.

function OnStart(self)
    self.left, self.right = 0, 0
    print("New game: first to 5 points wins")
end

function OnUpdate(dt, x, y, z, self)
    -- DrawText(text, x, y, size, r, g, b): x and y run from 0 to 1 across the view, from its top
    -- left corner; the text shows for this frame only, so it is drawn every frame.
    DrawText(self.left .. "     " .. self.right, 0.5, 0.08, 72, 1, 0.85, 0.2)
    DrawText("W / S", 0.1, 0.96, 24, 0.45, 0.7, 1)
    DrawText("UP / DOWN", 0.9, 0.96, 24, 1, 0.55, 0.35)
    if self.winner then
        DrawText(string.upper(self.winner) .. " PLAYER WINS!", 0.5, 0.42, 64)
        DrawText("Press R to play again", 0.5, 0.56, 32)
    end
    -- RestartScene puts the whole scene back as PLAY found it, with every script started afresh.
    if IsKeyPressed("R") then RestartScene() end
    return x, y, z
end
