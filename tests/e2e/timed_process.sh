# Sourced by the e2e scripts whose processes run under `timeout -k`, which leads a process group
# of its own: a kill of the group also reaches a child that ignored the first signal.
# stop_timed PID...: asks each to end, gives a short grace, then kills each group and reaps it.
stop_timed() {
  local p
  [ "$#" -gt 0 ] || return 0
  for p in "$@"; do kill "$p" 2>/dev/null; done
  sleep 1
  for p in "$@"; do
    kill -9 -- "-$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
}
