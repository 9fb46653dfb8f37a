#!/usr/bin/env bash
# End-to-end online play on loopback: one `vantor-server --port 0` and two or more headless
# `vantor` clients, each played by its own scripted steps (--drive) through the menus.
#   online_test.sh <vantor> <vantor-server> quick|battle|code
#  quick: A quick-matches into an empty lobby (creating a room), B quick-matches into A's room;
#         both reach selection and press start (B first sets a 20 s battle), both load the battle,
#         each handles "StartBattle" once and sees both fighters, the two "GO!" server times are
#         within 150 ms, both hold B's room settings, the computer plays both fighters and at the
#         end both show the same points and the fighters within 0.5 of each other's places.
#  battle: the quick match's battle; each client's attacks (those aimed at its own fighter) are
#         copied on the other, the same ones, and each is removed on both.
#  code:  A creates a private room; B joins it by its four digits and both reach selection; C's
#         wrong code is refused; D's join of the full room (two players at most) is refused.
set -u
vantor="$1"
server="$2"
scenario="$3"
export VANTOR_NET_ALLOW=127.0.0.0/8

work="$(mktemp -d "${TMPDIR:-/tmp}/vantor-online-XXXXXX")"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL (online $scenario): $*"
  for f in "$work"/*.out "$work"/*.log; do
    [ -f "$f" ] || continue
    echo "--- $(basename "$f") ---"
    tail -n 40 "$f"
  done
  exit 1
}

# Waits until file $1 has a line matching $2 (extended regex), at most $3 seconds.
await() {
  local end=$((SECONDS + $3))
  until grep -qE "$2" "$1" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || fail "no line /$2/ in $(basename "$1") within $3 s"
    sleep 0.2
  done
}

mkdir -p "$work/server"
"$server" --port 0 --regions eu,us --max-room-players 2 --data-dir "$work/server" >"$work/server.out" 2>"$work/server.log" &
pids+=($!)
await "$work/server.out" "listening on" 20
port=$(sed -n 's/^vantor-server: listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$work/server.out")
ca=$(sed -n 's/^vantor-server: .*certificate \(.*\) (give it.*/\1/p' "$work/server.out")
[ -n "$port" ] && [ -n "$ca" ] || fail "the server printed no port or certificate"

# Starts client $1 with drive file $1.json.
client() {
  mkdir -p "$work/$1"
  "$vantor" --headless --seconds 150 --seed "$2" --data-dir "$work/$1" --server "127.0.0.1:$port" \
    --server-ca "$ca" --drive "$work/$1.json" $3 >"$work/$1.out" 2>"$work/$1.log" &
  pids+=($!)
  eval "pid_$1=$!"
}
# Waits for client $1 to end and checks its status.
finish() {
  local p
  p=$(eval echo "\$pid_$1")
  wait "$p"
  local s=$?
  [ "$s" -eq 0 ] || fail "client $1 exit status $s"
}
to_lobby='{ "scene": 1, "after": 1, "click": "StartMenu/Base/TwoPlayers" },
          { "after": 0.3, "click": "StartMenu/Multiplayer/Online" }'

# A quick-matches into an empty lobby, B into A's room; both play a 20 s battle with the computer
# on their fighters, and quit 3 s after its end.
quick_match() {
  cat >"$work/a.json" <<JSON
{ "steps": [ $to_lobby,
  { "scene": 2, "after": 1, "click": "Lobby/QuickPlay" },
  { "scene": 4, "after": 2, "click": "Selection/Start" },
  { "scene": 5, "log": "online: end", "timeout": 120, "after": 3, "quit": true } ] }
JSON
  cat >"$work/b.json" <<JSON
{ "steps": [ $to_lobby,
  { "scene": 2, "log": "Rooms update 1", "after": 0.5, "click": "Lobby/QuickPlay" },
  { "scene": 4, "after": 1, "setting": { "key": "Timer", "value": 20 } },
  { "after": 0.5, "click": "Selection/Start" },
  { "scene": 5, "log": "online: end", "timeout": 120, "after": 3, "quit": true } ] }
JSON
  client a 1 --online-autoplay
  await "$work/a.log" "online: joined room" 30
  client b 2 --online-autoplay
  finish a
  finish b
}

# The networked attacks that client $1 created, one view id a line (its fighter, the first object
# it creates, left out).
attack_views() {
  sed -n "s/.*service: created '[^']*' as view \([0-9]*\)$/\1/p" "$work/$1.log" | tail -n +2 | sort
}

case "$scenario" in
quick)
  quick_match
  grep -q "Lobby notice: There are no matches available, creating a new match.." "$work/a.log" ||
    fail "A did not create a room"
  for c in a b; do
    [ "$(grep -c "online: StartBattle" "$work/$c.log")" -eq 1 ] || fail "$c did not handle StartBattle once"
    grep -q "^\[info\] Host side: " "$work/$c.log" || fail "$c has no host fighter"
    grep -q "^\[info\] Guest side: " "$work/$c.log" || fail "$c has no guest fighter"
    grep -q "online: battle settings .*, timer 20$" "$work/$c.log" || fail "$c does not hold B's battle length"
  done
  grep -q "online: joined room .* as player 1" "$work/a.log" || fail "A is not player 1"
  grep -q "online: joined room .* as player 2" "$work/b.log" || fail "B is not player 2"
  sa=$(grep "online: battle settings" "$work/a.log" | tail -1 | sed 's/.*online: //')
  sb=$(grep "online: battle settings" "$work/b.log" | tail -1 | sed 's/.*online: //')
  [ "$sa" = "$sb" ] || fail "settings differ: A '$sa', B '$sb'"
  ga=$(sed -n 's/.*online: GO at server time \(-\{0,1\}[0-9]*\).*/\1/p' "$work/a.log" | head -1)
  gb=$(sed -n 's/.*online: GO at server time \(-\{0,1\}[0-9]*\).*/\1/p' "$work/b.log" | head -1)
  [ -n "$ga" ] && [ -n "$gb" ] || fail "a GO line is missing"
  d=$((ga - gb))
  [ "${d#-}" -le 150 ] || fail "GO server times $ga and $gb are more than 150 ms apart"
  ea=$(grep "online: end" "$work/a.log" | tail -1 | sed 's/.*online: end, //')
  eb=$(grep "online: end" "$work/b.log" | tail -1 | sed 's/.*online: end, //')
  pa=${ea%%,*}
  pb=${eb%%,*}
  [ "$pa" = "$pb" ] || fail "end points differ: A '$ea', B '$eb'"
  positions() { echo "$1" | sed 's/.*host at \([^ ]*\), guest at \(.*\)/\1,\2/'; }
  awk -v a="$(positions "$ea")" -v b="$(positions "$eb")" 'BEGIN {
        n = split(a, x, ","); m = split(b, y, ",");
        if (n != 6 || m != 6) exit 1;
        for (k = 0; k < 2; k++) {
          d = 0; for (j = 1; j <= 3; j++) d += (x[3*k+j] - y[3*k+j]) ^ 2;
          if (sqrt(d) > 0.5) exit 1;
        } }' || fail "end positions differ by more than 0.5: A '$ea', B '$eb'"
  echo "GO at server times $ga (A) and $gb (B); end A: $ea; end B: $eb"
  ;;
battle)
  # Each fighter's attacks are created by the client of the fighter they are aimed at; the other
  # client holds exactly those copies, and both see every one of them removed.
  quick_match
  for pair in "a b" "b a"; do
    set -- $pair
    attack_views "$1" >"$work/$1.views"
    n=$(wc -l <"$work/$1.views")
    [ "$n" -gt 0 ] || fail "$1 created no attack"
    sed -n "s/.*service: copy of '[^']*' as view \([0-9]*\) from player .*/\1/p" "$work/$2.log" | sort >"$work/$2.copies"
    # Besides the attacks, $2 holds the copy of $1's fighter.
    extra=$(grep -cvxFf "$work/$1.views" "$work/$2.copies")
    [ "$extra" -le 1 ] || fail "$2 holds $extra copies of objects that are no attack of $1"
    missing=$(grep -cvxFf "$work/$2.copies" "$work/$1.views")
    [ "$missing" -eq 0 ] || fail "$2 lacks $missing of the $n attacks $1 created"
    for c in "$1" "$2"; do
      gone=$(sed -n 's/.*service: view \([0-9]*\) removed.*/\1/p' "$work/$c.log" | sort -u)
      left=$(echo "$gone" | grep -cvxFf - "$work/$1.views")
      [ "$left" -eq 0 ] || fail "$left of the $n attacks $1 created were never removed on $c"
    done
    echo "$1 created $n attacks, copied on $2 and removed on both"
  done
  ;;
code)
  cat >"$work/a.json" <<JSON
{ "steps": [ $to_lobby,
  { "scene": 2, "after": 1, "click": "Lobby/CreatePrivate" },
  { "scene": 4, "after": 30, "quit": true } ] }
JSON
  client a 1 ""
  await "$work/a.log" "online: joined room" 30
  code=$(sed -n 's/.*online: private code \([0-9]*\)-eu$/\1/p' "$work/a.log" | head -1)
  [ -n "$code" ] || fail "A printed no private code"
  join() {
    cat >"$work/$1.json" <<JSON
{ "steps": [ $to_lobby,
  { "scene": 2, "after": 1, "type": { "path": "Lobby/Join/Code", "text": "$2" } },
  { "click": "Lobby/Join/JoinButton" },
  { "$3": $4, "timeout": 30, "after": $5, "quit": true } ] }
JSON
  }
  join c "9999-eu" log '"Lobby notice: The code you entered may not be correct or may no longer be valid"' 0.5
  client c 3 ""
  # B stays in selection while D tries the room it fills.
  join b "$code" scene 4 25
  client b 2 ""
  await "$work/b.log" "Scene 4 " 30
  await "$work/a.log" "Scene 4 " 20
  join d "$code-eu" log '"Lobby notice: Fail to Connect - Game Full"' 0.5
  client d 4 ""
  finish c
  finish d
  finish b
  finish a
  grep -q "online: joined room $code-eu as player 2" "$work/b.log" || fail "B did not join $code-eu as player 2"
  grep -q "A Player has entered the match" "$work/a.log" || fail "A did not see B enter"
  ;;
*)
  echo "unknown scenario $scenario"
  exit 2
  ;;
esac
echo "PASS (online $scenario)"
