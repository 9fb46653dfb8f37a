#!/usr/bin/env bash
# Installs what is needed, builds the optimised game and starts it. Arguments go to `vantor`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vantor
exec build/release/vantor "$@"
