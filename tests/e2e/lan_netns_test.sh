#!/usr/bin/env bash
# End-to-end LAN match between two network namespaces made by this script and joined by a veth
# pair: the host's namespace holds 10.213.77.1/30, the guest's 10.213.77.2/30, nothing else is
# attached and there is no default route, so nothing either process sends can leave the pair.
# Unprivileged ICMP echoes are enabled inside the two namespaces only. Both processes run with the
# default ports and without --lan-address: each finds its own address through the real interface
# list. The destination allow-list names only loopback and the test subnet (the host's room sweep
# of its /24 is refused past the /30, and the check below sees nothing refused outside 10.213.77.x).
# Both namespaces (and with them the veth pair) are removed on exit. Cases:
#   rooms   the room is advertised, listed from 10.213.77.1 and joined, up to the battle scene with
#           the same settings line on both;
#   direct  the direct-address screen: the host shows "1", the guest types it; the echo is answered
#           ("Ping exitoso"), both test rounds pass and the clock measurement leads to the same
#           settings line on both;
#   down    a room match into the battle; after "GO!" the veth is set down, so no end of stream
#           reaches either side: both must report the loss by the battle's silence rule.
# Where namespaces cannot be made (no `ip`, no permission) the case is skipped (status 77).
#   lan_netns_test.sh <vantor binary> [case]
set -u
vantor="$1"
case_name="${2:-rooms}"
case "$case_name" in
  rooms | direct) seconds=90; extra=() ;;
  down) seconds=75; extra=(--lan-battles) ;;
  *) echo "lan_netns_test.sh: unknown case $case_name"; exit 2 ;;
esac

skip() {
  echo "SKIP (lan netns $case_name): $*"
  exit 77
}
command -v ip >/dev/null 2>&1 || skip "the ip command (iproute2) is not installed"

# Unique names per run, so that parallel runs never meet.
tag="$(printf '%x%04x' "$$" "$((RANDOM))")"
nsh="vantor-h-$tag"
nsg="vantor-g-$tag"
vh="vh$tag"
vg="vg$tag"
subnet=10.213.77.0/30
host_ip=10.213.77.1
guest_ip=10.213.77.2

work="$(mktemp -d "${TMPDIR:-/tmp}/vantor-lan-netns-XXXXXX")"
made=()
hp=""
gp=""
# shellcheck source=tests/e2e/timed_process.sh
. "$(dirname "$0")/timed_process.sh"
cleanup() {
  # shellcheck disable=SC2086
  stop_timed $hp $gp
  for ns in "${made[@]}"; do ip netns del "$ns" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$nsh" 2>/dev/null || skip "no network namespace can be made here (ip netns add failed)"
made+=("$nsh")
ip netns add "$nsg" 2>/dev/null || skip "no second network namespace can be made here"
made+=("$nsg")
# The pair is made inside the host's namespace with its peer in the guest's: it never exists in
# the machine's own namespace.
ip -n "$nsh" link add "$vh" type veth peer name "$vg" netns "$nsg" 2>/dev/null || skip "no veth pair can be made here"
ip -n "$nsh" addr add "$host_ip/30" dev "$vh" &&
  ip -n "$nsg" addr add "$guest_ip/30" dev "$vg" &&
  ip -n "$nsh" link set lo up && ip -n "$nsg" link set lo up &&
  ip -n "$nsh" link set "$vh" up && ip -n "$nsg" link set "$vg" up || skip "the namespaces could not be set up"
for ns in "$nsh" "$nsg"; do
  ip netns exec "$ns" sh -c 'echo "0 2147483647" > /proc/sys/net/ipv4/ping_group_range' ||
    skip "unprivileged ICMP cannot be enabled inside the namespace"
done

fail() {
  echo "FAIL (lan netns $case_name): $*"
  for side in h g; do
    echo "--- $side: standard output ---"
    cat "$work/$side.out"
    echo "--- $side: log ---"
    tail -n 40 "$work/$side.log"
  done
  exit 1
}

allow="127.0.0.0/8,$subnet"
mode=()
[ "$case_name" = direct ] && mode=(--lan-direct 1)
mkdir -p "$work/h" "$work/g"
# Every process ends by itself well before the test's own time-out, so the waits below are bounded
# and this script always lives to remove what it made.
bound=$((seconds + 20))
ip netns exec "$nsh" timeout -k 5 "$bound" env VANTOR_NET_ALLOW="$allow" "$vantor" --headless --seconds "$seconds" --seed 3 \
  --data-dir "$work/h" "${extra[@]}" "${mode[@]}" --lan-bot host --lan-room "netns room" --lan-password 7 \
  --lan-character Sora >"$work/h.out" 2>"$work/h.log" &
hp=$!
sleep 1
ip netns exec "$nsg" timeout -k 5 "$bound" env VANTOR_NET_ALLOW="$allow" "$vantor" --headless --seconds "$seconds" --seed 4 \
  --data-dir "$work/g" "${extra[@]}" "${mode[@]}" --lan-bot guest --lan-room "netns room" --lan-password 7 \
  --lan-character Amon >"$work/g.out" 2>"$work/g.log" &
gp=$!

now() { date +%s.%N; }
# Waits until side $1 prints a line matching $2 (at most $3 seconds); prints the time.
waits_for() {
  local file="$work/$1.out" pid until_t
  [ "$1" = h ] && pid=$hp || pid=$gp
  until_t=$(awk -v n="$(now)" -v s="$3" 'BEGIN { printf "%.3f", n + s }')
  while ! grep -qE "$2" "$file"; do
    awk -v n="$(now)" -v u="$until_t" 'BEGIN { exit !(n > u) }' && return 1
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  now
}
has() { grep -qxF "$2" "$work/$1.out" || fail "$1 did not print: $2"; }
# Nothing was ever sent or connected outside the test's /24 (the sweep's refusals stay inside it).
contained() {
  local side
  for side in h g; do
    if grep -F "refused: outside VANTOR_NET_ALLOW" "$work/$side.log" | grep -vqE ' to 10\.213\.77\.[0-9]+:'; then
      fail "$side tried a destination outside 10.213.77.x: $(grep -F 'refused: outside' "$work/$side.log" | grep -vE ' to 10\.213\.77\.' | head -n 2)"
    fi
  done
}

if [ "$case_name" = down ]; then
  waits_for h '^lan: GO! at host time' 60 >/dev/null || fail "the host printed no GO!"
  waits_for g '^lan: GO! at host time' 10 >/dev/null || fail "the guest printed no GO!"
  sleep 0.5
  ip -n "$nsh" link set "$vh" down || fail "the veth could not be set down"
  cut=$(now)
  lost_h=$(waits_for h '^lan: connection lost$' 12) || fail "the host did not report the lost link"
  lost_g=$(waits_for g '^lan: connection lost$' 12) || fail "the guest did not report the lost link"
  for side in h g; do
    grep -qF "LAN battle: connection lost (nothing heard for" "$work/$side.log" ||
      fail "$side did not declare the loss by silence: $(grep -F 'connection lost' "$work/$side.log" | head -n 2)"
  done
  for t in "$lost_h" "$lost_g"; do
    awk -v a="$cut" -v b="$t" 'BEGIN { d = b - a; exit !(d >= 4.0 && d <= 7.0) }' ||
      fail "a loss was reported $(awk -v a="$cut" -v b="$t" 'BEGIN { print b - a }') s after the link went down (silence rule: 5 s)"
  done
  waits_for h '^lan: still running 2$' 30 >/dev/null || fail "the host's frames stopped after the lost link"
  waits_for g '^lan: still running 2$' 30 >/dev/null || fail "the guest's frames stopped after the lost link"
  has h "lan: back at the start menu"
  has g "lan: back at the start menu"
  contained
  echo "PASS (lan netns down: loss reported by silence $(awk -v a="$cut" -v b="$lost_h" 'BEGIN { printf "%.2f", b - a }') s (host) and $(awk -v a="$cut" -v b="$lost_g" 'BEGIN { printf "%.2f", b - a }') s (guest) after the veth went down)"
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

if [ "$case_name" = rooms ]; then
  has h "lan: room \"netns room\" advertised from $host_ip"
  has g "lan: room \"netns room\" listed from $host_ip, locked"
  has h "lan: guest admitted from $guest_ip"
  has g "lan: admitted by $host_ip"
else
  has h "lan: direct: host number 1"
  has h "lan: direct: Host Ping exitoso, tcp yes, udp yes, clock measurement asked from $guest_ip"
  has g "lan: direct: Guest Ping exitoso, tcp yes, udp yes, clock measurement started from $host_ip"
fi
grep -qE '^lan: clock offset -?[0-9.]+ s received$' "$work/h.out" || fail "the host printed no clock offset"
grep -qE '^lan: clock offset -?[0-9.]+ s from 20 samples$' "$work/g.out" || fail "the guest printed no clock offset"
hline=$(grep -E '^lan: battle 1 ' "$work/h.out")
gline=$(grep -E '^lan: battle 1 ' "$work/g.out")
echo "$hline" | grep -qE '^lan: battle 1 host Sora guest Amon stage [0-6] speed [0-2] timer [0-9]+$' ||
  fail "the host's battle settings line is wrong: $hline"
[ "$hline" = "$gline" ] || fail "battle settings differ: host '$hline' guest '$gline'"
for side in h g; do
  grep -qF "Scene 5 (battle) active" "$work/$side.log" || fail "$side did not reach the battle scene"
done
contained
echo "PASS (lan netns $case_name: $hline)"
