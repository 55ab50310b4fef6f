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
exit "$failed"
