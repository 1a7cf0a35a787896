local ok, message = pcall(error, setmetatable({}, { __tostring = function() return "boom" end }))
print(ok, tostring(message))
function OnUpdate() error({ level = 2 }) end
