#!/usr/bin/env python3
"""Compares the outputs of MathProbe built for two processors.

    mathcompare.py A.txt B.txt

For each function: the same on both, or in how many inputs it differs, by how many float steps at
most, and the first input where it does. Exit 1 when a "game" function differs ("libm" ones are
only reported: they show what the game's own paths avoid).
"""
import struct
import sys


def as_float(bits):
    return struct.unpack("<f", struct.pack("<I", int(bits, 16)))[0]


def ordered(bits):
    value = int(bits, 16)
    return value if value < 0x80000000 else -(value & 0x7FFFFFFF)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    results = {}  # (kind, name) -> [inputs, differing, most steps, first]
    with open(argv[1]) as fa, open(argv[2]) as fb:
        for line_a, line_b in zip(fa, fb):
            a, b = line_a.split(), line_b.split()
            if a[:4] != b[:4]:
                print(f"mathcompare: the two runs drew different inputs: {line_a.strip()} / {line_b.strip()}")
                return 2
            entry = results.setdefault((a[0], a[1]), [0, 0, 0, None])
            entry[0] += 1
            if a[4:] != b[4:]:
                entry[1] += 1
                steps = max(abs(ordered(x) - ordered(y)) for x, y in zip(a[4:], b[4:]))
                entry[2] = max(entry[2], steps)
                if entry[3] is None:
                    entry[3] = (as_float(a[2]), as_float(a[3]), [as_float(x) for x in a[4:]],
                                [as_float(y) for y in b[4:]])
    failed = False
    for (kind, name), (inputs, differing, steps, first) in results.items():
        if not differing:
            print(f"{kind} {name}: the same in {inputs} inputs")
            continue
        failed |= kind == "game"
        print(f"{kind} {name}: differs in {differing} of {inputs} inputs, by at most {steps} float steps; "
              f"first at ({first[0]!r}, {first[1]!r}): {first[2]} against {first[3]}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
