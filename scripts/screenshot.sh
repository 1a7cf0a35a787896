#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor with the demo scene loaded and a crate selected,
# on a private virtual X server. Usage: scripts/screenshot.sh [build folder] [output png]
#
# It runs in a fresh working folder with the checked-in demo files and freshly made generated
# content, so the picture is the same on every machine: neither your quick-save, nor stale
# generated files, nor your imgui.ini layout plays a part.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$root" && realpath "${1:-build}")"
output="$(cd "$root" && realpath -m "${2:-docs/screenshot.png}")"

if [[ "${LMF_SCREENSHOT_INSIDE:-}" != 1 ]]; then
    # The window is 1600x900 at the top-left corner (there is no window manager).
    exec env LMF_SCREENSHOT_INSIDE=1 xvfb-run -a -s "-screen 0 1600x900x24" "$0" "$build" "$output"
fi

work="$(mktemp -d)"
program=""
cleanup() {
    if [[ -n "$program" ]]; then kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

"$build/make_demo_assets" "$work/assets" "$root/assets" > /dev/null
cd "$work"
SDL_AUDIODRIVER=dummy "$build/lumenforge" > "$work/stdout.log" 2>&1 &
program=$!

for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Lumenforge 2025$' > /dev/null 2>&1 && break
    sleep 0.3
done
sleep 2
xdotool mousemove --sync 800 450
xdotool search --name '^Lumenforge 2025$' windowfocus --sync

# Left Control+L loads the demo scene.
xdotool keydown Control_L keydown l sleep 0.5 keyup l keyup Control_L
for _ in $(seq 100); do
    grep -q "Scene Loaded!" "$work/stdout.log" && break
    sleep 0.2
done

sleep 2

# The "Hierarchy" lists a loaded scene in its file's order: row 0 is "Main Camera", row 3
# "Crate", whose box collider then shows over the ground grid. Rows start below "Create Empty",
# the "Filter" field and a separator, 17 pixels apart; a row takes clicks on its label only.
xdotool mousemove --sync 45 199 sleep 0.2 mousedown 1 sleep 0.2 mouseup 1
xdotool mousemove --sync 800 880

# Models and textures load inside the first frames that draw them; give slow machines time.
sleep 6
mkdir -p "$(dirname "$output")"
import -window root -crop 1600x900+0+0 +repage "$output"
echo "Wrote $output"
