print(IsKeyDown(), IsKeyDown({}), IsKeyDown(87), PlayAnim(), PlayAnim(1.5), PlayAudio({}))
print('a', 1, nil, true, {}, 2^63, -0.0, 1/0, 0/0, math.mininteger)
function OnUpdate(dt, x, y, z) return "2.5", {}, nil, 4 end
