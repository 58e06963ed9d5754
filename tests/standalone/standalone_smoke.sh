#!/usr/bin/env bash
# Starts the standalone program in a display, lets it run, then asks it to quit (SIGINT is JUCE's
# quit request on Linux) and expects a clean exit and a written settings file.
set -u
program="$1"
home_dir=$(mktemp -d)
pid=""
# The program never outlives the test, whichever way it ends.
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$home_dir"' EXIT

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: run under xvfb-run" >&2
    exit 1
fi

HOME="$home_dir" XDG_CONFIG_HOME="$home_dir/.config" "$program" &
pid=$!
sleep 4
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "the program exited by itself (status $?)" >&2
    exit 1
fi

kill -INT "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not quit within 10 s" >&2
    kill -KILL "$pid"
    exit 1
fi
wait "$pid"
status=$?
pid=""
if [ "$status" -ne 0 ]; then
    echo "the program quit with status $status" >&2
    exit 1
fi

settings=$(find "$home_dir" -name 'Nuvex.settings' | head -n 1)
if [ -z "$settings" ]; then
    echo "no settings file was written" >&2
    exit 1
fi
echo "standalone started and quit cleanly; settings in ${settings#$home_dir/}"
