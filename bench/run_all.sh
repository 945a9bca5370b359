#!/bin/sh
# Every benchmark of the game in one run, printed side by side as one Markdown table.
#
#   bench/run_all.sh [build folder]      (default: build, beside this script's folder)
#   BRENVOLA_ALSO=<another brenvola> bench/run_all.sh     (its start measured in the same rounds)
#   BRENVOLA_ALSO_TREE=<its Brenvola folder>              (played from there, not from this build's)
#
# Needs a built tree (the game, its Brenvola folder, bench/ targets) and xvfb-run, xdotool,
# faketime and jq. The window figures come from a virtual screen of 1024 × 768; the
# per-run figures behind each median are printed on stderr.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
build=$(cd "$build" && pwd)

for tool in xvfb-run xdotool faketime jq awk; do
  command -v "$tool" >/dev/null 2>&1 || { echo "run_all.sh: $tool is needed" >&2; exit 2; }
done
for file in brenvola Brenvola/Dati/Nome.txt bench/game/bench_games bench/ui/ui_bench \
            bench/desktop/desktop_bench bench/desktop/blank_window bench/audio/audio_latency \
            bench/family/family_bench; do
  [ -e "$build/$file" ] || { echo "run_all.sh: $build/$file is missing; build first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "whole headless games ..." >&2
"$build/bench/game/bench_games" --benchmark_format=json > "$work/games.json"
echo "window benchmarks (offscreen) ..." >&2
QT_QPA_PLATFORM=offscreen "$build/bench/ui/ui_bench" --benchmark_format=json > "$work/ui.json"
echo "card series and a 50-sheet PDF ..." >&2
"$build/bench/family/family_bench" --benchmark_format=json > "$work/family.json"
echo "how late a sound starts ..." >&2
"$build/bench/audio/audio_latency" > "$work/latency.txt"
echo "the real executable on a virtual screen ..." >&2
also=""
[ -n "${BRENVOLA_ALSO:-}" ] && also="--also $BRENVOLA_ALSO"
[ -n "${BRENVOLA_ALSO:-}" ] && [ -n "${BRENVOLA_ALSO_TREE:-}" ] && also="$also --also-tree $BRENVOLA_ALSO_TREE"
# 21 rounds of start: the median of 11 moved by about ±0.05 × from one run to the next.
# shellcheck disable=SC2086
xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/bench/desktop/desktop_bench" --game "$build/brenvola" --tree "$build/Brenvola" \
  --blank "$build/bench/desktop/blank_window" --runs 21 $also > "$work/desktop.txt"

field() {  # field <benchmark name> <json key> <file>; the name may carry "/iterations:N"
  jq -r --arg n "$1" --arg k "$2" \
    '[.benchmarks[] | select(.name == $n or (.name | startswith($n + "/")))][0] | .[$k]' "$3"
}
time_us() {  # time_us <benchmark name> <file>: real time per iteration in microseconds
  jq -r --arg n "$1" '[.benchmarks[] | select(.name == $n or (.name | startswith($n + "/")))][0]
    | .real_time * ({"ns": 0.001, "us": 1, "ms": 1000, "s": 1000000}[.time_unit])' "$2"
}
{
  echo "games_per_s=$(field WholeGames games/s "$work/games.json")"
  echo "draws_per_game=$(field WholeGames draws/game "$work/games.json")"
  echo "enter_us=$(time_us BM_EnterToMainWindowPainted "$work/ui.json")"
  echo "enter_iterations=$(field BM_EnterToMainWindowPainted iterations "$work/ui.json")"
  echo "render_us=$(time_us BM_RenderAfterOneMarking "$work/ui.json")"
  echo "repaint_us=$(time_us BM_RenderAndRepaintAfterOneMarking "$work/ui.json")"
  echo "series_per_s=$(field SeriesGenerated series/s "$work/family.json")"
  echo "pdf50_us=$(time_us FiftySheetPdfWritten "$work/family.json")"
  echo "pdf50_cpu_ms=$(jq -r '[.benchmarks[] | select(.name | startswith("FiftySheetPdfWritten"))][0]
    | .cpu_time * ({"ns": 0.000001, "us": 0.001, "ms": 1, "s": 1000}[.time_unit])' "$work/family.json")"
  echo "pdf50_kb=$(field FiftySheetPdfWritten pdf_kb "$work/family.json")"
  cat "$work/latency.txt" "$work/desktop.txt"
} > "$work/figures.txt"

awk -F= '
  { v[$1] = $2 }
  function ratio(a, b) { return (b > 0) ? sprintf("%.3g ×", a / b) : "— (reference is 0)" }
  END {
    mb = 1024
    print "| Measure | Brenvola | Reference | Ratio |"
    print "|---|---:|---:|---:|"
    printf "| Process start to first window painted (Xvfb, %d rounds side by side; medians, ratio taken round by round) | splash: %.0f ms | empty Qt 6 window, 1024 × 768: %.0f ms | %.2f × |\n",
      v["runs"], v["splash_painted_ms"], v["blank_painted_ms"], v["splash_ratio_median"]
    if ("also_painted_ms" in v)
      printf "| The same, for the other build given (BRENVOLA_ALSO), in the same rounds | splash: %.0f ms | empty Qt 6 window: %.0f ms | %.2f × |\n",
        v["also_painted_ms"], v["blank_painted_ms"], v["also_ratio_median"]
    printf "| Enter on the splash to main window painted (offscreen, mean of %d) | %.1f ms | 100 ms, an answer that feels immediate | %s |\n",
      v["enter_iterations"], v["enter_us"] / 1000, ratio(v["enter_us"] / 1000, 100)
    printf "| `render` after one marking (offscreen) | %.1f µs (with the repaint: %.1f µs) | one frame at 60 Hz: 16 667 µs | %s (with the repaint: %s) |\n",
      v["render_us"], v["repaint_us"], ratio(v["render_us"], 16667), ratio(v["repaint_us"], 16667)
    printf "| Whole headless games per second (virtual time, one core; %.1f draws a game) | %.0f games/s | one game played on screen: %.0f s of game time | %.3g × faster than play |\n",
      v["draws_per_game"], v["games_per_s"], v["game_seconds_game_time"], v["games_per_s"] * v["game_seconds_game_time"]
    printf "| Card series (six cards, 1–90 once) generated per second (one core) | %.0f series/s | the largest print, 500 series | %.3g × the largest print a second |\n",
      v["series_per_s"], v["series_per_s"] / 500
    printf "| A print of 50 sheets: series rebuilt, PDF drawn and written whole (offscreen, mean of 10; %.0f KB; processor %.0f ms) | %.0f ms | 100 ms, an answer that feels immediate | %s |\n",
      v["pdf50_kb"], v["pdf50_cpu_ms"], v["pdf50_us"] / 1000, ratio(v["pdf50_us"] / 1000, 100)
    printf "| Peak memory (max RSS) through a whole game with the music on (Xvfb, faketime ×10) | %.1f MB | empty Qt 6 window: %.1f MB | %s |\n",
      v["game_peak_rss_kb"] / mb, v["blank_peak_rss_kb"] / mb, ratio(v["game_peak_rss_kb"], v["blank_peak_rss_kb"])
    printf "| CPU time while the game waits for the human'"'"'s click, music off (%d s of wall time; the scheduler'"'"'s count of every thread) | %.1f ms (%.2f %% of a core) | empty Qt 6 window: %.1f ms | %s |\n",
      v["idle_seconds"], v["idle_cpu_ms"], v["idle_cpu_ms"] / (10 * v["idle_seconds"]), v["blank_idle_cpu_ms"], ratio(v["idle_cpu_ms"], v["blank_idle_cpu_ms"])
    printf "| CPU time while the game waits for the human'"'"'s click, music on (%d s of wall time; the scheduler'"'"'s count of every thread) | %.1f ms (%.2f %% of a core) | empty Qt 6 window: %.1f ms | %s |\n",
      v["idle_seconds"], v["idle_cpu_ms_music"], v["idle_cpu_ms_music"] / (10 * v["idle_seconds"]), v["blank_idle_cpu_ms"], ratio(v["idle_cpu_ms_music"], v["blank_idle_cpu_ms"])
    printf "| `PlaySound` to the first sample of the sound mixed, device closed after a quiet spell (disk driver, median of %d; worst %.1f ms) | %.1f ms | device open: %.1f ms (worst %.1f ms) | %s |\n",
      v["latency_rounds"], v["latency_idle_max_ms"], v["latency_idle_ms"], v["latency_open_ms"], v["latency_open_max_ms"], ratio(v["latency_idle_ms"], v["latency_open_ms"])
  }' "$work/figures.txt"
