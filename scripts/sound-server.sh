# Sourced by scripts/test.sh and scripts/sanitize.sh: one private PulseAudio
# daemon with a null sink for the whole suite, as users' machines have a
# sound server. The daemon keeps everything in a folder of its own (no
# user's session, no system instance, no autospawn, no exit when idle: the
# settings of tests/support/PrivateSoundServer.cpp, which the tests that
# record what is heard start on their own) and becomes the default output of
# every program started after it (PULSE_SERVER). It is stopped by its own
# process id when the script ends: at the end, on a failure, on Ctrl-C.
#
#   sound_server_start   starts it and exports PULSE_SERVER; fails, saying
#                        why, when the daemon does not come up

sound_server_dir=""
sound_server_pid=""
sound_server_listener_pid=""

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
  sound_server_end "$sound_server_listener_pid"
  sound_server_end "$sound_server_pid"
  sound_server_listener_pid=""
  sound_server_pid=""
  [ -n "$sound_server_dir" ] && rm -rf "$sound_server_dir"
  sound_server_dir=""
}

sound_server_start() {
  sound_server_dir="$(mktemp -d "${TMPDIR:-/tmp}/marvendi-sound.XXXXXX")"
  trap sound_server_stop EXIT
  # A signal ends the script through its EXIT trap, which stops the daemon.
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  local dir="$sound_server_dir" socket="$sound_server_dir/native" sink=marvendi_null
  # As root the daemon warns but runs as a per-user instance (--system=no).
  env -u PULSE_SERVER -u DBUS_SESSION_BUS_ADDRESS \
    XDG_RUNTIME_DIR="$dir" PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
    PULSE_CONFIG_PATH="$dir/config" HOME="$dir" \
    pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=no --log-target=stderr \
    "--load=module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    "--load=module-null-sink sink_name=$sink" >"$dir/daemon.log" 2>&1 &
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
  pactl -s "unix:$socket" set-default-sink "$sink"
  # A null sink alone renders its sound in blocks of two seconds, and what
  # plays on it is heard (by its clock) in jumps of two seconds. A listener
  # at a short latency on its monitor makes it run as a sound card does,
  # taking its sound in small steps (the recordings of the tests do the same).
  parec --server="unix:$socket" --device="$sink.monitor" --latency-msec=10 --raw >/dev/null 2>&1 &
  sound_server_listener_pid=$!
  export PULSE_SERVER="unix:$socket"
  echo "== private sound server (pid $sound_server_pid) with a null sink at $PULSE_SERVER"
}
