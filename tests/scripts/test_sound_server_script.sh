#!/usr/bin/env bash
# The suite's sound server, started and stopped by scripts/sound-server.sh,
# leaves the environment as it found it: what runs after it (the fuzz
# targets of scripts/sanitize.sh) is not pointed at its removed folders,
# which Qt would make again and leave behind.
set -uo pipefail
source_root="$1"
outer="$(mktemp -d)"
trap 'rm -rf "$outer"' EXIT
failed=0
expect() { # name value-before
  local now="${!1-(unset)}"
  if [ "$now" != "$2" ]; then
    echo "FAIL: $1 is '$now' after the server stopped, was '$2'"
    failed=1
  fi
}
for case in set unset; do
  export TMPDIR="$outer"
  if [ "$case" = set ]; then
    export XDG_RUNTIME_DIR="$outer/runtime" PULSE_SERVER="unix:$outer/none"
  else
    unset XDG_RUNTIME_DIR PULSE_SERVER
  fi
  xdg_before="${XDG_RUNTIME_DIR-(unset)}" pulse_before="${PULSE_SERVER-(unset)}"
  (
    source "$source_root/scripts/sound-server.sh"
    sound_server_start > /dev/null || exit 2
    [ "$TMPDIR" != "$outer" ] || { echo "FAIL: the server did not set TMPDIR"; exit 1; }
    sound_server_stop
    expect TMPDIR "$outer"
    expect XDG_RUNTIME_DIR "$xdg_before"
    expect PULSE_SERVER "$pulse_before"
    left="$(ls -A "$outer")"
    [ -z "$left" ] || { echo "FAIL: left in the temporary folder: $left"; failed=1; }
    exit "$failed"
  ) || failed=1
done
[ "$failed" = 0 ] && echo "PASS: the environment is given back in both cases"

# The daemon's script ends with the process that started it: started as a
# child, or detached ("(... &)", handed to PID 1 at once), its starter
# killed, nothing of it (the script, pulseaudio, the listener) runs on.
# Waits run to the suite's deadline (tests/support/Waits.h): they fail only
# when the thing never comes.
deadline_s=60
left_of() { pgrep -f -- "$1" || true; }
for start in child detached; do
  dir="$(mktemp -d)"
  if [ "$start" = child ]; then
    launch='bash "$1/scripts/sound-server-daemon.sh" "$2" >"$2/log" 2>&1 &'
  else
    launch='(bash "$1/scripts/sound-server-daemon.sh" "$2" >"$2/log" 2>&1 &);'
  fi
  # The starter becomes a sleep (same process), so that killing it leaves
  # nothing of its own.
  bash -c "$launch exec sleep 600" starter "$source_root" "$dir" &
  starter=$!
  # Until the script has answered or given up.
  waited=0
  until pactl -s "unix:$dir/native" info >/dev/null 2>&1 || grep 'not starting' "$dir/log" >/dev/null 2>&1; do
    if [ "$waited" -ge $((deadline_s * 10)) ]; then
      echo "FAIL: started $start, the script neither came up nor said why not; its log:"
      cat "$dir/log"
      failed=1
      break
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -KILL "$starter"
  wait "$starter" 2>/dev/null
  waited=0
  while [ -n "$(left_of "$dir")" ] && [ "$waited" -lt $((deadline_s * 10)) ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  left="$(left_of "$dir")"
  if [ -n "$left" ]; then
    echo "FAIL: started $start, its starter killed: still running after ${deadline_s} s:"
    ps -o pid,ppid,args -p "$(echo $left | tr ' ' ,)"
    kill -KILL $left 2>/dev/null
    failed=1
  else
    echo "PASS: started $start, nothing of it runs on once its starter is gone ($((waited * 100)) ms)"
  fi
  rm -rf "$dir"
done
exit "$failed"
