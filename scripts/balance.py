"""The balance report: plays every level with the autoplayer and says how winnable each one is.

Run through scripts/balance. Each headless game goes through the screens and plays the 20 levels
of one chapter in button order, won or lost (--autoplay --autoplay-sweep); its --results lines
carry each level's parameters as the game drew them (target, time, health) and the outcome.
"""

import argparse
import csv
import html
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor, as_completed
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
LEVELS = range(20)  # the level buttons of a chapter
FIELDS = ["chapter", "level", "seed", "target", "time", "health", "won", "seconds_left", "health_left", "pearls"]
CHAPTER_COLOURS = ["#2a9d8f", "#e9c46a", "#f4a261", "#e76f51", "#8e5572"]
# Every level button open, so any level can be picked from the lists.
OPEN_PREFS = ['AvailLevel={"levels":[19,19,19,19,19,19]}', "AvailChapters=5"]
FRAME_CAP = 40000  # frames per level: far beyond the longest one with its time given back by the clock


def parse_args():
    parser = argparse.ArgumentParser(description="Balance report of the autoplayer over every level.")
    parser.add_argument("--seeds", type=int, default=10, help="attempts per level (default 10)")
    parser.add_argument("--out", default=str(ROOT / "build" / "balance"), help="report folder")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 2), help="parallel games")
    parser.add_argument("--chapters", default="1,2,3,4,5", help="chapters to play, e.g. 1,3")
    parser.add_argument("--binary", required=True, help="the game binary")
    args = parser.parse_args()
    if args.seeds < 1 or args.jobs < 1:
        parser.error("--seeds and --jobs want a whole number from 1 on")
    try:
        args.chapters = sorted({int(c) for c in args.chapters.split(",")})
    except ValueError:
        parser.error("--chapters wants numbers such as 1,2,5")
    if any(c < 1 or c > 5 for c in args.chapters):
        parser.error("--chapters are 1 to 5")
    return args


def play(binary, chapter, seed, scratch):
    """One game that plays the chapter's 20 levels in button order, won or lost; a row per level,
    with the outcome empty for a level the game gave no result for."""
    stem = Path(scratch) / f"{chapter}-{seed}"
    results = f"{stem}.jsonl"
    command = [binary, "--headless", "--seed", str(seed), "--frames", str(FRAME_CAP * len(LEVELS)), "--ads-off",
               "--prefs", f"{stem}.db", "--analytics", f"{stem}-analytics.db", "--results", results,
               "--autoplay", "--autoplay-sweep", "--autoplay-levels", str(len(LEVELS)),
               "--pref", f"CHAPTER_CURRENT={chapter}", "--pref", "LEVEL_CURRENT=0"]
    for pref in OPEN_PREFS:
        command += ["--pref", pref]
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=900)
    lines = Path(results).read_text().splitlines() if Path(results).exists() else []
    played = {}
    for line in lines:
        result = json.loads(line)
        if result["chapter"] == chapter and result["level"] in LEVELS:
            played.setdefault(result["level"], result)
    rows = []
    for level in LEVELS:
        row = {"chapter": chapter, "level": level, "seed": seed}
        result = played.get(level)
        if result is None:
            why = done.stderr.decode(errors="replace").strip()[-200:]
            row["error"] = f"no result (exit {done.returncode}{': ' + why if why else ''})"
        else:
            row.update(target=result["target"], time=result["time"], health=result["health"],
                       won=int(result["won"]), seconds_left=result["secondsLeft"],
                       health_left=result["healthLeft"], pearls=result["pearls"])
        rows.append(row)
    return rows


def run_all(args):
    """Each game plays one chapter with one seed: its 20 levels follow one another, as a player's
    would, so one start-up serves 20 attempts."""
    games = [(c, s) for c in args.chapters for s in range(1, args.seeds + 1)]
    total = len(games) * len(LEVELS)
    rows = []
    started = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="pearlsea-balance-")
    try:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(play, args.binary, c, s, scratch) for c, s in games]
            for future in as_completed(futures):
                rows.extend(future.result())
                won = sum(r.get("won", 0) for r in rows)
                print(f"\rbalance: {len(rows)}/{total} attempts played, {won} won, "
                      f"{time.monotonic() - started:.0f} s", end="", file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(file=sys.stderr)
    rows.sort(key=lambda r: (r["chapter"], r["level"], r["seed"]))
    return rows, time.monotonic() - started


def write_csv(rows, path):
    with open(path, "w", newline="") as out:
        writer = csv.DictWriter(out, fieldnames=FIELDS, extrasaction="ignore", lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)


class Levels:
    """The attempts grouped by level, in play order."""

    def __init__(self, rows, chapters):
        self.keys = [(c, l) for c in chapters for l in LEVELS]
        self.by = {k: [r for r in rows if (r["chapter"], r["level"]) == k and "won" in r] for k in self.keys}

    def win_rate(self, key):
        attempts = self.by[key]
        return 100.0 * sum(r["won"] for r in attempts) / len(attempts) if attempts else float("nan")

    def never_won(self):
        return [k for k in self.keys if self.by[k] and not any(r["won"] for r in self.by[k])]

    def label(self, key):
        return f"{key[0]}-{key[1]}"


def chapter_axis(ax, levels):
    """Level numbers along x, chapter bands behind them."""
    ax.set_xlim(-0.6, len(levels.keys) - 0.4)
    ax.set_xticks(range(len(levels.keys)))
    ax.set_xticklabels([str(l) for _, l in levels.keys], fontsize=7)
    chapters = sorted({c for c, _ in levels.keys})
    for i, chapter in enumerate(chapters):
        first = levels.keys.index((chapter, 0))
        ax.axvspan(first - 0.5, first + 19.5, color=CHAPTER_COLOURS[chapter - 1], alpha=0.08 if i % 2 else 0.16, lw=0)
        ax.text(first + 9.5, 1.0, f"chapter {chapter}", transform=ax.get_xaxis_transform(), ha="center",
                va="bottom", fontsize=10, fontweight="bold", color=CHAPTER_COLOURS[chapter - 1])
    ax.set_xlabel("level (button number) within its chapter")


def plot_win_rate(levels, seeds, path):
    fig, ax = plt.subplots(figsize=(max(8, len(levels.keys) * 0.17), 4.8))
    rates = [levels.win_rate(k) for k in levels.keys]
    colours = [CHAPTER_COLOURS[c - 1] for c, _ in levels.keys]
    ax.bar(range(len(rates)), rates, color=colours, edgecolor="#333333", linewidth=0.3)
    for i, k in enumerate(levels.keys):
        if k in levels.never_won():
            ax.text(i, 2, "✕", ha="center", va="bottom", color="#c1121f", fontsize=9, fontweight="bold")
    ax.axhline(50, color="#555555", lw=0.8, ls="--")
    ax.set_ylim(0, 105)
    ax.set_ylabel(f"won, % of {seeds} attempts")
    ax.set_title("Win rate per level (✕: never won)", pad=18)
    chapter_axis(ax, levels)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def plot_win_grid(levels, path):
    chapters = sorted({c for c, _ in levels.keys})
    grid = [[levels.win_rate((c, l)) for l in LEVELS] for c in chapters]
    fig, ax = plt.subplots(figsize=(11, 1.1 + 0.6 * len(chapters)))
    image = ax.imshow(grid, cmap="RdYlGn", vmin=0, vmax=100, aspect="auto")
    for y, row in enumerate(grid):
        for x, value in enumerate(row):
            ax.text(x, y, "–" if value != value else f"{value:.0f}", ha="center", va="center", fontsize=8)
    ax.set_xticks(range(20))
    ax.set_xlabel("level")
    ax.set_yticks(range(len(chapters)))
    ax.set_yticklabels([f"chapter {c}" for c in chapters])
    ax.set_title("Win rate, % (chapter by level)")
    fig.colorbar(image, ax=ax, fraction=0.02, pad=0.01)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def plot_left(levels, field, allowance, title, ylabel, path, won_only):
    """Box per level of what was left at the end, with the level's allowance marked."""
    fig, ax = plt.subplots(figsize=(max(8, len(levels.keys) * 0.17), 4.8))
    data, positions = [], []
    for i, k in enumerate(levels.keys):
        values = [r[field] for r in levels.by[k] if r["won"] or not won_only]
        if values:
            data.append(values)
            positions.append(i)
        given = sorted({r[allowance] for r in levels.by[k]})
        for value in given:
            ax.plot([i - 0.4, i + 0.4], [value, value], color="#444444", lw=1.2)
    boxes = ax.boxplot(data, positions=positions, widths=0.6, patch_artist=True, showfliers=True,
                       flierprops={"markersize": 2})
    for box, position in zip(boxes["boxes"], positions):
        box.set_facecolor(CHAPTER_COLOURS[levels.keys[position][0] - 1])
    ax.set_ylabel(ylabel)
    ax.set_ylim(bottom=0)
    ax.set_title(title, pad=18)
    chapter_axis(ax, levels)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def plot_targets(levels, path):
    """Each target drawn, won ones left of the level's line and lost ones right, sized by count."""
    fig, ax = plt.subplots(figsize=(max(8, len(levels.keys) * 0.17), 4.8))
    for i, k in enumerate(levels.keys):
        attempts = levels.by[k]
        if not attempts:
            continue
        targets = [r["target"] for r in attempts]
        ax.plot([i, i], [min(targets), max(targets)], color="#999999", lw=1, zorder=1)
        for outcome, colour, marker, shift in ((1, "#2b9348", "o", -0.2), (0, "#c1121f", "x", 0.2)):
            counts = {}
            for r in attempts:
                if r["won"] == outcome:
                    counts[r["target"]] = counts.get(r["target"], 0) + 1
            ax.scatter([i + shift] * len(counts), list(counts), s=[10 + 8 * n for n in counts.values()],
                       c=colour, marker=marker, zorder=2, linewidths=1)
    ax.scatter([], [], c="#2b9348", marker="o", s=18, label="won (left)")
    ax.scatter([], [], c="#c1121f", marker="x", s=18, label="lost (right)")
    ax.legend(loc="upper left", fontsize=8)
    ax.set_ylabel("pearl target drawn (mark size: attempts)")
    ax.set_ylim(bottom=0)
    ax.set_title("Spread of the pearl targets drawn per level, and which of them were won", pad=18)
    chapter_axis(ax, levels)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def plot_shortfall(rows, path):
    """Pearls taken against the target: how near the lost attempts came."""
    played = [r for r in rows if "won" in r]
    fig, ax = plt.subplots(figsize=(6.5, 5.5))
    top = max([r["target"] for r in played] + [1]) + 2
    ax.plot([0, top], [0, top], color="#777777", lw=0.8, ls="--")
    jitter = random.Random(0)  # whole numbers would hide one another; a fixed spread keeps reports alike
    for chapter in sorted({r["chapter"] for r in played}):
        mine = [r for r in played if r["chapter"] == chapter]
        ax.scatter([r["target"] + jitter.uniform(-0.3, 0.3) for r in mine],
                   [r["pearls"] + jitter.uniform(-0.3, 0.3) for r in mine], s=10, alpha=0.5,
                   color=CHAPTER_COLOURS[chapter - 1], label=f"chapter {chapter}")
    ax.set_xlim(0, top)
    ax.set_ylim(0, top)
    ax.set_xlabel("pearl target")
    ax.set_ylabel("pearls taken")
    ax.set_title("Pearls taken against the target\n(on the line: won; below it: lost)")
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def plot_pace(rows, path):
    """Win rate against the pace a level asks for (target pearls per second of its time)."""
    played = [r for r in rows if "won" in r and r["time"] > 0]
    fig, ax = plt.subplots(figsize=(7.5, 4.8))
    edges = [i * 0.05 for i in range(0, 31)]
    centres, rates, counts = [], [], []
    for low, high in zip(edges, edges[1:]):
        inside = [r for r in played if low <= r["target"] / r["time"] < high]
        if inside:
            centres.append((low + high) / 2)
            rates.append(100.0 * sum(r["won"] for r in inside) / len(inside))
            counts.append(len(inside))
    ax.bar(centres, rates, width=0.045, color="#457b9d", edgecolor="#1d3557", linewidth=0.5)
    for x, rate, count in zip(centres, rates, counts):
        ax.text(x, rate + 1.5, str(count), ha="center", fontsize=7, color="#555555")
    ax.set_xlim(0, max(centres + [0.5]) + 0.05)
    ax.set_ylim(0, 108)
    ax.set_xlabel("pace asked: pearl target ÷ seconds allowed")
    ax.set_ylabel("won, %")
    ax.set_title("Win rate by the pace a level asks for (numbers: attempts)")
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def describe(levels, key):
    attempts = levels.by[key]
    targets = [r["target"] for r in attempts]
    pearls = [r["pearls"] for r in attempts]
    causes = ["health" if r["health_left"] == 0 else "time" for r in attempts if not r["won"]]
    cause = max(set(causes), key=causes.count) if causes else "-"
    return (f"<td>{levels.label(key)}</td><td>{levels.win_rate(key):.0f}%</td><td>{attempts[0]['time']} s</td>"
            f"<td>{attempts[0]['health']}</td><td>{min(targets)}–{max(targets)}</td>"
            f"<td>{sum(pearls) / len(pearls):.1f}</td><td>{cause}</td>")


def write_html(rows, levels, args, seconds, out):
    played = [r for r in rows if "won" in r]
    failed = [r for r in rows if "won" not in r]
    chapters = sorted({c for c, _ in levels.keys})
    per_chapter = "".join(
        f"<tr><td>chapter {c}</td><td>{100.0 * sum(r['won'] for r in played if r['chapter'] == c) / max(1, sum(1 for r in played if r['chapter'] == c)):.0f}%</td>"
        f"<td>{sum(1 for k in levels.never_won() if k[0] == c)}</td></tr>" for c in chapters)
    head = "<tr><th>level</th><th>won</th><th>time</th><th>health</th><th>targets drawn</th><th>pearls taken (mean)</th><th>lost mostly by</th></tr>"
    never = levels.never_won()
    never_rows = "".join(f"<tr>{describe(levels, k)}</tr>" for k in never)
    ranked = sorted((k for k in levels.keys if levels.by[k]), key=levels.win_rate)
    hardest = "".join(f"<tr>{describe(levels, k)}</tr>" for k in ranked[:15])
    never_text = (", ".join(levels.label(k) for k in never) if never else "none: every level was won at least once")
    failed_text = "".join(f"<li>{r['chapter']}-{r['level']} seed {r['seed']}: {html.escape(r['error'])}</li>"
                          for r in failed)
    figures = [
        ("win-rate.png", "How often the autoplayer won each level. Levels marked ✕ were never won."),
        ("win-grid.png", "The same win rates as a grid: one row per chapter, one cell per level."),
        ("time-left.png", "Seconds left on the countdown when a level was won (boxes), against the level's "
                          "time allowance (the dash). A box near zero: the level is won at the last moment; "
                          "a box near the dash: the time is generous. The clock power-up gives the full time "
                          "back, so a level can end with more left than a simple run would."),
        ("health-left.png", "Health left at the end of every attempt (boxes), against the starting health "
                            "(the dash). The heart power-up sets health to 5."),
        ("targets.png", "The pearl targets drawn for each level by the game's formula (grey: their range), "
                        "with won attempts in green and lost ones in red: where the red begins is the target "
                        "the autoplayer cannot reach in the time."),
        ("pearls-vs-target.png", "Pearls taken against the target for every attempt: points below the line "
                                 "were lost, and how far below says by how much."),
        ("win-vs-pace.png", "Win rate against the pace a level asks for, its pearl target divided by its "
                            "seconds, over all attempts: the pace the autoplayer keeps up with is the one a "
                            "target and time should be set against."),
    ]
    images = "".join(f"<figure><img src='{name}' alt='{name}'><figcaption>{text}</figcaption></figure>"
                     for name, text in figures)
    page = f"""<!doctype html>
<html><head><meta charset="utf-8"><title>Pearl Sea balance report</title>
<style>
body {{ font-family: sans-serif; margin: 2em auto; max-width: 1900px; padding: 0 1em; color: #222; }}
table {{ border-collapse: collapse; margin: 0.5em 0 1.5em; }}
td, th {{ border: 1px solid #ccc; padding: 0.25em 0.7em; text-align: right; }}
th {{ background: #f0f0f0; }}
figure {{ margin: 1.5em 0; }} img {{ max-width: 100%; }} figcaption {{ color: #555; max-width: 70em; }}
.never {{ background: #fff0f0; border: 1px solid #e0b0b0; padding: 0.6em 1em; }}
</style></head><body>
<h1>Pearl Sea balance report</h1>
<p>{len(played)} attempts: {len(levels.keys)} levels × {args.seeds} seeds, played by the autoplayer
(it sees only what is on screen and steers with A, D and S), in {seconds:.0f} s with {args.jobs} parallel games.
The targets, times and health are the game's own, as each run drew them. Every attempt is in
<a href="balance.csv">balance.csv</a>. Overall win rate: <b>{100.0 * sum(r['won'] for r in played) / max(1, len(played)):.0f}%</b>.</p>
<p class="never"><b>Levels the autoplayer never won:</b> {never_text}</p>
<table><tr><th>chapter</th><th>won</th><th>levels never won</th></tr>{per_chapter}</table>
{"<h2>Never won</h2><table>" + head + never_rows + "</table>" if never else ""}
<h2>Hardest levels</h2><table>{head}{hardest}</table>
{"<h2>Attempts without a result</h2><ul>" + failed_text + "</ul>" if failed else ""}
<h2>Figures</h2>{images}
</body></html>
"""
    (out / "index.html").write_text(page)


def main():
    args = parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    rows, seconds = run_all(args)
    write_csv(rows, out / "balance.csv")
    levels = Levels(rows, args.chapters)
    plot_win_rate(levels, args.seeds, out / "win-rate.png")
    plot_win_grid(levels, out / "win-grid.png")
    plot_left(levels, "seconds_left", "time", "Seconds left when the level was won (dash: the level's time)",
              "seconds", out / "time-left.png", won_only=True)
    plot_left(levels, "health_left", "health", "Health left at the end (dash: the starting health)",
              "health", out / "health-left.png", won_only=False)
    plot_targets(levels, out / "targets.png")
    plot_shortfall(rows, out / "pearls-vs-target.png")
    plot_pace(rows, out / "win-vs-pace.png")
    write_html(rows, levels, args, seconds, out)
    never = levels.never_won()
    print(f"balance: {len(rows)} attempts in {seconds:.0f} s; never won: "
          f"{', '.join(levels.label(k) for k in never) if never else 'none'}")
    print(f"balance: report in {out / 'index.html'}")
    failed = [r for r in rows if "won" not in r]
    if failed:
        print(f"balance: {len(failed)} attempts gave no result (listed in the report)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
