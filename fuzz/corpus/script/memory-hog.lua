local hoard = {}
pcall(function() while true do hoard[#hoard + 1] = string.rep("x", 65536) .. #hoard end end)
print(#hoard)
