local gen = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end)
print(gen(), gen(), gen())
local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) error(b) end)
print(coroutine.resume(co, 1)) print(coroutine.resume(co, "late"))
