#!/usr/bin/env bash
# End-to-end LAN match: two `vantor` processes, a host and a guest, each played by the LAN bot
# (--lan-bot) through the menus, inside a network namespace made by this script, where only
# loopback exists. The host owns 127.0.0.1 and the guest 127.0.0.2 (both on the default ports);
# the destination allow-list is set as well. Every case checks: the room advertised and listed
# (locked), a wrong password refused and the right one admitted, the same clock offset on both
# sides and within 0.05 s of the true difference of the two processes' clock origins, the same
# battle settings line on both (the host picked the random stage), and both logs reaching the
# battle scene. Cases:
#   menu    up to the battle scene;
#   battle  two whole battles (--lan-battles): "GO!" within 0.1 s of host time on both; the first
#           ends on three falls with the same points and end lines on both, the guest's positions
#           within 0.6 of the host's, as many animations played as sent and as many attacks copied
#           as created, and at least one hit with the same ordered hit points on both (no attack or
#           effect missing on the guest, no name without a message value); play again; the
#           second shows the guest's block (shield lines) and ends by the clock, alike on both;
#           it prints (does not judge) the guest's input-to-movement times over loopback, from an
#           input datagram sent to the positions datagram that shows the host moved the guest
#           (goal: one 0.05 s send period plus one 1/60 s frame);
#   vanish  the guest is killed after "GO!": the host reports the lost link within 6 s, goes back
#           to the start menu and keeps running to the end of its run;
#   stall   the guest is stopped (SIGSTOP) after "GO!": the host declares it lost by silence
#           within 6 s and its frames keep coming;
#   direct  no room: the direct-address screen (the host shows "1", the guest types it). This
#           namespace does not permit unprivileged ICMP, so the echo is logged once as not
#           available and the TCP and UDP test rounds prove the path; then the same clock and
#           settings checks as menu.
#   lan_test.sh <vantor binary> [case]
set -u
vantor="$1"
case_name="${2:-menu}"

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
# Each process runs under `timeout`, which leads a process group of its own: signals meant for a
# side go to its group.
# shellcheck source=tests/e2e/timed_process.sh
. "$(dirname "$0")/timed_process.sh"
cleanup() {
  # shellcheck disable=SC2086
  stop_timed $hp $gp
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
case "$case_name" in
  menu) seconds=90; extra=() ;;
  battle) seconds=200; extra=(--lan-battles) ;;
  vanish | stall) seconds=75; extra=(--lan-battles) ;;
  direct) seconds=90; extra=(--lan-direct 1) ;;
  *) echo "lan_test.sh: unknown case $case_name"; exit 2 ;;
esac
# Every process ends by itself well before the test's own time-out, so the waits below are bounded.
bound=$((seconds + 20))
timeout -k 5 "$bound" "$vantor" --headless --seconds "$seconds" --seed 3 --data-dir "$work/h" --lan-address 127.0.0.1 "${extra[@]}" \
  --lan-bot host --lan-room "$room" --lan-password 42 --lan-character Sora >"$work/h.out" 2>"$work/h.log" &
hp=$!
sleep 1
timeout -k 5 "$bound" "$vantor" --headless --seconds "$seconds" --seed 4 --data-dir "$work/g" --lan-address 127.0.0.2 "${extra[@]}" \
  --lan-bot guest --lan-room "$room" --lan-password 42 --lan-character Amon >"$work/g.out" 2>"$work/g.log" &
gp=$!

now() { date +%s.%N; }
# Waits until the host prints a line matching the pattern (at most $2 seconds); prints the time.
host_waits_for() {
  local until_t
  until_t=$(awk -v n="$(now)" -v s="$2" 'BEGIN { printf "%.3f", n + s }')
  while ! grep -qE "$1" "$work/h.out"; do
    awk -v n="$(now)" -v u="$until_t" 'BEGIN { exit !(n > u) }' && return 1
    kill -0 "$hp" 2>/dev/null || return 1
    sleep 0.1
  done
  now
}

if [ "$case_name" = vanish ] || [ "$case_name" = stall ]; then
  host_waits_for '^lan: GO! at host time' 60 >/dev/null || fail "the host printed no GO!"
  sleep 0.5
  if [ "$case_name" = vanish ]; then kill -9 -- "-$gp"; else kill -STOP -- "-$gp"; fi
  cut=$(now)
  lost=$(host_waits_for '^lan: connection lost$' 10) || fail "the host did not report the lost link"
  awk -v a="$cut" -v b="$lost" 'BEGIN { exit !(b - a <= 6.0) }' ||
    fail "the host took $(awk -v a="$cut" -v b="$lost" 'BEGIN { print b - a }') s to report the lost link"
  host_waits_for '^lan: still running 3$' 30 >/dev/null || fail "the host's frames stopped after the lost link"
  if [ "$case_name" = stall ]; then kill -CONT -- "-$gp" 2>/dev/null; fi
  kill -9 -- "-$gp" 2>/dev/null
  wait "$gp" 2>/dev/null
  gp=""
  wait "$hp"
  hs=$?
  hp=""
  [ "$hs" -eq 0 ] || fail "host exit status $hs"
  grep -qxF "lan: back at the start menu" "$work/h.out" || fail "the host did not return to the start menu"
  grep -qF "LAN battle: connection lost" "$work/h.log" || fail "the host's log has no lost link"
  if grep -qF "refused: outside VANTOR_NET_ALLOW" "$work/h.log"; then fail "the host sent outside the allow-list"; fi
  echo "PASS (lan $case_name: lost link reported $(awk -v a="$cut" -v b="$lost" 'BEGIN { printf "%.2f", b - a }') s after the guest $([ "$case_name" = vanish ] && echo died || echo stopped))"
  exit 0
fi

wait "$hp"
hs=$?
hp=""
wait "$gp"
gs=$?
gp=""
[ "$hs" -eq 0 ] || fail "host exit status $hs"
[ "$gs" -eq 0 ] || fail "guest exit status $gs"

has() { grep -qxF "$2" "$work/$1.out" || fail "$1 did not print: $2"; }
if [ "$case_name" = direct ]; then
  has h "lan: direct: host number 1"
  has h "lan: direct: Host Ping not available, tcp yes, udp yes, clock measurement asked from 127.0.0.2"
  has g "lan: direct: Guest Ping not available, tcp yes, udp yes, clock measurement started from 127.0.0.1"
  for side in h g; do
    [ "$(grep -cF "ICMP echo not permitted" "$work/$side.log")" -eq 1 ] || fail "$side did not log the refused echo once"
  done
else
  has h "lan: room \"$room\" advertised from 127.0.0.1"
  has g "lan: room \"$room\" listed from 127.0.0.1, locked"
  has g "lan: password \"42-\" refused"
  has h "lan: guest admitted from 127.0.0.2"
  has g "lan: admitted by 127.0.0.1"
fi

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
  if grep -qF "refused: outside VANTOR_NET_ALLOW" "$work/$side.log"; then fail "$side sent outside the allow-list"; fi
done
if [ "$case_name" = menu ] || [ "$case_name" = direct ]; then
  echo "PASS (lan $case_name: offset $goff s, $hline)"
  exit 0
fi

# Both phones print these lines alike, in the same order.
same() {
  local hl gl
  hl=$(grep -E "$1" "$work/h.out")
  gl=$(grep -E "$1" "$work/g.out")
  [ -n "$hl" ] || fail "the host printed no line like $1"
  [ "$hl" = "$gl" ] || fail "the lines like $1 differ: host '$hl' guest '$gl'"
}
gos_h=$(sed -n 's/^lan: GO! at host time \([0-9.]*\)$/\1/p' "$work/h.out")
gos_g=$(sed -n 's/^lan: GO! at host time \([0-9.]*\)$/\1/p' "$work/g.out")
[ "$(echo "$gos_h" | wc -l)" -eq 2 ] && [ "$(echo "$gos_g" | wc -l)" -eq 2 ] || fail "not two GO! lines on each side"
paste <(echo "$gos_h") <(echo "$gos_g") | awk '{ d = $1 - $2; if (d < 0) d = -d; if (d > 0.1) exit 1 }' ||
  fail "GO! more than 0.1 s apart in host time: host $gos_h guest $gos_g"
same '^lan: points '
same '^lan: end battle '
same '^lan: shield '
grep -qxE 'lan: end battle 1 winner fighter 0 points 3:0' "$work/h.out" || fail "battle 1 did not end on the guest's three falls"
grep -qxF 'lan: points 3:0' "$work/h.out" || fail "no 3:0"
grep -qxF 'lan: shield up fighter 1' "$work/h.out" || fail "the guest's block raised no shield"
for side in h g; do
  grep -qxF "lan: time out" "$work/$side.out" || fail "$side: battle 2 did not end by the clock"
  [ "$(grep -cxF 'lan: play again' "$work/$side.out")" -eq 1 ] || fail "$side did not play again once"
  [ "$(grep -cF 'tasks initialised' "$work/$side.log")" -eq 2 ] || fail "$side did not start the battle tasks twice"
done
grep -qE '^lan: end battle 2 ' "$work/h.out" || fail "no end of battle 2"
# The guest's fighters stand where the host has them (the replay's 0.5 dead zone and rounding).
paste <(sed -n 's/^lan: positions //p' "$work/h.out" | tr -d 'hostgue()' | tr ',' ' ') \
      <(sed -n 's/^lan: positions //p' "$work/g.out" | tr -d 'hostgue()' | tr ',' ' ') |
  awk '{ n = NF / 2; if (n != 6) exit 1; for (i = 1; i <= n; i++) { d = $i - $(i + n); if (d < 0) d = -d; if (d > 0.6) exit 1 } }' ||
  fail "positions differ by more than 0.6: $(grep '^lan: positions' "$work/h.out" "$work/g.out")"
[ "$(grep -c '^lan: positions' "$work/h.out")" -eq 2 ] || fail "the host printed no positions per battle"
paste <(sed -n 's/^lan: animations sent //p' "$work/h.out") <(sed -n 's/^lan: animations played //p' "$work/g.out") |
  awk 'NF != 2 || $1 != $2 || $1 < 1 { exit 1 }' ||
  fail "animations sent and played differ: $(grep '^lan: animations' "$work/h.out" "$work/g.out")"
[ "$(grep -c '^lan: animations sent' "$work/h.out")" -eq 2 ] || fail "the host printed no animation count per battle"
paste <(sed -n 's/^lan: attacks created //p' "$work/h.out") <(sed -n 's/^lan: attacks copied //p' "$work/g.out") |
  awk 'NF != 2 || $1 != $2 { exit 1 }' ||
  fail "attacks created and copied differ: $(grep '^lan: attacks' "$work/h.out" "$work/g.out")"
[ "$(sed -n 's/^lan: attacks created //p' "$work/h.out" | head -n 1)" -ge 1 ] || fail "the host created no attack in battle 1"
same '^lan: hit points'
sed -n 's/^lan: hit points//p' "$work/h.out" | head -n 1 | tr ' ' '\n' | grep -vqE '^$|:20\.00$' ||
  fail "no hit in battle 1: $(grep '^lan: hit points' "$work/h.out")"
for side in h g; do
  if grep -qE 'prefab not found|Error converting' "$work/$side.log"; then fail "$side: $(grep -E 'prefab not found|Error converting' "$work/$side.log" | head -n 3)"; fi
done
latency=$(sed -n 's/^lan: input to movement \([0-9.]*\) s$/\1/p' "$work/g.out")
[ -n "$latency" ] || fail "the guest measured no input-to-movement time"
echo "lan battle: input to movement over loopback (s): $(echo $latency); max $(echo "$latency" | sort -g | tail -n 1); goal 0.0667 (0.05 + one frame)"
echo "PASS (lan battle: $(grep '^lan: end battle' "$work/h.out" | tr '\n' ';') GO! host $(echo $gos_h) guest $(echo $gos_g); input to movement $(echo $latency) s; $(grep '^lan: hit points' "$work/h.out" | head -n 1))"
