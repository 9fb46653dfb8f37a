#!/usr/bin/env bash
# Installs what is needed, builds the optimised game and starts it: in a window when there is a
# display, otherwise (no DISPLAY or WAYLAND_DISPLAY) headless: without arguments a battle of the
# computer against itself. Arguments go to `vantor`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vantor
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if [ "$#" -eq 0 ]; then
    echo "play: no display (DISPLAY and WAYLAND_DISPLAY are not set): the computer plays itself, headless"
    exec build/release/vantor --headless --cpu-vs-cpu
  fi
  echo "play: no display (DISPLAY and WAYLAND_DISPLAY are not set): running headless"
  exec build/release/vantor --headless "$@"
fi
exec build/release/vantor "$@"
