#!/usr/bin/env bash
# End-to-end online play on loopback: one `vantor-server --port 0` and two or more headless
# `vantor` clients, each played by its own scripted steps (--drive) through the menus.
#   online_test.sh <vantor> <vantor-server> SCENARIO (one of the names below)
#  quick: A quick-matches into an empty lobby (creating a room), B quick-matches into A's room;
#         both reach selection and press start (B first sets a 20 s battle), both load the battle,
#         each handles "StartBattle" once and sees both fighters, the two "GO!" server times are
#         within 150 ms, both hold B's room settings, the computer plays both fighters and at the
#         end both show the same points and the fighters within 0.5 of each other's places.
#  battle: the quick match's battle; each client's attacks (those aimed at its own fighter) are
#         copied on the other, the same ones, and each is removed on both.
#  code:  A creates a private room; B joins it by its four digits and both reach selection; C's
#         wrong code is refused; D's join of the full room (two players at most) is refused.
#  The scenarios below start with A creating a private room and B joining it by code for a 20 s
#  battle the computer plays on both sides; watchers join by the same code.
#  spectator: C joins the running battle and enters it at once; D joins during selection, waits in
#         the waiting room and enters the battle once player 1 is in it; neither sees a countdown,
#         both see both fighters and end with the players' points.
#  chat:  B's line reaches A and the watcher C under B's place; C's 5 000 typed characters arrive
#         bounded; markup arrives as text; a line after the end opens B's chat; nobody sees its
#         own typing hint.
#  rematch, rematch_none, rematch_both: after "Time's Up!" A invites and B accepts (or nobody
#         presses and the restart countdown runs out, or both invite at once): A and B run the
#         restart once and reach selection, the watcher C reaches the waiting room; a second
#         battle starts and C enters it. For "both at once" the server is held stopped while A and
#         B press, so each invitation is still on its way when the other one is sent: each side
#         takes the other's as the answer to its own.
#  disconnect_kill, disconnect_stop, disconnect_server: B is killed, or stopped (the server's
#         heartbeat ends it), or the server is killed mid-battle: every remaining client reports it
#         and reaches the start menu; the server then holds no room.
#  four:  C and D watch from the battle's start: the panel lists four names in order, the chat
#         reaches all four, and D quitting changes nothing for the others.
#  voice: A (with the lobby's switch) and B (the setting "VoiceChat" "enable") have voice chat on
#         with a synthetic tone for a microphone (--voice-source): each hears at least 95 % of the
#         frames the other sent, in order; B's battle button switches it off; the bytes each
#         talker sent per second are printed.
set -u
vantor="$1"
server="$2"
scenario="$3"
export VANTOR_NET_ALLOW=127.0.0.0/8

work="$(mktemp -d "${TMPDIR:-/tmp}/vantor-online-XXXXXX")"
pids=()
cleanup() {
  # A stopped process acts on its signal only once it runs again.
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; kill -CONT "$p" 2>/dev/null; done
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
max_players=2
[ "$scenario" = quick ] || [ "$scenario" = code ] || max_players=8
"$server" --port 0 --regions eu,us --max-room-players "$max_players" --stats 1 --data-dir "$work/server" \
  >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
pids+=($!)
await "$work/server.out" "listening on" 20
port=$(sed -n 's/^vantor-server: listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$work/server.out")
ca=$(sed -n 's/^vantor-server: .*certificate \(.*\) (give it.*/\1/p' "$work/server.out")
[ -n "$port" ] && [ -n "$ca" ] || fail "the server printed no port or certificate"

# Starts client $1 with drive file $1.json (seed $2, extra options $3; $seconds of game time).
seconds=150
client() {
  mkdir -p "$work/$1"
  "$vantor" --headless --seconds "$seconds" --seed "$2" --data-dir "$work/$1" --server "127.0.0.1:$port" \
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

# A creates a private room and, once B has joined it by the code, both play a 20 s battle.
# $1 and $2: A's and B's further steps (each a list tail starting with a comma).
pair() {
  cat >"$work/a.json" <<JSON
{ "steps": [ $to_lobby${a_lobby:-},
  { "scene": 2, "after": 1, "click": "Lobby/CreatePrivate" },
  { "scene": 4, "after": ${select_wait:-2}, "click": "Selection/Start" }$1 ] }
JSON
  client a 1 "--online-autoplay ${a_options:-}"
  await "$work/a.log" "online: joined room" 30
  code=$(sed -n 's/.*online: private code \([0-9]*\)-eu$/\1/p' "$work/a.log" | head -1)
  [ -n "$code" ] || fail "A printed no private code"
  cat >"$work/b.json" <<JSON
{ "steps": [ $to_lobby,
  { "scene": 2, "after": 1, "type": { "path": "Lobby/Join/Code", "text": "$code" } },
  { "click": "Lobby/Join/JoinButton" },
  { "scene": 4, "after": 1, "setting": { "key": "Timer", "value": 20 } },
  { "after": 0.5, "click": "Selection/Start" }$2 ] }
JSON
  client b 2 "--online-autoplay ${b_options:-}"
}
# Watcher $1 (seed $2) joins the room by its code and answers Yes; then its steps $3.
watcher() {
  cat >"$work/$1.json" <<JSON
{ "steps": [ $to_lobby,
  { "scene": 2, "after": 1, "type": { "path": "Lobby/Join/Code", "text": "$code" } },
  { "click": "Lobby/Join/JoinButton" },
  { "log": "as spectator", "timeout": 30, "after": 0.5, "click": "Notifications/Popup/Yes" }$3 ] }
JSON
  client "$1" "$2" ""
}
# The points of the last "online: end" line of client $1.
points() { grep "online: end" "$work/$1.log" | tail -1 | sed 's/.*online: end, points \([0-9]*-[0-9]*\),.*/\1/'; }
# Every client of $@ ended the (last) battle with the same points as A.
same_points() {
  local pa
  pa=$(points a)
  [ -n "$pa" ] || fail "A has no end line"
  for c in "$@"; do [ "$(points "$c")" = "$pa" ] || fail "$c ended with '$(points "$c")', A with '$pa'"; done
}
# Client $1 watched and saw both fighters; with $2 = late, it came into a running battle and saw
# no countdown (a watcher already there when the battle starts counts down with the players).
watched() {
  grep -q "online: Spectator Mode" "$work/$1.log" || fail "$1 is not in spectator mode"
  grep -q "^\[info\] Host side: " "$work/$1.log" || fail "$1 has no host fighter"
  grep -q "^\[info\] Guest side: " "$work/$1.log" || fail "$1 has no guest fighter"
  [ "${2:-}" != late ] || ! grep -q "online: GO" "$work/$1.log" || fail "$1 saw a countdown"
}
# The server's latest statistics line names no room.
no_rooms() {
  local end=$((SECONDS + 5))
  until tail -n 1 "$work/server.out" | grep -q ": 0 rooms,"; do
    [ "$SECONDS" -lt "$end" ] || fail "the server still holds a room: $(tail -n 1 "$work/server.out")"
    sleep 0.5
  done
}
# Steps that wait for log text $1, then $3 seconds, and send the chat line $2.
chat_send() {
  echo ", { \"log\": \"$1\", \"timeout\": 90, \"after\": ${3:-0}, \"type\": { \"path\": \"OnlineChat/Input\", \"text\": \"$2\" } },
  { \"click\": \"OnlineChat/Send\" }"
}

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
  # A fighter that went over the edge near the end is still falling when the line is written, and
  # the copy shows it a few samples behind its owner: below the stage only its x and z must agree.
  awk -v a="$(positions "$ea")" -v b="$(positions "$eb")" 'BEGIN {
        n = split(a, x, ","); m = split(b, y, ",");
        if (n != 6 || m != 6) exit 1;
        for (k = 0; k < 2; k++) {
          falling = x[3*k+2] < -2 && y[3*k+2] < -2;
          d = 0; for (j = 1; j <= 3; j++) if (j != 2 || !falling) d += (x[3*k+j] - y[3*k+j]) ^ 2;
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
spectator)
  # A waits in selection long enough for D to join there.
  select_wait=12
  end_quit=', { "scene": 5, "log": "online: end", "timeout": 120, "after": 3, "quit": true }'
  pair "$end_quit" "$end_quit"
  await "$work/b.log" "Scene 4 " 30
  watcher d 4 ', { "scene": 10, "timeout": 30 }'"$end_quit"
  await "$work/a.log" "online: GO" 60
  watcher c 3 "$end_quit"
  for x in a b c d; do finish "$x"; done
  grep -q "Scene 10 " "$work/c.log" && fail "C went through the waiting room"
  grep -q "Scene 5 " "$work/c.log" || fail "C did not enter the battle"
  for x in "leave room" "JOIN ROOM 5" "Scene 5 "; do
    grep -q "$x" "$work/d.log" || fail "D has no '$x' line"
  done
  watched c late
  watched d
  same_points b c d
  echo "end points $(points a) on all four"
  ;;
chat)
  long=$(printf 'x%.0s' $(seq 1 5000))
  bounded=$(printf 'x%.0s' $(seq 1 200))
  pair "$(chat_send "online: GO" "<b>bold</b>" 15)$(chat_send "online: end" "gg" 1), { \"after\": 3, \"quit\": true }" \
       "$(chat_send "online: GO" "hello from B" 12), { \"log\": \"online: end\", \"timeout\": 90, \"after\": 6, \"quit\": true }"
  await "$work/a.log" "online: GO" 60
  watcher c 3 "$(chat_send "online: Spectator Mode" "$long" 2), { \"log\": \"online: end\", \"timeout\": 90, \"after\": 6, \"quit\": true }"
  for x in a b c; do finish "$x"; done
  for x in a c; do grep -q "online: chat line Player (2) - hello from B$" "$work/$x.log" || fail "$x did not show B's line"; done
  for x in a b; do grep -q "online: chat line Spectator (3) - $bounded$" "$work/$x.log" || fail "$x did not show C's bounded line"; done
  for x in b c; do grep -q "online: chat line Player (1) - <b>bold</b>$" "$work/$x.log" || fail "$x did not show A's markup as text"; done
  grep -q "online: chat opened by a message after the battle" "$work/b.log" || fail "B's chat did not open after the battle"
  grep -q "online: chat Player (2) is typing" "$work/a.log" || fail "A saw no typing hint from B"
  grep -q "online: chat Player (2) is typing" "$work/b.log" && fail "B saw its own typing hint"
  ;;
rematch | rematch_none | rematch_both)
  seconds=240
  # The first battle's end: A invites, B accepts (or both invite, or nobody presses). Both
  # inviting press 4 s after the menu shows, by when the server is stopped (below).
  invite=', { "log": "online: finish menu", "timeout": 120, "after": 1, "click": "BattleUI/FinishMenu/Online/Invite" }'
  accept=', { "log": "online: rematch offered", "timeout": 150, "after": 1, "click": "BattleUI/FinishMenu/Online/Rematch" }'
  invite_held=', { "log": "online: finish menu", "timeout": 120, "after": 4, "click": "BattleUI/FinishMenu/Online/Invite" }'
  case "$scenario" in
  rematch) first_a="$invite"; first_b="$accept" ;;
  rematch_both) first_a="$invite_held"; first_b="$invite_held" ;;
  rematch_none) first_a=""; first_b="" ;;
  esac
  again=', { "scene": 4, "count": 2, "timeout": 150, "after": 2, "click": "Selection/Start" },
    { "scene": 5, "count": 2, "log": "online: end", "timeout": 150, "after": 3, "quit": true }'
  # Selection writes the chosen battle length again: B sets 20 s once more.
  again_b=', { "scene": 4, "count": 2, "timeout": 150, "after": 1, "setting": { "key": "Timer", "value": 20 } }'"$again"
  pair "$first_a$again" "$first_b$again_b"
  await "$work/a.log" "online: GO" 60
  watcher c 3 ', { "scene": 10, "timeout": 120 }, { "scene": 5, "count": 2, "log": "online: end", "timeout": 150, "after": 3, "quit": true }'
  if [ "$scenario" = rematch_both ]; then
    # The server stops once both show the finish menu and runs again once both have invited: the
    # two invitations cross, whatever the two processes' timing.
    await "$work/a.log" "online: finish menu" 150
    await "$work/b.log" "online: finish menu" 10
    kill -STOP "$server_pid"
    for x in a b; do
      grep -q "online: rematch invitation sent" "$work/$x.log" && fail "$x invited before the server was stopped"
    done
    await "$work/a.log" "online: rematch invitation sent" 30
    await "$work/b.log" "online: rematch invitation sent" 30
    kill -CONT "$server_pid"
  fi
  for x in a b c; do finish "$x"; done
  for x in a b; do
    [ "$(grep -c "online: OnlineRestart" "$work/$x.log")" -eq 1 ] || fail "$x did not restart exactly once"
  done
  if [ "$scenario" = rematch_both ]; then
    for x in a b; do
      [ "$(grep -c "online: rematch agreed" "$work/$x.log")" -eq 1 ] || fail "$x did not take the other's invitation as the answer"
      grep -q "online: rematch offered" "$work/$x.log" && fail "$x was offered a rematch it had asked for"
    done
  fi
  [ "$scenario" != rematch ] || grep -q "online: rematch agreed" "$work/a.log" || fail "A saw no agreement"
  [ "$scenario" != rematch_none ] || ! grep -q "online: rematch" "$work/a.log" || fail "A saw a rematch nobody asked for"
  grep -q "Scene 10 " "$work/c.log" || fail "C did not wait in the waiting room"
  same_points b c
  ;;
disconnect_kill | disconnect_stop | disconnect_server)
  to_menu=', { "scene": 1, "count": 2, "timeout": 150, "after": 1, "quit": true }'
  pair "$to_menu" "$to_menu"
  await "$work/a.log" "online: GO" 60
  watcher c 3 "$to_menu"
  await "$work/c.log" "online: Spectator Mode" 30
  sleep 2
  case "$scenario" in
  disconnect_kill)
    kill -9 "$pid_b"
    wait "$pid_b" 2>/dev/null
    await "$work/a.log" "Clear Connection" 4
    await "$work/c.log" "Clear Connection" 4
    ;;
  disconnect_stop)
    kill -STOP "$pid_b"
    await "$work/a.log" "Clear Connection" 14
    await "$work/c.log" "Clear Connection" 14
    kill -CONT "$pid_b"
    finish b
    grep -qE "online: disconnected, cause (ClosedByServer|ServerSilent|ConnectionLost)" "$work/b.log" ||
      fail "B reported no cause"
    ;;
  disconnect_server)
    kill -9 "$server_pid"
    wait "$server_pid" 2>/dev/null
    finish b
    grep -q "online: disconnected, cause " "$work/b.log" || fail "B reported no cause"
    ;;
  esac
  finish a
  finish c
  for x in a c; do
    grep -q "online: disconnected, cause " "$work/$x.log" || fail "$x reported no cause"
    grep -q "Player has disconnected" "$work/$x.log" || fail "$x showed no notice"
  done
  [ "$scenario" = disconnect_server ] || no_rooms
  ;;
four)
  # The watchers join during selection and enter the battle at its start.
  select_wait=12
  end_quit=', { "log": "online: end", "timeout": 120, "after": 3, "quit": true }'
  # Each label is taken on the battle's first frame; watchers that re-enter together may both be 4th then.
  pair "$(chat_send "), Spectator (4)" "hi four" 2)$end_quit" "$end_quit"
  await "$work/b.log" "Scene 4 " 30
  watcher c 3 "$end_quit"
  watcher d 4 ', { "log": "online: chat line Player (1) - hi four", "timeout": 90, "after": 1, "quit": true }'
  finish d
  for x in a b c; do finish "$x"; done
  grep -qE "online: room list 4: Player \(1\), Player \(2\), Spectator \([34]\), Spectator \(4\)$" "$work/a.log" ||
    fail "A's panel did not list the four in order"
  for x in b c d; do grep -q "online: chat line Player (1) - hi four$" "$work/$x.log" || fail "$x did not get the line"; done
  # Until the battle's end (when the players quit) nobody's match ended.
  for x in a b c; do
    sed '/online: end/q' "$work/$x.log" | grep -q "Clear Connection" && fail "D's leaving ended the battle for $x"
    sed -n '/online: room list 4: .*Spectator/,$p' "$work/$x.log" | grep -q "online: room list 3: " ||
      fail "$x did not see D leave"
  done
  same_points b c
  ;;
voice)
  # Voice chat switched on before the battle (A with the lobby's switch, B by the setting), a tone
  # for each microphone; B switches it off with the battle panel's button after the end, and both
  # quit 3 s after the end.
  voice_on=', { "setting": { "key": "VoiceChat", "value": "enable" } }'
  end_quit=', { "scene": 5, "log": "online: end", "timeout": 120, "after": 3, "quit": true }'
  press_off=', { "scene": 5, "log": "online: end", "timeout": 120, "after": 1, "click": "OnlinePanel/Panel/Online/VoiceButton" },
    { "after": 2, "quit": true }'
  a_options="--voice-source tone:440"
  b_options="--voice-source tone:660"
  a_lobby=', { "scene": 2, "after": 0.5, "click": "Lobby/VoiceChat" }'
  pair "$end_quit" "$voice_on$press_off"
  finish a
  finish b
  # "voice: sent N frames, B bytes, D dropped" and "voice: heard N frames from player P, seq F..L, M lost, K late".
  sent() { grep "voice: sent " "$work/$1.log" | tail -1 | sed 's/.*voice: sent \([0-9]*\) frames, \([0-9]*\) bytes.*/\1 \2/'; }
  heard() { grep "voice: heard .* from player $2," "$work/$1.log" | tail -1 | sed 's/.*voice: heard \([0-9]*\) frames.*/\1/'; }
  for pair in "a b 2" "b a 1"; do
    set -- $pair
    read -r frames bytes <<<"$(sent "$2")"
    got=$(heard "$1" "$3")
    [ -n "$frames" ] && [ "$frames" -gt 250 ] || fail "$2 sent too few voice frames: '${frames:-none}'"
    [ -n "$got" ] || fail "$1 heard nothing from $2"
    [ $((got * 100)) -ge $((frames * 95)) ] || fail "$1 heard $got of the $frames frames $2 sent"
    grep "voice: heard .* from player $3," "$work/$1.log" | tail -1 | grep -q " 0 late$" || fail "$1 heard frames of $2 out of order"
    # 50 frames a second while talking.
    echo "voice: $2 sent $frames frames ($((bytes * 50 / frames)) payload bytes a second), $1 heard $got in order"
  done
  grep -q "Microphone PermissionCallbacks_PermissionGranted" "$work/a.log" || fail "A was not asked for the microphone"
  for x in a b; do grep -q "voice: voice chat on" "$work/$x.log" || fail "$x did not switch voice chat on"; done
  grep -q "voice: voice chat off" "$work/b.log" || fail "B's voice button did not switch voice chat off"
  ;;
*)
  echo "unknown scenario $scenario"
  exit 2
  ;;
esac
echo "PASS (online $scenario)"
