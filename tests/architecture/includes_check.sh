#!/usr/bin/env bash
# Checks the include direction of the source tree given as $1 (a folder holding src/):
#   - src/engine includes only the engine (asio only in engine/net);
#   - src/desktop includes the engine and itself (and SDL);
#   - src/services includes the engine and itself (asio, OpenSSL, sqlite, sodium and opus allowed);
#   - the game folders include no desktop or app header, and no SDL, asio, OpenSSL, sqlite,
#     sodium or opus header;
#   - src/frontend/CloudRules.* (linked into vantor-server without the rest of the game) includes
#     only the engine, the services, core/GameMode.h and itself;
#   - src/app may include everything.
# Prints each offending line as "file:line: reason" and exits 1 when there is one.
set -uo pipefail
root=${1:?usage: includes_check.sh SOURCE_ROOT}
cd "$root" || exit 2
game='core|attacks|cpu|frontend|online|lan'
third_party='SDL|asio|openssl|sqlite|sodium|opus'
status=0

# Lines `file:line:#include ...` of the folder $1 whose target matches the extended pattern $2.
offending() {
  [ -d "src/$1" ] || return 0
  grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($2)" "src/$1"
}
report() {
  local reason=$1
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    echo "${line%%:#*}: $reason"
    status=1
  done
}

report "the engine includes a header above it" < <(offending engine "($game|services|desktop|app)/")
report "the engine includes a third-party header of another layer" < <(offending engine "(SDL|openssl|sqlite|sodium|opus)")
report "asio outside engine/net" < <(offending engine "asio" | grep -v '^src/engine/net/')
report "the desktop front end includes a game, service or app header" < <(offending desktop "($game|services|app)/")
report "the services include a game, desktop or app header" < <(offending services "($game|desktop|app)/")
report "the services include SDL" < <(offending services "SDL")
for folder in core attacks cpu frontend online lan; do
  report "game code includes a desktop or app header" < <(offending "$folder" "(desktop|app)/")
  report "game code includes a third-party platform header" < <(offending "$folder" "($third_party)")
done
rules_own='engine/|services/|core/GameMode\.h|frontend/CloudRules\.h'
for file in src/frontend/CloudRules.h src/frontend/CloudRules.cpp; do
  [ -f "$file" ] || continue
  report "the cloud rules include game code vantor-server does not link" < <(
    grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"" "$file" |
      grep -vE "^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*\"($rules_own)" | sed "s|^|$file:|")
done
exit $status
