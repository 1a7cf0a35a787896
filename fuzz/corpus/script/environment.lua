runs = (runs or 0) + 1
local f = load("return ...", "chunk", "t", { print = print })
print(f(runs))
_ENV = {}
