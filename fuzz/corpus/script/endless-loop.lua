function OnUpdate() debug.sethook() while true do end end
