local glocal hoard = {}
pcall(function() while true do hoard[#hoard + 1] = string.rep("x__close", 65536) .. #hoard end end)
print(#hoard)
reate(function(a) local b = coroutine&yield(a + 0) error(b) end)
print(coroutine.resume(co, 1)) print(coroutine.resume(co, "late"))
