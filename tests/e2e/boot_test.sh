#!/usr/bin/env bash
# End-to-end start-up: runs the built `vantor` headless for 5 s of game time with a fresh data
# folder and checks from its log that it loaded or created the player record and reached the
# start menu.
#   boot_test.sh <vantor binary> <case: empty | record | unreadable | scene>
set -u
vantor="$1"
case_name="$2"
here="$(cd "$(dirname "$0")" && pwd)"
data="$(mktemp -d "${TMPDIR:-/tmp}/vantor-e2e-XXXXXX")"
trap 'rm -rf "$data"' EXIT

fail() {
  echo "FAIL ($case_name): $*"
  echo "--- log ---"
  cat "$data/log.txt"
  exit 1
}
expect() { grep -qF -- "$1" "$data/log.txt" || fail "missing log line: $1"; }
expect_not() { if grep -qF -- "$1" "$data/log.txt"; then fail "unexpected log line: $1"; fi; }

args=(--headless --seconds 5 --data-dir "$data")
case "$case_name" in
  empty) ;;
  record) cp "$here/records/kiro.save" "$data/player.save" ;;
  unreadable) printf 'not a player record' > "$data/player.save" ;;
  scene) args+=(--scene 4) ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac

"$vantor" "${args[@]}" > "$data/log.txt" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

case "$case_name" in
  empty)
    expect "No player record at $data/player.save: starting with a new record"
    expect "Scene 1 (startmenu) active"
    [ ! -e "$data/player.save" ] || fail "a record file was written without a save"
    ;;
  record)
    expect "Player record loaded from $data/player.save (user Kiro)"
    expect "Scene 1 (startmenu) active"
    cmp -s "$here/records/kiro.save" "$data/player.save" || fail "the record file changed"
    ;;
  unreadable)
    expect "Unreadable player record kept aside as $data/player.save.unreadable-1; starting with a new record"
    expect "Scene 1 (startmenu) active"
    [ "$(cat "$data/player.save.unreadable-1")" = "not a player record" ] || fail "the unreadable file was not kept"
    ;;
  scene)
    # A scene opened from the command line stays: start-up does not move on from it.
    expect "Scene 4 (selection) active"
    expect_not "Scene 5 ("
    expect_not "Scene 1 ("
    ;;
esac
echo "PASS ($case_name)"
