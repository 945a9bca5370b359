#!/usr/bin/env bash
# Screenshots for the README: the splash, and the main window during a game, taken on a
# virtual 1024 × 768 screen from a copy of the built game folder (the real Dati is never
# touched). Needs xvfb, xdotool and imagemagick's `import`.
# Usage: scripts/screenshots.sh [build-directory]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
[[ -x "$build/brenvola" && -d "$build/Brenvola/Dati" ]] || {
  echo "build the game first: $build/brenvola and $build/Brenvola are needed" >&2
  exit 1
}
mkdir -p docs
docs=$(realpath docs)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The game finds its folder beside the executable, so both are copied side by side.
cp "$build/brenvola" "$work/"
cp -r "$build/Brenvola" "$work/"
mkdir -p "$work/home" "$work/share"

xvfb-run -a -s "-screen 0 1024x768x24" env \
  HOME="$work/home" XDG_DATA_HOME="$work/share" SDL_AUDIODRIVER=dummy \
  WORK="$work" DOCS="$docs" bash -c '
  set -euo pipefail
  # Time runs five times faster for the game, so a few draws come quickly.
  faketime -f "+0 x5" "$WORK/brenvola" &
  game=$!
  trap "kill $game 2>/dev/null || true" EXIT
  for _ in $(seq 100); do
    xdotool search --name "^Brenvola$" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
  import -window root "$DOCS/splash.png"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 40 "Ettore"
  import -window root "$WORK/typed.png"
  xdotool key Return
  # 8 seconds to the first game, then some draws: about 6 s of real time at five-fold speed.
  sleep 6
  import -window root "$DOCS/game.png"
'

# The caller's board for a family evening, full screen on a 1920 × 1080 television: 24 numbers
# drawn and a card's claim checked by its code. Kept at half size for the README.
xvfb-run -a -s "-screen 0 1920x1080x24" env \
  HOME="$work/home" XDG_DATA_HOME="$work/share" SDL_AUDIODRIVER=dummy \
  WORK="$work" DOCS="$docs" bash -c '
  set -euo pipefail
  rm -f "$WORK/Brenvola/Dati/Tabellone.txt"
  "$WORK/brenvola" --tabellone &
  caller=$!
  trap "kill $caller 2>/dev/null || true" EXIT
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "Tabellone\$" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$window"
  xdotool key F11
  sleep 1
  for _ in $(seq 24); do xdotool key space; sleep 0.15; done
  xdotool key v
  sleep 0.5
  xdotool type --delay 40 "${CODE:-2026-1-1}"
  xdotool key Return
  sleep 1
  import -window root "$WORK/tabellone.png"
  convert "$WORK/tabellone.png" -resize 50% "$DOCS/tabellone.png"
'
echo "written: docs/splash.png docs/game.png docs/tabellone.png"
