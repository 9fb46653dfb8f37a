#!/usr/bin/env bash
# Friend battles end to end: `vantor-server` on an ephemeral loopback port holds the cloud and the
# rooms; each player's part runs as a step of game_tests in a data folder of its own, and the parts
# of one scenario run at once, meeting through marker files.
#   friend_battle_test.sh <vantor-server> <game_tests> SCENARIO
#  decline: A (KIRAZZ99) invites B (REN) from the friends screen; B's popup shows A's name and B
#           declines: A shows "Guest has declined" and is back on the friends screen 1.7 s later, B
#           is still there, and both invitation nodes are gone.
#  timeout: B ignores the invitation: A's countdown says "Time!", A shows "Guest has not
#           responded" and returns to the friends screen, both nodes go; B's popup closes itself
#           50 s after opening.
#  accept:  B accepts and waits; A connects, sees the region menu and creates the room; B gets the
#           code and joins 0.5 s after connecting; both are on selection in one room, A as player 1
#           and B as player 2. Meanwhile C (CAT), B's friend too, is refused with "Your friend is
#           being invited by another player".
set -u
server="$1"
game_tests="$2"
scenario="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/vantor-friend-battle-XXXXXX")"
store="$work/store"
sync="$work/sync"
mkdir -p "$store" "$sync" "$work/kira" "$work/ren" "$work/cat"
server_pid=""
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null; done
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null
  wait 2> /dev/null
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL (friend battle $scenario): $*"
  echo "--- server ---"
  tail -n 30 "$work/server.log"
  for f in "$work"/*.out; do
    [ -e "$f" ] || continue
    echo "--- $(basename "$f") ---"
    grep -E 'Failure|Expected|Which is|Value of|Actual|FAILED|Friend battle|Invitation|nvitation|Notice|online' "$f" | tail -n 60
  done
  exit 1
}

# shellcheck source=tests/e2e/cloud_server.sh
. "$(dirname "$0")/cloud_server.sh"
start_cloud_server "$server" "$store" "$work/server.log" --regions eu,us
export VANTOR_FRIEND_E2E_SYNC="$sync"

# Player $1's part: the game_tests case $2 on the player's data folder. It replaces the shell it
# runs in, so a part started with `&` is game_tests itself and cleanup's kill reaches it; a part run
# in the foreground goes in a subshell of its own.
run() {
  VANTOR_CLOUD_E2E_DATA="$work/$1" VANTOR_FRIEND_E2E_WHO="$1" \
    exec "$game_tests" --gtest_filter="FriendBattleE2E.$2" > "$work/$1-$2.out" 2>&1
}
passed() { grep -q '\[  PASSED  \] 1 test' "$work/$1-$2.out"; }
console() { "$server" cloud --data-dir "$store" "$@"; }
friends() {  # $1's entry about $2 (named $3), accepted
  console set "qvFriends/$1/friends/$2" "{\"username\":\"$3\",\"friendID\":\"$2\",\"accepted\":true}" > /dev/null ||
    fail "the friendship $1 -> $2 could not be written"
}

players=(kira ren)
[ "$scenario" = accept ] && players+=(cat)
for p in "${players[@]}"; do
  (run "$p" Account) && passed "$p" Account || fail "the account of $p"
done
a=$(cat "$sync/uid-kira")
b=$(cat "$sync/uid-ren")
friends "$a" "$b" REN
friends "$b" "$a" KIRAZZ99
if [ "$scenario" = accept ]; then
  c=$(cat "$sync/uid-cat")
  friends "$b" "$c" CAT
  friends "$c" "$b" REN
fi

# The parts of the scenario, all at once.
case "$scenario" in
  decline) parts=("kira HostIsDeclined" "ren GuestDeclines") ;;
  timeout) parts=("kira HostGivesUp" "ren GuestIgnoresTheInvitation") ;;
  accept) parts=("kira HostMakesTheRoom" "ren GuestJoinsTheRoom" "cat ThirdFriendIsRefused") ;;
  *) fail "no scenario $scenario" ;;
esac
for part in "${parts[@]}"; do
  # shellcheck disable=SC2086
  run $part &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
pids=()
for part in "${parts[@]}"; do
  # shellcheck disable=SC2086
  passed $part || fail "the part $part"
done
[ "$status" -eq 0 ] || fail "a part failed"

if [ "$scenario" != accept ]; then
  [ "$(console get "qvFriends/$a/invitation")" = null ] || fail "A's invitation node is still there"
  [ "$(console get "qvFriends/$b/invitation")" = null ] || fail "B's invitation node is still there"
else
  [ "$(cat "$sync/host-room")" = "$(cat "$sync/guest-room")" ] || fail "the friends are in different rooms"
  console get "qvFriends/$b/invitation" | grep -q "\"onlineCode\":\"$(cat "$sync/host-room")-eu\"" ||
    fail "B's node does not hold the room's code"
fi
echo "PASS (friend battle $scenario)"
