# Sourced by the demos and bench/command: the configurator stand-in on a free loopback port for the length of the script.
#   start_configurator <configurator program> <log file> [configurator options...]
# sets CONFIGURATOR_BASE (its address, ".../vexor") and CONFIGURATOR_TOKEN (its control token), or ends the
# script with the configurator's own output when it does not start. stop_configurator ends it (the scripts
# call it from their exit trap).
CONFIGURATOR_PID=""
CONFIGURATOR_BASE=""
CONFIGURATOR_TOKEN=""

start_configurator() {
  local program=$1 log=$2
  shift 2
  "$program" --port 0 --quiet "$@" > "$log" 2>&1 &
  CONFIGURATOR_PID=$!
  for _ in $(seq 1 300); do  # up to 30 s: a large product database takes a while to make
    CONFIGURATOR_BASE=$(sed -n 's/^configurator: listening on \(http[^ ]*\).*/\1/p' "$log")
    CONFIGURATOR_TOKEN=$(sed -n 's/^configurator: control token \([0-9a-f]*\).*/\1/p' "$log")
    [ -n "$CONFIGURATOR_BASE" ] && [ -n "$CONFIGURATOR_TOKEN" ] && return 0
    kill -0 "$CONFIGURATOR_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "the configurator did not start"
  cat "$log"
  exit 1
}

stop_configurator() {
  [ -n "$CONFIGURATOR_PID" ] && kill "$CONFIGURATOR_PID" 2>/dev/null && wait "$CONFIGURATOR_PID" 2>/dev/null
  CONFIGURATOR_PID=""
}
