#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, then stops the display.
# The editor tests run side by side: on one shared display each test's window takes the keyboard
# from the others, which closes their open menus and drops their fields' focus mid-test.
# Usage: run-on-own-display.sh <command> [args...]
set -euo pipefail

folder="$(mktemp -d)"
mkfifo "$folder/display"
# The server picks a free display number itself and writes it once it accepts connections, so
# tests starting together never race for one.
Xvfb -displayfd 3 -screen 0 1600x1500x24 -nolisten tcp 3>"$folder/display" 2>"$folder/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$folder"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

display=""
read -r display <"$folder/display" || true
if [[ -z "$display" ]]; then
    echo "run-on-own-display: Xvfb did not start:" >&2
    cat "$folder/server.log" >&2
    exit 1
fi

status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
