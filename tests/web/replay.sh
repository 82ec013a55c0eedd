#!/usr/bin/env bash
# The game built for node (build-web/pearlsea-node.js, made by scripts/web) replays the recorded
# sessions of tests/replay and each trace must match the native recording, frame by frame.
#   tests/web/replay.sh [NAME...]     (default: every tests/replay/*.txt)
# Prints each session's result and its time, and the time of the native run beside it.
set -euo pipefail
cd "$(dirname "$0")/../.."

game=build-web/pearlsea-node.js
native=build/pearlsea
[ -f "$game" ] || { echo "replay: no $game: run scripts/web first"; exit 2; }
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for script in tests/replay/*.txt; do names+=("$(basename "$script" .txt)"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
elapsed() { local t0=$1; echo $((($(date +%s%N) - t0) / 1000000)); }

passed=0 failed=0
node_all=0 node_frames=0 native_all=0 native_frames=0
for name in "${names[@]}"; do
  script=tests/replay/$name.txt
  arguments=$(sed -n 's/^# replay://p' "$script" | head -1)
  [ -n "$arguments" ] || { echo "replay: $script has no '# replay:' line"; exit 2; }
  dir=$work/$name
  mkdir -p "$dir"
  t0=$(date +%s%N)
  status=0
  node --no-experimental-fetch "$game" --headless $arguments --prefs "$dir/p.db" --analytics "$dir/a.db" \
    --input "$script" --trace "$dir/node.jsonl" >"$dir/node.log" 2>&1 || status=$?
  node_ms=$(elapsed "$t0")
  touch "$dir/node.jsonl"
  native_note=""
  if [ -x "$native" ]; then
    t0=$(date +%s%N)
    "$native" --headless $arguments --prefs "$dir/np.db" --analytics "$dir/na.db" --input "$script" \
      --trace "$dir/native.jsonl" >/dev/null 2>&1 || true
    native_ms=$(elapsed "$t0")
    node_all=$((node_all + node_ms)) node_frames=$((node_frames + $(wc -l <"$dir/node.jsonl")))
    native_all=$((native_all + native_ms)) native_frames=$((native_frames + $(wc -l <"$dir/native.jsonl")))
    # Per frame: a node run that stopped early played fewer.
    native_note=", native ${native_ms} ms for $(wc -l <"$dir/native.jsonl") (node/native a frame: $(
      awk -v a="$node_ms" -v fa="$(wc -l <"$dir/node.jsonl")" -v b="$native_ms" -v fb="$(wc -l <"$dir/native.jsonl")" \
        'BEGIN { if (fa < 1 || fb < 1 || b < 1) print "-"; else printf "%.1f", (a / fa) / (b / fb) }'))"
  fi
  tests/web/expand-trace.py "tests/replay/$name.trace.jsonl" >"$dir/recorded.jsonl"
  tests/web/expand-trace.py --full "$dir/node.jsonl" >"$dir/node-full.jsonl"
  difference=""
  same=0
  difference=$(scripts/tracediff "$dir/recorded.jsonl" "$dir/node-full.jsonl" 2>&1) || same=1
  if [ $status -eq 0 ] && [ $same -eq 0 ]; then
    echo "replay: $name: same trace, $(wc -l <"$dir/node.jsonl") frames; node ${node_ms} ms$native_note"
    passed=$((passed + 1))
  else
    [ $status -eq 0 ] || echo "replay: $name: the node run stopped (exit $status): $(grep -m1 '^pearlsea:.*:' "$dir/node.log" || tail -1 "$dir/node.log")"
    [ $same -eq 0 ] || echo "replay: $name: $(echo "$difference" | head -3 | tr '\n' ' ')"
    echo "replay: $name: node ${node_ms} ms for $(wc -l <"$dir/node.jsonl") frames$native_note"
    failed=$((failed + 1))
  fi
done
if [ $native_frames -gt 0 ] && [ $node_frames -gt 0 ]; then
  awk -v a=$node_all -v fa=$node_frames -v b=$native_all -v fb=$native_frames 'BEGIN {
    printf "replay: all sessions: node %.2f ms a frame, native headless %.2f ms, node/native %.1f\n",
      a / fa, b / fb, (a / fa) / (b / fb) }'
fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
