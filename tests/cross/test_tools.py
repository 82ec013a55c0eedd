#!/usr/bin/env python3
"""The replay check's own tools: scripts/tracediff and tests/cross/session.py, on small traces."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TRACEDIFF = os.path.join(HERE, "..", "..", "scripts", "tracediff")
SESSION = os.path.join(HERE, "session.py")


def frame(number, x=0.0, health=4, events=(), panels=("gameInterface",)):
    return {"frame": number, "fish": {"x": x, "z": 0.0}, "state": {"HEALTH": health},
            "events": [{"name": name, "time": f"2026-01-01T00:00:0{number % 10}"} for name in events],
            "panels": list(panels), "log": []}


class Files:
    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def trace(self, name, frames):
        return self.write(name, "".join(json.dumps(f) + "\n" for f in frames))


def run(*args):
    # A script runs by its own first line (tracediff is a shell wrapper around the built tool).
    command = [sys.executable, *args] if args[0].endswith(".py") else list(args)
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class TraceDiffTest(unittest.TestCase):
    def setUp(self):
        self.files = Files()
        self.addCleanup(self.files.dir.cleanup)

    def test_names_the_first_differing_frame_and_field_and_by_how_much(self):
        a = self.files.trace("a", [frame(1, 1.0), frame(2, 2.0), frame(3, 3.0, health=4)])
        b = self.files.trace("b", [frame(1, 1.0), frame(2, 2.0000002), frame(3, 3.0, health=3)])
        code, out = run(TRACEDIFF, a, b)
        self.assertEqual(code, 1)
        self.assertIn("first difference: frame 2, fish.x: recorded 2.0, now 2.0000002", out)
        self.assertIn("1 float steps", out)
        self.assertNotIn("HEALTH", out, "without --all it stops at the first difference")
        code, out = run(TRACEDIFF, "--all", a, b)
        self.assertIn("state/HEALTH: from frame 3, state.HEALTH: recorded 4, now 3", out)

    def test_wall_clock_stamps_are_left_out(self):
        a = self.files.trace("a", [frame(1, events=["GET_PERL"])])
        b = self.files.trace("b", [dict(frame(1, events=["GET_PERL"]), events=[{"name": "GET_PERL", "time": "later"}])])
        self.assertEqual(run(TRACEDIFF, a, b)[0], 0)
        c = self.files.trace("c", [dict(frame(1, events=["GET_PERL"]), events=[{"name": "GET_GOLD", "time": "later"}])])
        self.assertEqual(run(TRACEDIFF, a, c)[0], 1, "an event's name still counts")

    def test_a_shorter_trace_differs_and_bad_input_is_said(self):
        a = self.files.trace("a", [frame(1), frame(2)])
        b = self.files.trace("b", [frame(1)])
        code, out = run(TRACEDIFF, a, b)
        self.assertEqual(code, 1)
        self.assertIn("recorded 2 frames, now 1", out)
        bad = self.files.write("bad", "{\"frame\": 1}\nnot json\n")
        code, out = run(TRACEDIFF, a, bad)
        self.assertNotEqual(code, 0)
        self.assertIn(":2: not a JSON object", out)


class SessionTest(unittest.TestCase):
    def setUp(self):
        self.files = Files()
        self.addCleanup(self.files.dir.cleanup)
        self.session = self.files.write("s.txt", "# run: --seed 5 --pref 'A={\"b\":[1]}'\n"
                                                 "# expect: shifts 1\n# expect: hits 1\n"
                                                 "# expect: event LEVEL_ENDED_WIN_1_0\n5 click PlayButton\n")

    def test_arguments_keep_their_quoting(self):
        code, out = run(SESSION, "args", self.session)
        self.assertEqual(out.splitlines(), ["--seed", "5", "--pref", 'A={"b":[1]}'])

    def test_shifts_hits_and_events_are_counted_and_a_missing_one_fails(self):
        frames = [frame(1, 0.0, 4, ["LEVEL_STARTED_1_0"]), frame(2, 0.3, 3), frame(3, -40.0, 3),
                  frame(4, -39.7, 5, ["LEVEL_STARTED_1_1"]), frame(5, -39.4, 5, ["LEVEL_ENDED_WIN_1_0"])]
        code, out = run(SESSION, "check", self.session, self.files.trace("t", frames))
        self.assertEqual(code, 0, out)
        self.assertIn("1 hits, 1 world shifts", out, "a new level's health is no hit, a small step no shift")
        code, out = run(SESSION, "check", self.session, self.files.trace("t2", frames[:3]))
        self.assertEqual(code, 1)
        self.assertIn('expected "event LEVEL_ENDED_WIN_1_0"', out)


if __name__ == "__main__":
    unittest.main()
