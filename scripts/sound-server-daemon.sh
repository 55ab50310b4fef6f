#!/usr/bin/env bash
# The private sound server of the suite and of the recitation benchmark, as
# scripts/sound-server.sh and tests/support/PrivateSoundServer start it: one
# PulseAudio daemon whose only output, and so its default, is the null sink
# "marvendi_null", listening on the socket FOLDER/native. It runs in the
# foreground and logs to standard error.
#
#   sound-server-daemon.sh FOLDER
#
# - Everything of it stays in FOLDER: no user's session, no system
#   instance, no autospawn, no exit when idle. As root the daemon warns but
#   runs as a per-user instance (--system=no).
# - Shared memory is off: PulseAudio 16 aborts (memblock.c assertions,
#   after "Cannot send block reference with non-registered memfd ID") when a
#   monitor is recorded while players hand it their blocks through memfd,
#   and every test after the crash would meet no server. Samples go over the
#   socket instead, which costs nothing that matters at these rates.
# - It ends with the process that started it, however that one ends (a test
#   killed, a crash): the kernel sends it SIGKILL when its parent is gone.
set -euo pipefail
dir="${1:?usage: sound-server-daemon.sh FOLDER}"
exec env -u PULSE_SERVER -u DBUS_SESSION_BUS_ADDRESS \
  XDG_RUNTIME_DIR="$dir" PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
  PULSE_CONFIG_PATH="$dir/config" HOME="$dir" \
  setpriv --pdeathsig KILL \
  pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit \
  --use-pid-file=no --log-target=stderr --disable-shm=yes \
  "--load=module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
  "--load=module-null-sink sink_name=marvendi_null"
