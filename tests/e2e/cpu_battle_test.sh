#!/usr/bin/env bash
# End-to-end CPU-against-CPU battle: runs the built `vantor` headless with --cpu-vs-cpu on a fresh
# data folder (a 60 s clock, so that a battle without falls ends soon) and checks that it exits 0
# after printing "GO!", the falls, the end and the reward, and that the reward reached the record.
#   cpu_battle_test.sh <vantor binary>
set -u
vantor="$1"
data="$(mktemp -d "${TMPDIR:-/tmp}/vantor-e2e-XXXXXX")"
trap 'rm -rf "$data"' EXIT

fail() {
  echo "FAIL (cpu-vs-cpu): $*"
  echo "--- standard output ---"
  cat "$data/out.txt"
  echo "--- log ---"
  tail -n 40 "$data/log.txt"
  exit 1
}

cat > "$data/settings.json" <<'JSON'
{ "Timer": { "int": 60 }, "Character": { "string": "Sora" }, "CharacterCPU": { "string": "Amon" } }
JSON

"$vantor" --headless --scene 5 --seed 11 --cpu-vs-cpu --data-dir "$data" > "$data/out.txt" 2> "$data/log.txt"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

lines=$(wc -l < "$data/out.txt")
[ "$lines" -ge 3 ] || fail "expected at least 3 lines, got $lines"
head -n 1 "$data/out.txt" | grep -qE '^cpu-vs-cpu: GO! Sora\(Clone\) \(host side\) against Amon\(Clone\) \(guest side\)$' ||
  fail "the first line is not GO!"
tail -n 1 "$data/out.txt" | grep -qE '^cpu-vs-cpu: reward [0-9]+ crystals, rank [A-FS], wallet [0-9]+$' ||
  fail "the last line is not the reward"
tail -n 2 "$data/out.txt" | head -n 1 |
  grep -qE '^cpu-vs-cpu: end (winner [A-Za-z]+\(Clone\) \((host|guest) side\)|draw), points host [0-9]+ guest [0-9]+, at [0-9]+\.[0-9]{2} s$' ||
  fail "the line before the reward is not the end"
grep -qE '^cpu-vs-cpu: attacks Sora\(Clone\) \(host side\) Air [1-9][0-9]* \([1-9][0-9]* landed\), Amon\(Clone\) \(guest side\) Fire [1-9][0-9]* \([1-9][0-9]* landed\)$' "$data/out.txt" ||
  fail "both sides do not attack and land hits"
powers=$(grep -cE '^cpu-vs-cpu: (shield|prison|attacks) ' "$data/out.txt")
falls=$((lines - 3 - powers))
[ "$(grep -cE '^cpu-vs-cpu: fall ' "$data/out.txt")" -eq "$falls" ] ||
  fail "lines other than falls, shields, prisons and the attack count between GO! and the end"
[ -s "$data/player.save" ] || fail "the reward was not written into the record file"
grep -qF "Scene 5 (battle) active" "$data/log.txt" || fail "the battle scene did not open"
echo "PASS (cpu-vs-cpu, $falls falls)"
