#!/usr/bin/env bash
# Accounts end to end: `vantor-server` on an ephemeral loopback port holds the cloud; the players'
# turns on the account scene run as steps of game_tests (one data folder per device, kept between
# steps), and `vantor` itself runs for the automatic sign-in and for the one-device rule.
#   cloud_accounts_test.sh <vantor-server> <vantor> <game_tests>
set -u
server="$1"
vantor="$2"
game_tests="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/vantor-cloud-e2e-XXXXXX")"
store="$work/store"
mkdir -p "$store" "$work/A" "$work/B" "$work/C"
server_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL (cloud accounts): $*"
  echo "--- server ---"
  tail -n 30 "$work/server.log"
  for f in "$work"/*.out; do
    [ -e "$f" ] || continue
    echo "--- $(basename "$f") ---"
    tail -n 30 "$f"
  done
  exit 1
}

# shellcheck source=tests/e2e/cloud_server.sh
. "$(dirname "$0")/cloud_server.sh"
start_cloud_server "$server" "$store" "$work/server.log"
game=(--headless --realtime --server "127.0.0.1:$port" --server-ca "$store/server-cert.pem")

# One player's turn: the game_tests case $2 on data folder $1.
step() {
  VANTOR_CLOUD_E2E_DATA="$work/$1" "$game_tests" --gtest_filter="CloudAccountsE2E.$2" > "$work/$2.out" 2>&1 ||
    fail "step $2 on $1"
  grep -q '\[  PASSED  \] 1 test' "$work/$2.out" || fail "step $2 on $1 did not run"
}
console() { "$server" cloud --data-dir "$store" "$@"; }
outbox="$store/cloud/outbox"

step A Register
[ "$(grep -l 'kira@example.test' "$outbox"/*verify* 2> /dev/null | wc -l)" -eq 1 ] || fail "not one verification mail for kira"
step A SignInBeforeVerifying
link=$(grep -ho 'vantor-cloud://verify?token=[0-9a-f]*' $(grep -l 'kira@example.test' "$outbox"/*verify*) | tail -n 1)
console open-link "$link" > /dev/null || fail "open-link refused the verification link"
step A FirstSignInCreatesTheRecordAndClaimsTheName
uid=$(cat "$work/A/uid")
[ "$(console get "users/$uid/username")" = '"KIRAZZ99"' ] || fail "the claimed name is not in the record"
[ "$(console get usernames/KIRAZZ99)" = "\"$uid\"" ] || fail "the name does not map to its owner"
step B ASecondAccountIsRefusedTheSameName

# A restart on A signs in by itself within 5 s.
"$vantor" "${game[@]}" --seconds 5 --data-dir "$work/A" > "$work/restart.out" 2>&1 || fail "the restart run failed"
grep -q 'Notice (info): Welcome KIRAZZ99' "$work/restart.out" || fail "no automatic sign-in within 5 s"
if grep -rqF "kira's long secret" "$work/A" "$store"; then fail "the password was kept somewhere"; fi

# A sign-in's record load: adopted from the cloud, or kept because this device's play time is ahead.
loaded='Notice \(info\): Welcome KIRAZZ99|LOAD FAIL - device has newer data'

# A CPU battle on A (signed in by itself 3 s after start) pays crystals; the run ends once the
# reward's cloud save has been answered, and the record file and the cloud record then agree.
"$vantor" --headless --server "127.0.0.1:$port" --server-ca "$store/server-cert.pem" --scene 5 --seed 4 \
  --cpu-vs-cpu --data-dir "$work/A" > "$work/battle.out" 2>&1 || fail "the CPU battle failed"
grep -qE "$loaded" "$work/battle.out" || fail "the battle ran signed out"
grep -qE '^cpu-vs-cpu: reward [0-9]+ crystals' "$work/battle.out" || fail "the battle paid no reward"
step A TheBattlesCrystalsAreInTheCloudRecord

# While A plays, a third data folder is refused; once A has quit and its stamp is 61 s old, admitted.
"$vantor" "${game[@]}" --seconds 60 --data-dir "$work/A" > "$work/online.out" 2>&1 &
game_pid=$!
for _ in $(seq 1 200); do
  grep -qE "$loaded" "$work/online.out" && break
  sleep 0.05
done
grep -qE "$loaded" "$work/online.out" || fail "A did not sign in by itself"
sleep 0.5
step C SignInElsewhereIsRefused
kill "$game_pid"
wait "$game_pid" 2> /dev/null
game_pid=""
stamp=$((621355968000000000 + $(date +%s%N) / 100 - 610000000))
console set "users/$uid/lastSessionDate" "$stamp" > /dev/null || fail "the stamp could not be backdated"
step C SignInElsewhereIsAdmittedOnceTheOtherIsOffline

# Friends (C's stamp aged first, so A may sign in): B claims REN; A finds "ren" and sends a
# request, its row pending; B accepts on the requests tab and sees where A was, and A where B
# was; once B's heartbeat is a minute old A sees B offline and deletes B, both entries go, and A
# can send a request again.
stamp=$((621355968000000000 + $(date +%s%N) / 100 - 610000000))
console set "users/$uid/lastSessionDate" "$stamp" > /dev/null || fail "the stamp could not be backdated"
step B TheSecondAccountClaimsItsOwnName
ren=$(cat "$work/B/uid")
step A ASearchesBAndSendsARequest
console get "qvFriends/$ren/friends/$uid" | grep -q '"accepted":false' || fail "B holds no pending request from A"
step B BAcceptsOnTheRequestsTab
console get "qvFriends/$ren/friends/$uid" | grep -q '"accepted":true' || fail "B's entry about A is not accepted"
step A ASeesWhereBWas
stamp=$((621355968000000000 + $(date +%s%N) / 100 - 610000000))
console set "users/$ren/lastSessionDate" "$stamp" > /dev/null || fail "B's stamp could not be backdated"
step A ASeesBOfflineAndDeletesB
[ "$(console get "qvFriends/$uid/friends/$ren")" = null ] || fail "A's entry about B is still there"
[ "$(console get "qvFriends/$ren/friends/$uid")" = null ] || fail "B's entry about A is still there"
# They can become friends again.
step A ASearchesBAndSendsARequest
console get "qvFriends/$ren/friends/$uid" | grep -q '"accepted":false' || fail "the second request did not reach B"

# Signing out on A forgets the token and revokes it (A's stamp aged first, as if long gone).
stamp=$((621355968000000000 + $(date +%s%N) / 100 - 610000000))
console set "users/$uid/lastSessionDate" "$stamp" > /dev/null || fail "the stamp could not be backdated"
step A SignOutForgetsAndRevokesTheToken
[ ! -e "$work/A/signin.token" ] || fail "the token file is still there"
echo "PASS (cloud accounts)"
