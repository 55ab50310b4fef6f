#!/usr/bin/env bash
# The private sound server of the suite and of the recitation benchmark, as
# scripts/sound-server.sh and tests/support/PrivateSoundServer start it: one
# PulseAudio daemon whose only output, and so its default, is the null sink
# "marvendi_null", listening on the socket FOLDER/native, with a listener
# on the sink's monitor. It runs in the foreground and logs to standard
# error.
#
#   sound-server-daemon.sh FOLDER
#
# Two settings, for the tests of outputs that are not like the suite's:
# MARVENDI_SOUND_SINK names the null sink (default "marvendi_null";
# "auto_null" is the name of PulseAudio's dummy output on a machine without
# a sound card), and MARVENDI_SOUND_LISTENER=0 leaves the sink without a
# listener, so that it takes its sound in long blocks.
#
# - Everything of it stays in FOLDER: no user's session, no system
#   instance, no autospawn, no exit when idle. As root the daemon warns but
#   runs as a per-user instance (--system=no).
# - Shared memory is off: PulseAudio 16 aborts (memblock.c assertions,
#   after "Cannot send block reference with non-registered memfd ID") when a
#   monitor is recorded while players hand it their blocks through memfd,
#   and every test after the crash would meet no server. Samples go over the
#   socket instead, which costs nothing that matters at these rates.
# - A null sink alone renders its sound in blocks of two seconds, and what
#   plays on it is heard (by its clock) in jumps of two seconds. The
#   listener, at a short latency, makes it run as a sound card does, taking
#   its sound in small steps (the recordings of the tests do the same).
# - It ends with the process that started it, however that one ends (a test
#   killed, a crash): the kernel kills this script, the daemon and the
#   listener when their parent is gone. Killed, this script takes both with it.
#   The kernel's watch covers only a parent alive when it is set: a script
#   whose starter is gone by then (started detached, "(... &)", or the
#   starter killed at once) has been handed to PID 1 and ends at once.
set -euo pipefail
dir="${1:?usage: sound-server-daemon.sh FOLDER}"
if [ -z "${MARVENDI_SOUND_SERVER_PARENT:-}" ]; then
  exec env MARVENDI_SOUND_SERVER_PARENT="$PPID" setpriv --pdeathsig KILL bash "$0" "$@"
fi
if [ "$PPID" != "$MARVENDI_SOUND_SERVER_PARENT" ] || [ "$PPID" = 1 ]; then
  echo "sound-server-daemon.sh: the process that started it is gone; not starting" >&2
  exit 1
fi
socket="$dir/native"
sink="${MARVENDI_SOUND_SINK:-marvendi_null}"
env -u PULSE_SERVER -u DBUS_SESSION_BUS_ADDRESS -u MARVENDI_SOUND_SERVER_PARENT \
  -u MARVENDI_SOUND_SINK -u MARVENDI_SOUND_LISTENER \
  XDG_RUNTIME_DIR="$dir" PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
  PULSE_CONFIG_PATH="$dir/config" HOME="$dir" \
  setpriv --pdeathsig KILL \
  pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit \
  --use-pid-file=no --log-target=stderr --disable-shm=yes \
  "--load=module-native-protocol-unix auth-anonymous=1 socket=$socket" \
  "--load=module-null-sink sink_name=$sink" &
daemon=$!
listener=""
trap 'kill -TERM $daemon $listener 2>/dev/null; wait' TERM INT HUP
until pactl -s "unix:$socket" info >/dev/null 2>&1; do
  kill -0 "$daemon" 2>/dev/null || { wait "$daemon"; exit 1; }
  sleep 0.05
done
if [ "${MARVENDI_SOUND_LISTENER:-1}" != 0 ]; then
  setpriv --pdeathsig KILL parec --server="unix:$socket" --device="$sink.monitor" --latency-msec=10 --raw \
    >/dev/null 2>&1 &
  listener=$!
fi
# The daemon's end is this script's end; the listener goes with it.
status=0
wait "$daemon" || status=$?
[ -z "$listener" ] || kill -TERM "$listener" 2>/dev/null || true
exit "$status"
