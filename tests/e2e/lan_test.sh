#!/usr/bin/env bash
# End-to-end LAN match up to the battle scene: two `vantor` processes, a host and a guest, each
# played by the LAN bot (--lan-bot) through the menus, inside a network namespace made by this
# script, where only loopback exists. The host owns 127.0.0.1 and the guest 127.0.0.2 (both on the
# default ports); the destination allow-list is set as well. Checks: the room advertised and
# listed (locked), a wrong password refused and the right one admitted, the same clock offset on
# both sides and within 0.05 s of the true difference of the two processes' clock origins, the
# same battle settings line on both (the host picked the random stage), and both logs reaching
# the battle scene.
#   lan_test.sh <vantor binary>
set -u
vantor="$1"

# Into a namespace of its own, once: nothing the processes send can leave the machine's loopback.
if [ -z "${VANTOR_LAN_NS:-}" ]; then
  if ! unshare --net true 2>/dev/null; then
    echo "SKIP (lan): no network namespace can be made here"
    exit 77
  fi
  exec env VANTOR_LAN_NS=1 unshare --net bash -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "$@"
fi
export VANTOR_NET_ALLOW=127.0.0.0/8

work="$(mktemp -d "${TMPDIR:-/tmp}/vantor-lan-XXXXXX")"
hp=""
gp=""
cleanup() {
  [ -n "$hp" ] && kill "$hp" 2>/dev/null
  [ -n "$gp" ] && kill "$gp" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/h" "$work/g"

fail() {
  echo "FAIL (lan): $*"
  for side in h g; do
    echo "--- $side: standard output ---"
    cat "$work/$side.out"
    echo "--- $side: log ---"
    tail -n 40 "$work/$side.log"
  done
  exit 1
}

room="e2e room"
"$vantor" --headless --seconds 90 --seed 3 --data-dir "$work/h" --lan-address 127.0.0.1 \
  --lan-bot host --lan-room "$room" --lan-password 42 --lan-character Sora >"$work/h.out" 2>"$work/h.log" &
hp=$!
sleep 1
"$vantor" --headless --seconds 90 --seed 4 --data-dir "$work/g" --lan-address 127.0.0.2 \
  --lan-bot guest --lan-room "$room" --lan-password 42 --lan-character Amon >"$work/g.out" 2>"$work/g.log" &
gp=$!
wait "$hp"
hs=$?
hp=""
wait "$gp"
gs=$?
gp=""
[ "$hs" -eq 0 ] || fail "host exit status $hs"
[ "$gs" -eq 0 ] || fail "guest exit status $gs"

has() { grep -qxF "$2" "$work/$1.out" || fail "$1 did not print: $2"; }
has h "lan: room \"$room\" advertised from 127.0.0.1"
has g "lan: room \"$room\" listed from 127.0.0.1, locked"
has g "lan: password \"42-\" refused"
has h "lan: guest admitted from 127.0.0.2"
has g "lan: admitted by 127.0.0.1"

# Clocks: the guest's average reaches the host unchanged, and it is the difference of the two
# processes' steady-clock origins (guest minus host) within 0.05 s.
hoff=$(sed -n 's/^lan: clock offset \(-\{0,1\}[0-9.]*\) s received$/\1/p' "$work/h.out")
goff=$(sed -n 's/^lan: clock offset \(-\{0,1\}[0-9.]*\) s from 20 samples$/\1/p' "$work/g.out")
[ -n "$hoff" ] || fail "the host printed no clock offset"
[ -n "$goff" ] || fail "the guest printed no clock offset from 20 samples"
[ "$hoff" = "$goff" ] || fail "clock offsets differ: host $hoff guest $goff"
horigin=$(sed -n 's/^lan: clock origin \([0-9]*\)$/\1/p' "$work/h.out")
gorigin=$(sed -n 's/^lan: clock origin \([0-9]*\)$/\1/p' "$work/g.out")
[ -n "$horigin" ] && [ -n "$gorigin" ] || fail "a clock origin is missing"
awk -v o="$goff" -v h="$horigin" -v g="$gorigin" 'BEGIN {
  truth = (g - h) / 1e9; d = o - truth; if (d < 0) d = -d; exit !(d <= 0.05) }' ||
  fail "clock offset $goff s is not within 0.05 s of the origins' difference"

hline=$(grep -E '^lan: battle 1 ' "$work/h.out")
gline=$(grep -E '^lan: battle 1 ' "$work/g.out")
echo "$hline" | grep -qE '^lan: battle 1 host Sora guest Amon stage [0-6] speed [0-2] timer [0-9]+$' ||
  fail "the host's battle settings line is wrong: $hline"
[ "$hline" = "$gline" ] || fail "battle settings differ: host '$hline' guest '$gline'"
for side in h g; do
  grep -qF "Scene 5 (battle) active" "$work/$side.log" || fail "$side did not reach the battle scene"
  if grep -qF "net: refused destination" "$work/$side.log"; then fail "$side sent outside the allow-list"; fi
done
echo "PASS (lan: offset $goff s, $hline)"
