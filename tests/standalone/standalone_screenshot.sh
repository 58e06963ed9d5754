#!/usr/bin/env bash
# Starts the standalone program on a JACK server (dummy driver) in the test display, waits until
# its window has drawn, takes a picture of the window as the X server shows it (OpenGL included),
# and checks that it is not blank: the window holds many colours, and where the grid view sits
# its background and nodes are drawn. Then the program must quit cleanly on SIGINT.
# Usage: standalone_screenshot.sh <program> [picture.png]
set -u
program="$1"
picture="${2:-}"

source "$(dirname "$0")/jack_session.sh"

readonly windowTitle="Nuvex"
readonly minimumColours=64          # a drawn editor; an empty or single-colour window has a handful
readonly minimumGridBrightness=0.03 # mean brightness of the grid view's middle, 0..1
readonly checkGridPicture=1

require_tools jackd jack_wait jack_lsp xwininfo import convert timeout
begin_session "nuvex-shot"
export LIBGL_ALWAYS_SOFTWARE=1
write_settings
start_jack_server
start_program "$program"

# The editor's area: the first sizeable child of the top-level window titled "Nuvex" (the
# standalone frame around it carries its own title bar and buttons).
window_geometry() {
    local info x y w h
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    grep -q "IsViewable" <<<"$info" || return 1
    x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    w=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
    h=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
    # Clipped to the screen: a window wider than the screen is placed partly off it.
    [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
    [ "$y" -lt 0 ] && { h=$((h + y)); y=0; }
    echo "$w $h $x $y"
}
geometry=""
for _ in $(seq 1 150); do
    kill -0 "$program_pid" 2>/dev/null || fail "the program exited during start-up"
    top=$(xwininfo -root -tree 2>/dev/null | awk -v title="\"$windowTitle\":" '$2 == title { print $1; exit }')
    if [ -n "$top" ]; then
        child=$(xwininfo -id "$top" -children 2>/dev/null | awk '/^ +0x[0-9a-f]+ / { print $1; exit }')
        if [ -n "$child" ] && read -r w h x y < <(window_geometry "$child") && [ "$w" -gt 100 ] && [ "$h" -gt 100 ]; then
            geometry="${w}x${h}+${x}+${y}"
            break
        fi
    fi
    sleep 0.2
done
[ -n "$geometry" ] || fail "no viewable editor in a window titled $windowTitle within 30 s"
list_ports=$(timeout -k "$stopGraceSeconds" 5 jack_lsp 2>/dev/null)
grep -qx "$clientName:out_1" <<<"$list_ports" || fail "the program did not register its ports on the JACK server"

# The middle of the grid view: the left half of a wide layout, the upper square of a tall one,
# the whole of a square one.
w=${geometry%%x*}
rest=${geometry#*x}
h=${rest%%+*}
grid_w=$w
grid_h=$h
[ "$w" -gt $((h * 3 / 2)) ] && grid_w=$((w / 2))
[ "$h" -gt $((w * 3 / 2)) ] && grid_h=$w

# Pictures until the window has drawn: the pages paint before the first GL frame, which software
# GL on a busy machine can take many seconds to deliver.
shot="$work_dir/window.png"
colours=0
grid_brightness=0
drawn() {
    [ "$colours" -ge "$minimumColours" ] || return 1
    [ "$checkGridPicture" -eq 1 ] || return 0
    awk -v b="$grid_brightness" -v min="$minimumGridBrightness" 'BEGIN { exit (b >= min) ? 0 : 1 }'
}
for _ in $(seq 1 120); do
    sleep 0.5
    timeout -k "$stopGraceSeconds" 30 import -silent -window root -crop "$geometry" +repage "$shot" 2>/dev/null || continue
    colours=$(convert "$shot" -format "%k" info: 2>/dev/null || echo 0)
    grid_brightness=$(convert "$shot" -crop "$((grid_w / 3))x$((grid_h / 3))+$((grid_w / 3))+$((grid_h / 3))" +repage \
        -colorspace Gray -format "%[fx:mean]" info: 2>/dev/null || echo 0)
    drawn && break
done
[ -n "$picture" ] && mkdir -p "$(dirname "$picture")" && cp "$shot" "$picture"
[ "$colours" -ge "$minimumColours" ] || fail "the window looks blank: $colours colours in $geometry"
drawn || fail "the grid view's background and nodes are not drawn (mean brightness $grid_brightness)"

quit_program

echo "standalone window $geometry drawn with $colours colours (grid view brightness $grid_brightness), quit cleanly"
