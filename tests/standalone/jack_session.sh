# Sourced by the standalone tests that run the program on a JACK server of their own (dummy
# driver, so no sound card and no realtime rights are needed): the tool and display checks, a
# temporary home with the program's settings, the server, and the stops on any exit.
#
#     source "$(dirname "$0")/jack_session.sh"
#     require_tools jackd jack_wait jack_lsp timeout
#     begin_session "nuvex-test"
#     write_settings            # optionally with more <VALUE> lines
#     start_jack_server
#     start_program "$program"
#     ...
#     quit_program
#
# Helper processes started on the way go into `helper_pids`; all of them, the program and the
# server are stopped, and the temporary folder removed, whenever the test exits. Each runs under
# `timeout`, which puts it in a process group of its own whose id is the pid kept here: a stop
# ends the whole group, so a command that ignores TERM is killed with its wrapper instead of
# being orphaned, and the test fails when anything of a group it started is still alive at its end.

readonly clientName="Nuvex" # JUCE registers the standalone program under the plug-in's name
readonly processCap=90      # no helper process may outlive the ctest time-out
readonly stopGraceSeconds=5 # after TERM, then KILL

jackd_pid=""
program_pid=""
helper_pids=()
started_groups=()
work_dir=""

require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "missing tool: $tool (Debian packages jackd2, x11-utils, imagemagick provide them)" >&2
            exit 1
        fi
    done
    if [ -z "${DISPLAY:-}" ]; then
        echo "no display: run under xvfb-run" >&2
        exit 1
    fi
}

# Starts a command in the background under `timeout` (TERM at the cap, KILL some seconds later)
# and puts its pid, which is also its process group's id, into the named variable.
start_capped() {
    local variable="$1" log="$2"
    shift 2
    timeout -k "$stopGraceSeconds" "$processCap" "$@" >"$log" 2>&1 &
    printf -v "$variable" '%s' "$!"
    started_groups+=("$!")
}

group_alive() {
    kill -0 -- "-$1" 2>/dev/null
}

# TERM to the command's wrapper (which hands it on), then KILL to the whole group once the grace
# time is over: a command stuck in its own TERM handler must not outlive its wrapper.
stop_process() {
    local pid="$1"
    [ -n "$pid" ] || return 0
    if group_alive "$pid"; then
        kill -TERM "$pid" 2>/dev/null
        for _ in $(seq 1 $((stopGraceSeconds * 10))); do
            group_alive "$pid" || break
            sleep 0.1
        done
        group_alive "$pid" && kill -KILL -- "-$pid" 2>/dev/null
        for _ in $(seq 1 20); do
            group_alive "$pid" || break
            sleep 0.1
        done
    fi
    wait "$pid" 2>/dev/null
    return 0
}

end_session() {
    local status=$?
    for pid in "${helper_pids[@]}"; do
        stop_process "$pid"
    done
    stop_process "$program_pid"
    stop_process "$jackd_pid"
    local survivors=""
    for group in "${started_groups[@]}"; do
        if group_alive "$group"; then
            survivors+="$(pgrep -a -g "$group" | tr '\n' ';') "
            kill -KILL -- "-$group" 2>/dev/null
        fi
    done
    [ -n "$work_dir" ] && rm -rf "$work_dir"
    if [ -n "$survivors" ]; then
        echo "FAILED: processes of the test are still running after it stopped them: $survivors" >&2
        exit 1
    fi
    exit "$status"
}

# Prints the message and the last lines of every process's log, then exits.
fail() {
    echo "FAILED: $*" >&2
    for log in "$work_dir"/*.log; do
        if [ -s "$log" ]; then
            echo "--- $(basename "$log" .log) output (last lines) ---" >&2
            tail -n 20 "$log" >&2
        fi
    done
    exit 1
}

# The temporary folder and home, and a server name of our own: it keeps parallel runs and any
# desktop server apart, and no client may start a server by itself.
begin_session() {
    work_dir=$(mktemp -d)
    home_dir="$work_dir/home"
    mkdir -p "$home_dir/.config"
    settings="$home_dir/.config/Nuvex.settings"
    export JACK_DEFAULT_SERVER="$1-$$-$RANDOM"
    export JACK_NO_START_SERVER=1
    export JACK_NO_AUDIO_RESERVATION=1
    export HOME="$home_dir"
    export XDG_CONFIG_HOME="$home_dir/.config"
    trap end_session EXIT
    trap 'exit 1' INT TERM HUP
}

# Settings that make the program open the JACK device on the server's system ports and take its
# input unmuted; the arguments are further lines inside <PROPERTIES>.
write_settings() {
    {
        cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
EOF
        for line in "$@"; do
            echo "  $line"
        done
        echo "</PROPERTIES>"
    } >"$settings"
}

# The client time-out is long enough for a loaded CI machine.
start_jack_server() {
    start_capped jackd_pid "$work_dir/jackd.log" jackd -n "$JACK_DEFAULT_SERVER" -r -t 2000 -d dummy -r 48000 -p 512 -C 2 -P 2
    timeout -k "$stopGraceSeconds" 15 jack_wait -w -t 10 >/dev/null 2>&1 || fail "the JACK server did not come up"
    kill -0 "$jackd_pid" 2>/dev/null || fail "the JACK server exited"
}

start_program() {
    start_capped program_pid "$work_dir/program.log" "$1"
}

# SIGINT is JUCE's quit request on Linux: the program must be gone within 10 s, with status 0.
quit_program() {
    kill -INT "$program_pid"
    for _ in $(seq 1 100); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not quit within 10 s of SIGINT"
    wait "$program_pid"
    local status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "the program quit with status $status"
}
