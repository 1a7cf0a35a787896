local v = setmetatable({}, { __index = function(t, k) return k .. "!" end, __call = function(self, a) return a * 2 end })
print(v.name, v(21))
local x <close> = setmetatable({}, { __close = function() print("closed") end })
Kept = Kept or setmetatable({}, { __gc = function() print("collected") end })
