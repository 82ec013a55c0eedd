#!/usr/bin/env python3
"""The scripted sessions replayed on both processors.

A session is an input script whose comment lines also say how it runs and what it must show:
    # run: --seed 5 --frames 4500          arguments for the game (several lines add up)
    # expect: event LEVEL_ENDED_WIN_1_0     an analytics event of that name is sent
    # expect: panel result                  that panel is shown at some frame
    # expect: hits N                        the fish loses health to enemies at least N times
    # expect: shifts N                      the world is shifted back under the fish at least N times

    session.py args SESSION           prints the game's arguments, one a line
    session.py check SESSION TRACE    checks the expectations against a trace; exit 1 if one fails
"""
import json
import shlex
import sys

SHIFT_JUMP = 5.0  # scene units in one frame: far beyond the fish's speed, so only a world shift


def header(path, key):
    values = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            prefix = f"# {key}:"
            if line.startswith(prefix):
                values.append(line[len(prefix):].strip())
    return values


def run_arguments(path):
    return [arg for line in header(path, "run") for arg in shlex.split(line)]


def summarise(trace_path):
    events, panels = [], set()
    hits = shifts = frames = 0
    last_fish, last_health, level_started = None, None, False
    with open(trace_path) as f:
        for line in f:
            frame = json.loads(line)
            frames += 1
            names = [event["name"] for event in frame["events"]]
            events += names
            panels.update(frame["panels"])
            health = frame["state"]["HEALTH"]
            # A level start refills health: only drops inside one level count.
            if any(name.startswith("LEVEL_STARTED") for name in names):
                last_health = None
            if last_health is not None and health < last_health:
                hits += last_health - health
            last_health = health
            fish = frame.get("fish")
            if fish and last_fish and max(abs(fish["x"] - last_fish["x"]), abs(fish["z"] - last_fish["z"])) > SHIFT_JUMP:
                shifts += 1
            last_fish = fish
    return {"frames": frames, "events": events, "panels": panels, "hits": hits, "shifts": shifts}


def check(session, trace_path):
    seen = summarise(trace_path)
    failed = []
    for expectation in header(session, "expect"):
        kind, _, value = expectation.partition(" ")
        if kind == "event":
            ok = value in seen["events"]
        elif kind == "panel":
            ok = value in seen["panels"]
        elif kind in ("hits", "shifts"):
            ok = seen[kind] >= int(value)
        else:
            print(f"session: {session}: unknown expectation \"{expectation}\"")
            return 2
        if not ok:
            failed.append(expectation)
    results = [name for name in seen["events"] if name.startswith("LEVEL_ENDED")]
    print(f"{seen['frames']} frames, {seen['events'].count('GET_PERL')} pearls, {seen['hits']} hits, "
          f"{seen['shifts']} world shifts, {', '.join(results) or 'no level ended'}")
    for expectation in failed:
        print(f"session: {session}: expected \"{expectation}\", not seen in {trace_path}")
    return 1 if failed else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "args":
        print("\n".join(run_arguments(argv[2])))
        return 0
    if len(argv) == 4 and argv[1] == "check":
        return check(argv[2], argv[3])
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
