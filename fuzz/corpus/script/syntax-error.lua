function OnUpdate(dt, x, y, z
  return x
