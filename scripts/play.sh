#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it (in a virtual screen when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh scripts/packages.txt
bash scripts/build.sh brenvola assets
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec ./build/brenvola
else
  exec xvfb-run -a -s "-screen 0 1024x768x24" ./build/brenvola
fi
