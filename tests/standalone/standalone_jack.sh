#!/usr/bin/env bash
# Runs the standalone program against a real JACK server (dummy driver, so no sound card and no
# realtime rights are needed). The settings file is written beforehand so that the program opens
# the JACK device, takes its input unmuted and restores a known state. The test then checks that
# the program registers its ports, connects them to the server's system ports, carries a test tone
# from its inputs to its outputs, stays alive, quits cleanly on SIGINT, leaves the server, and
# saves the device set-up and the restored state into its settings file. With default settings the
# program passes a tone on unchanged: its level and frequency at the outputs match the same signal
# taken straight from the generator, and without the tone the outputs stay silent.
# Every wait is bounded, and the server and all helper clients are stopped on any exit.
set -u
program="$1"

source "$(dirname "$0")/jack_session.sh"

readonly toneClient="nuvex-test-tone"
readonly toneBpm=600                  # a beat of 100 ms holds exactly 100 periods of the 1 kHz tone,
readonly toneHz=1000                  # so beats that fill (almost) their whole length make a steady sine
readonly toneMs=99                    # (the generator needs a gap of at least a sample per beat)
readonly recordSeconds=1
readonly silencePeak=4                # 16-bit steps: -78 dBFS; the tone peaks near 16384
readonly levelToleranceDb=1
readonly frequencyTolerancePercent=1
readonly savedGridX="0.25"            # a value away from the default, to see the state come back

require_tools jackd jack_wait jack_lsp jack_connect jack_metro jack_rec od awk timeout
begin_session "nuvex-test"

list_ports() {
    timeout -k "$stopGraceSeconds" 5 jack_lsp "$@" 2>/dev/null
}

# JUCE keeps a memory block in its settings as "<size>.<characters>": six bits per character from
# the alphabet below, least significant bit first.
readonly juceBase64Alphabet=".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"

# Reads bytes as decimal numbers, one a line, and prints the JUCE block text.
encode_juce_base64() {
    awk -v alphabet="$juceBase64Alphabet" '
        { bytes[n++] = $1 }
        END {
            out = n "."
            acc = 0; bits = 0
            for (i = 0; i < n; ++i) {
                acc += bytes[i] * 2 ^ bits; bits += 8
                while (bits >= 6) { out = out substr(alphabet, acc % 64 + 1, 1); acc = int(acc / 64); bits -= 6 }
            }
            if (bits > 0) out = out substr(alphabet, acc % 64 + 1, 1)
            print out
        }'
}

# Prints a JUCE block's bytes as text, with anything unprintable shown as ".".
decode_juce_base64() {
    awk -v alphabet="$juceBase64Alphabet" '
        {
            dot = index($0, ".")
            if (dot < 2) exit 1
            size = substr($0, 1, dot - 1) + 0
            chars = substr($0, dot + 1)
            if (length(chars) != int((size * 8 + 5) / 6)) exit 1
            acc = 0; bits = 0; count = 0; out = ""
            for (i = 1; i <= length(chars) && count < size; ++i) {
                value = index(alphabet, substr(chars, i, 1)) - 1
                if (value < 0) exit 1
                acc += value * 2 ^ bits; bits += 6
                while (bits >= 8 && count < size) {
                    byte = acc % 256; acc = int(acc / 256); bits -= 8; ++count
                    out = out ((byte >= 32 && byte < 127) ? sprintf("%c", byte) : ".")
                }
            }
            print out
        }'
}

# The block form of juce::AudioProcessor::copyXmlToBinary: "VC2!", the text length as a 32-bit
# little-endian number, the text and a terminating zero.
xml_to_state_block() {
    local xml="$1"
    local length=${#xml}
    {
        printf '%d\n' 86 67 50 33
        printf '%d\n' $((length & 255)) $(((length >> 8) & 255)) $(((length >> 16) & 255)) $(((length >> 24) & 255))
        printf '%s' "$xml" | od -A n -v -t u1 | tr -s ' ' '\n' | sed '/^$/d'
        printf '%d\n' 0
    } | encode_juce_base64
}

state_block=$(xml_to_state_block "<Parameters stateVersion=\"4\"><PARAM id=\"gridX\" value=\"$savedGridX\"/></Parameters>")
write_settings "<VALUE name=\"filterState\" val=\"$state_block\"/>"

# 1. The server.
start_jack_server

# 2. The program, which should open the JACK device from its settings.
start_program "$program"
expected_ports="$clientName:in_1 $clientName:in_2 $clientName:out_1 $clientName:out_2"
ports_up=0
for _ in $(seq 1 100); do
    kill -0 "$program_pid" 2>/dev/null || fail "the program exited during start-up"
    ports=$(list_ports)
    ports_up=1
    for port in $expected_ports; do
        grep -qx "$port" <<<"$ports" || ports_up=0
    done
    [ "$ports_up" -eq 1 ] && break
    sleep 0.2
done
[ "$ports_up" -eq 1 ] || fail "the program did not register $expected_ports within 20 s; server ports: $(list_ports | tr '\n' ' ')"

# The device set-up names the server's system ports, so the program connects itself to them.
connections=$(list_ports -c)
for pair in "$clientName:out_1 system:playback_1" "$clientName:out_2 system:playback_2" \
    "$clientName:in_1 system:capture_1" "$clientName:in_2 system:capture_2"; do
    set -- $pair
    awk -v port="$1" -v peer="$2" '
        /^[^ \t]/ { current = $0 }
        /^[ \t]/  { sub(/^[ \t]+/, ""); if (current == port && $0 == peer) found = 1 }
        END { exit found ? 0 : 1 }' <<<"$connections" || fail "$1 is not connected to $2"
done

# Reads a 16-bit WAV take and prints, per channel, its peak, RMS and positive zero crossings per
# second, one channel a line.
analyse_take() {
    local file="$1" channels="$2"
    local offset
    offset=$(grep -obUa "data" "$file" | head -n 1 | cut -d: -f1)
    [ -n "$offset" ] || return 1
    od -A n -v -t d2 -j $((offset + 8)) "$file" |
        awk -v channels="$channels" -v rate=48000 '
            {
                for (i = 1; i <= NF; ++i) {
                    c = n % channels; v = $i; ++n
                    a = v < 0 ? -v : v; if (a > peak[c]) peak[c] = a
                    squares[c] += v * v; ++count[c]
                    if (last[c] < 0 && v >= 0) ++crossings[c]
                    last[c] = v
                }
            }
            END {
                for (c = 0; c < channels; ++c) {
                    frames = count[c] > 0 ? count[c] : 1
                    printf "%d %.3f %.2f %d\n", peak[c], sqrt(squares[c] / frames), crossings[c] * rate / frames, count[c]
                }
            }'
}

# 3. Without a tone the inputs carry the dummy driver's silence: so must the outputs.
silent_take="$work_dir/silent.wav"
timeout -k "$stopGraceSeconds" 15 jack_rec -f "$silent_take" -d "$recordSeconds" -b 16 "$clientName:out_1" "$clientName:out_2" \
    >/dev/null 2>&1 || fail "recording the program's outputs failed"
silent_analysis=$(analyse_take "$silent_take" 2) || fail "the silent recording has no data chunk"
while read -r peak rms frequency frames; do
    [ "$frames" -ge 24000 ] || fail "the silent recording holds only $frames frames"
    [ "$peak" -le "$silencePeak" ] || fail "the outputs are not silent without a tone (peak $peak of 32767)"
done <<<"$silent_analysis"

# 4. A steady tone into both inputs passes through unchanged: its level and frequency at the
# outputs match the generator's own, recorded in the same take.
start_capped tone_pid "$work_dir/tone.log" jack_metro -n "$toneClient" -b "$toneBpm" -f "$toneHz" -A 0.5 -D "$toneMs" -a 1 -d 1
helper_pids+=("$tone_pid")
tone_port="$toneClient:${toneBpm}_bpm"
for _ in $(seq 1 50); do
    list_ports | grep -qx "$tone_port" && break
    sleep 0.1
done
for input in in_1 in_2; do
    timeout -k "$stopGraceSeconds" 5 jack_connect "$tone_port" "$clientName:$input" || fail "could not connect the tone to $clientName:$input"
done
sleep 0.5 # the program wakes from its sleep with a short fade-in

take="$work_dir/take.wav"
timeout -k "$stopGraceSeconds" 15 jack_rec -f "$take" -d "$recordSeconds" -b 16 "$tone_port" "$clientName:out_1" "$clientName:out_2" \
    >/dev/null 2>&1 || fail "recording the tone and the program's outputs failed"
analysis=$(analyse_take "$take" 3) || fail "the recording has no data chunk"
read -r tone_peak tone_rms tone_frequency tone_frames < <(sed -n 1p <<<"$analysis")
[ "$tone_frames" -ge 24000 ] || fail "the recording holds only $tone_frames frames"
[ "$tone_peak" -ge 8000 ] || fail "the generator's tone did not reach the recording (peak $tone_peak of 32767)"
for line in 2 3; do
    read -r peak rms frequency frames < <(sed -n "${line}p" <<<"$analysis")
    awk -v out="$rms" -v ref="$tone_rms" -v tolerance="$levelToleranceDb" '
        BEGIN { if (out <= 0) exit 1; db = 20 * log(out / ref) / log(10); exit (db < -tolerance || db > tolerance) ? 1 : 0 }' ||
        fail "output $((line - 1)) carries the tone at RMS $rms, the generator at $tone_rms (more than $levelToleranceDb dB apart)"
    awk -v out="$frequency" -v ref="$tone_frequency" -v tolerance="$frequencyTolerancePercent" '
        BEGIN { exit (out < ref * (1 - tolerance / 100) || out > ref * (1 + tolerance / 100)) ? 1 : 0 }' ||
        fail "output $((line - 1)) carries $frequency Hz, the generator $tone_frequency Hz"
done
stop_process "${helper_pids[0]}"
helper_pids=()

# 5. Still alive a few seconds in, and the server still has it.
sleep 2
kill -0 "$program_pid" 2>/dev/null || fail "the program exited by itself"
list_ports | grep -qx "$clientName:out_1" || fail "the program left the server while running"

# 6. SIGINT is JUCE's quit request on Linux.
quit_program
kill -0 "$jackd_pid" 2>/dev/null || fail "the JACK server died with the program"
if list_ports | grep -q "^$clientName:"; then
    fail "the program's ports are still registered after it quit"
fi

# 7. The settings file keeps the device set-up and the state that was restored at start.
grep -q '<DEVICESETUP[^>]*deviceType="JACK"' "$settings" || fail "the saved device set-up is not the JACK one"
saved_block=$(sed -n 's/.*<VALUE name="filterState" val="\([^"]*\)".*/\1/p' "$settings")
[ -n "$saved_block" ] || fail "the settings file holds no saved state"
saved_text=$(decode_juce_base64 <<<"$saved_block") || fail "the saved state is not a well-formed block"
[[ "$saved_text" == VC2!* ]] || fail "the saved state is not a binary XML block"
grep -q "<Parameters" <<<"$saved_text" || fail "the saved state holds no parameter tree"
grep -q "id=\"gridX\" value=\"$savedGridX\"" <<<"$saved_text" ||
    fail "the restored grid X ($savedGridX) did not come back in the saved state"

echo "standalone ran on JACK: ports registered and connected, silent without a tone, tone carried unchanged (RMS $tone_rms in, $rms out, $tone_frequency Hz), quit cleanly, state and device set-up saved"
