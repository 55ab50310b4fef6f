#!/usr/bin/env bash
# The private sound server of the suite and of the recitation benchmark, as
# scripts/sound-server.sh and tests/support/PrivateSoundServer start it: one
# sound server whose only output, and so its default, is the null sink
# "marvendi_null", listening on the socket FOLDER/native, with a listener
# on the sink's monitor. It runs in the foreground and logs to standard
# error.
#
#   sound-server-daemon.sh FOLDER
#
# Three settings, for the tests of outputs that are not like the suite's:
# MARVENDI_SOUND_SINK names the null sink (default "marvendi_null";
# "auto_null" is the name of PulseAudio's dummy output on a machine without
# a sound card); MARVENDI_SOUND_LISTENER=0 leaves the sink without a
# listener, so that it runs as deep as its players and recorders let it (a
# recorder at its default latency keeps it about two seconds deep, as a
# desktop's output runs with one program playing; nothing at all, and it
# takes its sound in long blocks), and MARVENDI_SOUND_LISTENER_MS (default
# 10) sets the listener's latency, and so how deep the sink runs;
# MARVENDI_SOUND_SERVER=pipewire runs
# PipeWire with its PulseAudio service (and its session manager, on a
# session bus of its own) in place of PulseAudio.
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
clean_environment=(env -u PULSE_SERVER -u DBUS_SESSION_BUS_ADDRESS -u MARVENDI_SOUND_SERVER_PARENT
  -u MARVENDI_SOUND_SINK -u MARVENDI_SOUND_LISTENER -u MARVENDI_SOUND_LISTENER_MS -u MARVENDI_SOUND_SERVER
  XDG_RUNTIME_DIR="$dir" HOME="$dir")
helpers=()
if [ "${MARVENDI_SOUND_SERVER:-pulseaudio}" = pipewire ]; then
  # PipeWire, its session manager (which finds no device here) and its
  # PulseAudio service, on a session bus of their own, each ending with
  # this script. The service listens in FOLDER/pulse; the socket is given
  # the suite's name as well. The null sink, loaded once the service
  # answers, is the output.
  mkdir -p "$dir/pulse"
  ln -sf pulse/native "$socket"
  bus="unix:path=$dir/bus"
  setpriv --pdeathsig KILL dbus-daemon --session --nofork --nopidfile --address="$bus" &
  helpers+=($!)
  until [ -S "$dir/bus" ]; do sleep 0.05; done
  run_pipewire() {
    "${clean_environment[@]}" DBUS_SESSION_BUS_ADDRESS="$bus" PIPEWIRE_RUNTIME_DIR="$dir" \
      setpriv --pdeathsig KILL "$@" &
  }
  run_pipewire pipewire
  helpers+=($!)
  # Its clients give up when it is not there yet.
  until [ -S "$dir/pipewire-0" ]; do
    kill -0 "${helpers[-1]}" 2>/dev/null || exit 1
    sleep 0.05
  done
  run_pipewire wireplumber
  helpers+=($!)
  run_pipewire pipewire-pulse
else
  "${clean_environment[@]}" PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
    PULSE_CONFIG_PATH="$dir/config" setpriv --pdeathsig KILL \
    pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=no --log-target=stderr --disable-shm=yes \
    "--load=module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    "--load=module-null-sink sink_name=$sink" &
fi
daemon=$!
listener=""
trap 'kill -TERM $daemon $listener ${helpers[*]} 2>/dev/null; wait' TERM INT HUP
until pactl -s "unix:$socket" info >/dev/null 2>&1; do
  kill -0 "$daemon" 2>/dev/null || { wait "$daemon"; exit 1; }
  sleep 0.05
done
if [ "${MARVENDI_SOUND_SERVER:-pulseaudio}" = pipewire ]; then
  # The service answers before PipeWire has its modules ready: asked again
  # until it takes the sink.
  until pactl -s "unix:$socket" list short sinks 2>/dev/null | grep "	$sink	" >/dev/null ||
    pactl -s "unix:$socket" load-module module-null-sink "sink_name=$sink" >/dev/null 2>&1; do
    kill -0 "$daemon" 2>/dev/null || { wait "$daemon"; exit 1; }
    sleep 0.1
  done
  until pactl -s "unix:$socket" set-default-sink "$sink" 2>/dev/null &&
    pactl -s "unix:$socket" info 2>/dev/null | grep "^Default Sink: $sink\$" >/dev/null; do
    kill -0 "$daemon" 2>/dev/null || { wait "$daemon"; exit 1; }
    sleep 0.1
  done
  # A desktop runs PipeWire at real-time priority, which nothing here may
  # have: on a busy machine its graph then comes late now and then and
  # drops a period of every stream (43 ms at its default). Periods of 170 ms
  # leave it the time a real-time thread would have.
  for setting in clock.max-quantum clock.force-quantum; do
    "${clean_environment[@]}" PIPEWIRE_RUNTIME_DIR="$dir" pw-metadata -n settings 0 "$setting" 8192 >/dev/null
  done
fi
if [ "${MARVENDI_SOUND_LISTENER:-1}" != 0 ]; then
  setpriv --pdeathsig KILL parec --server="unix:$socket" --device="$sink.monitor" \
    --latency-msec="${MARVENDI_SOUND_LISTENER_MS:-10}" --raw \
    >/dev/null 2>&1 &
  listener=$!
fi
# The daemon's end is this script's end; the listener goes with it.
status=0
wait "$daemon" || status=$?
kill -TERM $listener "${helpers[@]}" 2>/dev/null || true
exit "$status"
