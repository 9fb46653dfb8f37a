# Sourced by the cloud end-to-end scripts: start_cloud_server SERVER STORE LOG [OPTIONS...] starts
# `vantor-server` on an ephemeral loopback port over the store folder, sets `server_pid` and
# `port`, and exports where the game_tests steps find the server and its store. The caller's
# `fail` reports a server that never says where it listens.
start_cloud_server() {
  local binary="$1" store="$2" log="$3"
  shift 3
  "$binary" --host 127.0.0.1 --port 0 --data-dir "$store" "$@" > "$log" 2>&1 &
  server_pid=$!
  port=""
  for _ in $(seq 1 500); do
    port=$(grep -oE 'listening on 127\.0\.0\.1:[0-9]+' "$log" | head -n 1 | sed 's/.*://')
    [ -n "$port" ] && break
    sleep 0.02
  done
  [ -n "$port" ] || fail "the server did not say where it listens"
  export VANTOR_CLOUD_E2E_SERVER="127.0.0.1:$port"
  export VANTOR_CLOUD_E2E_STORE="$store"
}
