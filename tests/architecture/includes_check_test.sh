#!/usr/bin/env bash
# The include check itself: a clean tree passes, and each kind of crossing fails, named by file.
set -uo pipefail
check=${1:?usage: includes_check_test.sh CHECK_SCRIPT}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# A fresh tree holding one file per layer, each including only what it may.
make_tree() {
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src"/{engine/core,engine/net,desktop,services/mp,core,frontend,app}
  printf '#include "engine/core/Ref.h"\n#include <vector>\n' > "$tmp/src/engine/core/A.cpp"
  printf '#include <asio.hpp>\n' > "$tmp/src/engine/net/Io.h"
  printf '#include "engine/core/Ref.h"\n#include <SDL.h>\n' > "$tmp/src/desktop/D.cpp"
  printf '#include "engine/core/Ref.h"\n#include <asio/ssl.hpp>\n' > "$tmp/src/services/mp/S.cpp"
  printf '#include "services/mp/S.h"\n#include "engine/core/Ref.h"\n' > "$tmp/src/core/G.cpp"
  printf '#include "frontend/CloudRules.h"\n#include "core/GameMode.h"\n#include "services/mp/S.h"\n#include <set>\n' > "$tmp/src/frontend/CloudRules.cpp"
  printf '#include "desktop/D.h"\n#include "core/G.h"\n' > "$tmp/src/app/main.cpp"
}

make_tree
if ! bash "$check" "$tmp" >/dev/null; then
  echo "FAIL: a tree that keeps the layering is refused"
  fail=1
fi

while IFS='|' read -r file line; do
  make_tree
  printf '%s\n' "$line" >> "$tmp/src/$file"
  out=$(bash "$check" "$tmp")
  if [ $? -eq 0 ] || ! grep -q "^src/$file:" <<<"$out"; then
    echo "FAIL: '$line' in src/$file is not reported"
    fail=1
  fi
done <<'CASES'
engine/core/A.cpp|#include "core/GameController.h"
engine/core/A.cpp|#include "services/mp/Client.h"
engine/core/A.cpp|#include <SDL.h>
engine/core/A.cpp|#include <asio.hpp>
desktop/D.cpp|#include "frontend/MenuController.h"
services/mp/S.cpp|#include "online/OnlineManager.h"
core/G.cpp|#include "desktop/Desktop.h"
core/G.cpp|#include <SDL.h>
core/G.cpp|#include <asio.hpp>
core/G.cpp|#include <sqlite3.h>
core/G.cpp|#include <sodium.h>
core/G.cpp|#include <openssl/ssl.h>
frontend/CloudRules.cpp|#include "core/GameController.h"
CASES
[ $fail -eq 0 ] && echo "include check: every crossing reported, the clean tree passes"
exit $fail
