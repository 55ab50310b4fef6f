# Sourced by scripts/test.sh and scripts/sanitize.sh: one private PulseAudio
# daemon with a null sink for the whole suite, as users' machines have a
# sound server. The daemon is the one of scripts/sound-server-daemon.sh
# (the tests that record what is heard start their own from the same
# script) and becomes the default output of every program started after it
# (PULSE_SERVER). The suite's temporary files go to a folder of its own
# (TMPDIR), so that whatever a test leaves there is seen.
#
#   sound_server_start   starts it and exports PULSE_SERVER and TMPDIR;
#                        fails, saying why, when the daemon does not come up
#   sound_server_check   after the suite: fails, saying so and printing the
#                        daemon's log (kept in the build folder given), when
#                        the daemon died during the run; and when a daemon
#                        of a test, or a temporary file, is left behind
#   sound_server_stop    stops it (also at the script's end, on a failure,
#                        on Ctrl-C) and gives PULSE_SERVER, TMPDIR and
#                        XDG_RUNTIME_DIR back the values they had before

sound_server_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sound_server_dir=""
sound_server_pid=""
sound_server_tmp=""
sound_server_saved=()

# Programs run after the server has stopped must not be pointed at its
# removed folders: Qt makes a missing runtime folder again.
sound_server_save_environment() {
  sound_server_saved=()
  local name
  for name in PULSE_SERVER TMPDIR XDG_RUNTIME_DIR; do
    if [ -n "${!name+set}" ]; then
      sound_server_saved+=("$name=${!name}")
    else
      sound_server_saved+=("$name")
    fi
  done
}

sound_server_restore_environment() {
  local entry
  for entry in "${sound_server_saved[@]}"; do
    if [[ "$entry" == *=* ]]; then
      export "${entry%%=*}=${entry#*=}"
    else
      unset "$entry"
    fi
  done
  sound_server_saved=()
}

# Ends a process of ours by its id: asked first, killed after 5 s.
sound_server_end() {
  local pid="$1"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 50 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

sound_server_stop() {
  sound_server_end "$sound_server_pid"
    sound_server_pid=""
  [ -n "$sound_server_dir" ] && rm -rf "$sound_server_dir"
  sound_server_dir=""
  [ -n "$sound_server_tmp" ] && rm -rf "$sound_server_tmp" "$sound_server_tmp.runtime"
  sound_server_tmp=""
  sound_server_restore_environment
}

sound_server_start() {
  sound_server_dir="$(mktemp -d "${TMPDIR:-/tmp}/marvendi-sound.XXXXXX")"
  sound_server_tmp="$(mktemp -d "${TMPDIR:-/tmp}/marvendi-suite.XXXXXX")"
  # Open to every user as the system's own is: tests act as an ordinary user too.
  chmod 1777 "$sound_server_tmp"
  trap sound_server_stop EXIT
  # A signal ends the script through its EXIT trap, which stops the daemon.
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  local dir="$sound_server_dir" socket="$sound_server_dir/native"
  bash "$sound_server_here/sound-server-daemon.sh" "$dir" >"$dir/daemon.log" 2>&1 &
  sound_server_pid=$!
  local waited=0
  until pactl -s "unix:$socket" info >/dev/null 2>&1; do
    if ! kill -0 "$sound_server_pid" 2>/dev/null || [ "$waited" -ge 200 ]; then
      echo "== the private sound server did not come up; its log:" >&2
      cat "$dir/daemon.log" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  sound_server_save_environment
  export PULSE_SERVER="unix:$socket"
  export TMPDIR="$sound_server_tmp"
  # Qt makes its runtime folder in TMPDIR when none is set; it is the
  # session's, not a test's leftover.
  mkdir -m 700 "$sound_server_tmp.runtime"
  export XDG_RUNTIME_DIR="$sound_server_tmp.runtime"
  echo "== private sound server (pid $sound_server_pid) with a null sink at $PULSE_SERVER"
}

# $1: the build folder, where the daemon's log is kept when it died.
sound_server_check() {
  local keep="$1" failed=0
  if ! kill -0 "$sound_server_pid" 2>/dev/null; then
    cp "$sound_server_dir/daemon.log" "$keep/sound-server-daemon.log" 2>/dev/null || true
    echo "== FAILED: the suite's sound server (pid $sound_server_pid) died during the run; every test after" >&2
    echo "   that met no server. Its log (kept as $keep/sound-server-daemon.log):" >&2
    tail -n 60 "$sound_server_dir/daemon.log" >&2 || true
    failed=1
  fi
  # The tests' own daemons run from folders under the suite's TMPDIR.
  local left
  left="$(pgrep -a -f "$sound_server_tmp/" || true)"
  if [ -n "$left" ]; then
    echo "== FAILED: processes of the tests are still running after the suite:" >&2
    echo "$left" >&2
    pkill -KILL -f "$sound_server_tmp/" || true
    failed=1
  fi
  left="$(ls -A "$sound_server_tmp")"
  if [ -n "$left" ]; then
    echo "== FAILED: the tests left temporary files in $sound_server_tmp:" >&2
    echo "$left" >&2
    failed=1
  fi
  return "$failed"
}
