#!/usr/bin/env python3
"""Writes a recorded trace (tests/replay/NAME.trace.jsonl: each line only what changed) out in
full, one frame a line, as the game's --trace writes it, so that scripts/tracediff compares them.
With --full the input is such a full trace already. Either way the events' wall-clock stamps are
left out, as the recordings leave them out.

    tests/web/expand-trace.py [--full] TRACE.jsonl > FULL.jsonl
"""
import json
import sys

PER_FRAME = ("log", "events")


def expand(lines):
    current = {}
    for text in lines:
        if not text.strip():
            continue
        line = json.loads(text)
        current["log"] = []
        current["events"] = []
        for key, value in line.items():
            if value is None and key not in PER_FRAME:
                current.pop(key, None)
            else:
                current[key] = value
        yield dict(current)


def full(lines):
    for text in lines:
        if text.strip():
            yield json.loads(text)


def without_times(frame):
    for event in frame.get("events", []):
        event.pop("time", None)
    return frame


if __name__ == "__main__":
    arguments = sys.argv[1:]
    is_full = arguments[:1] == ["--full"]
    if is_full:
        arguments = arguments[1:]
    if len(arguments) != 1:
        sys.exit(__doc__)
    with open(arguments[0], encoding="utf-8") as trace:
        for frame in (full if is_full else expand)(trace):
            print(json.dumps(without_times(frame), sort_keys=True))
