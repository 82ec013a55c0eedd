"""The balance report: plays the chapters with the autoplayer and says how winnable each level is.

Run through scripts/balance. By default each headless game plays one chapter as a player meets it:
entered as the game enters it (chapter 1 at level 0 from the list, the later chapters at level 1
through Next after the chapter before), then Next after a win and Repeat after a loss, until the
chapter is completed (--autoplay-chapter) or an attempt cap is reached. --sweep plays the 20 level
buttons of a chapter in order instead, won or lost. The games' --results lines carry each level's
parameters as the game drew them and what happened in it.

Every win rate comes with its 95 % Wilson interval and the number of attempts it rests on.
--compare DIR_A DIR_B writes a page of the differences between two reports.
"""

import argparse
import csv
import datetime
import html
import json
import math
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
BUTTONS = range(20)  # the level buttons of a chapter
POWER_UPS = ["heart", "clock", "mask", "star"]
FIELDS = ["chapter", "level", "seed", "target", "time", "health", "won", "seconds_left", "health_left", "pearls",
          "skill", "attempt", "hits", "health_lost", "health_gained", "power_ups", "first_pearl", "pearls_short", "cause",
          "chapter_done", "what_if"]
LEVEL_FIELDS = ["skill", "chapter", "level", "attempts", "wins", "win_rate", "win_low", "win_high", "time", "health",
                "target_min", "target_max", "main_loss", "losses_by_health", "losses_by_time", "mean_hits",
                "mean_first_pearl", "mean_pearls_short"]
CHAPTER_COLOURS = ["#2a9d8f", "#e9c46a", "#f4a261", "#e76f51", "#8e5572"]
# Every level button open, so any level can be picked from the lists (the sweep).
OPEN_PREFS = ['AvailLevel={"levels":[19,19,19,19,19,19]}', "AvailChapters=5"]
FRAME_CAP = 40000  # frames per level: far beyond the longest one with its time given back by the clock
Z = 1.959964  # 95 %
# 96 attempts give a Wilson interval of at most +-10 points at any rate; every level a player
# meets is attempted at least once per game, so this many games give each level that many.
DEFAULT_SEEDS = 96
ATTEMPT_CAP = 120  # results per player's game: a chapter not completed by then is reported as such


def parse_args(argv=None):
    parser = argparse.ArgumentParser(description="Balance report of the autoplayer over the chapters.")
    parser.add_argument("--seeds", type=int, default=DEFAULT_SEEDS,
                        help=f"games per chapter (default {DEFAULT_SEEDS}: every level within +-10 points)")
    parser.add_argument("--out", default=str(ROOT / "build" / "balance"), help="report folder")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 2), help="parallel games")
    parser.add_argument("--chapters", default="1,2,3,4,5", help="chapters to play, e.g. 1,3")
    parser.add_argument("--sweep", action="store_true",
                        help="play the 20 level buttons of a chapter in order, won or lost")
    parser.add_argument("--skill", default="ace", help="autoplayer profiles, e.g. ace or ace,casual")
    parser.add_argument("--what-if", dest="what_if", action="append", default=[], metavar="KEY=VALUE",
                        help="a level formula constant changed for this report (repeatable)")
    parser.add_argument("--attempt-cap", type=int, default=ATTEMPT_CAP, help="results per player's game")
    parser.add_argument("--compare", nargs=2, metavar=("DIR_A", "DIR_B"), help="compare two reports")
    parser.add_argument("--binary", required=True, help="the game binary")
    args = parser.parse_args(argv)
    if args.compare:
        return args
    if args.seeds < 1 or args.jobs < 1 or args.attempt_cap < 1:
        parser.error("--seeds, --jobs and --attempt-cap want a whole number from 1 on")
    try:
        args.chapters = sorted({int(c) for c in args.chapters.split(",")})
    except ValueError:
        parser.error("--chapters wants numbers such as 1,2,5")
    if any(c < 1 or c > 5 for c in args.chapters):
        parser.error("--chapters are 1 to 5")
    args.skills = [s for s in args.skill.split(",") if s]
    if not args.skills:
        parser.error("--skill wants a profile name")
    return args


# ---------------------------------------------------------------------------------------- figures

def wilson(wins, attempts):
    """The 95 % Wilson interval of a rate, in percent; (nan, nan) without attempts."""
    if attempts == 0:
        return float("nan"), float("nan")
    p = wins / attempts
    z2 = Z * Z
    centre = (p + z2 / (2 * attempts)) / (1 + z2 / attempts)
    half = Z * math.sqrt(p * (1 - p) / attempts + z2 / (4 * attempts * attempts)) / (1 + z2 / attempts)
    return 100.0 * max(0.0, centre - half), 100.0 * min(1.0, centre + half)


def rate(rows):
    wins = sum(r["won"] for r in rows)
    low, high = wilson(wins, len(rows))
    return {"wins": wins, "attempts": len(rows), "rate": 100.0 * wins / len(rows) if rows else float("nan"),
            "low": low, "high": high}


def error_bar(r):
    """The interval as matplotlib's yerr of one bar (never below 0 from rounding)."""
    return [[max(0.0, r["rate"] - r["low"])], [max(0.0, r["high"] - r["rate"])]]


def rate_text(r):
    if not r["attempts"]:
        return "–"
    return f"{r['rate']:.0f}% <small>[{r['low']:.0f}–{r['high']:.0f}] n={r['attempts']}</small>"


def mean(values):
    values = [v for v in values if v is not None]
    return sum(values) / len(values) if values else None


def cause_of(row):
    """Why an attempt was lost: health, time, or won."""
    if row["won"]:
        return "won"
    return "health" if row["health_left"] <= 0 else "time"


# ------------------------------------------------------------------------------------------- runs

def game_command(args, binary, chapter, seed, skill, stem):
    command = [binary, "--headless", "--seed", str(seed), "--ads-off", "--prefs", f"{stem}.db",
               "--analytics", f"{stem}-analytics.db", "--results", f"{stem}.jsonl", "--autoplay"]
    if skill != "ace":
        command += ["--skill", skill]
    for setting in args.what_if:
        command += ["--what-if", setting]
    if args.sweep:
        command += ["--frames", str(FRAME_CAP * len(BUTTONS)), "--autoplay-sweep",
                    "--autoplay-levels", str(len(BUTTONS)),
                    "--pref", f"CHAPTER_CURRENT={chapter}", "--pref", "LEVEL_CURRENT=0"]
        for pref in OPEN_PREFS:
            command += ["--pref", pref]
    else:
        command += ["--frames", str(FRAME_CAP * args.attempt_cap), "--autoplay-chapter",
                    "--autoplay-levels", str(args.attempt_cap)]
        command += entry_prefs(chapter)
    return command


def entry_prefs(chapter):
    """The store as a player has it on entering the chapter. Chapter 1: a fresh install, level 0
    from the list. A later chapter: the one before just completed, so the game serves level 1 (a
    level button pressed with the current level past 20 starts level 1 of the next chapter, as
    Next does after the chapter's 20th win)."""
    if chapter == 1:
        return ["--pref", "CHAPTER_CURRENT=1", "--pref", "LEVEL_CURRENT=0"]
    counts = [20 if c < chapter else 0 for c in range(6)]
    counts[0] = 1
    return ["--pref", f"CHAPTER_CURRENT={chapter - 1}", "--pref", "LEVEL_CURRENT=21",
            "--pref", f"AvailChapters={chapter}", "--pref", 'AvailLevel={"levels":' + json.dumps(counts) + "}"]


def play(args, binary, chapter, seed, skill, scratch):
    """One game; a row per result, and the game's own summary."""
    stem = Path(scratch) / f"{skill}-{chapter}-{seed}"
    command = game_command(args, binary, chapter, seed, skill, stem)
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=3600)
    results = Path(f"{stem}.jsonl")
    lines = results.read_text().splitlines() if results.exists() else []
    rows = []
    for attempt, line in enumerate(lines, 1):
        result = json.loads(line)
        if result["chapter"] != chapter:
            continue
        if args.sweep and any(r["level"] == result["level"] for r in rows):
            continue
        rows.append(row_of(result, seed, skill, attempt))
    game = {"chapter": chapter, "seed": seed, "skill": skill, "attempts": len(rows),
            "finished": any(r["chapter_done"] for r in rows), "error": None}
    if done.returncode != 0 or (args.sweep and len(rows) < len(BUTTONS)) or not rows:
        why = done.stderr.decode(errors="replace").strip()[-200:]
        game["error"] = f"exit {done.returncode}, {len(rows)} results{': ' + why if why else ''}"
    return rows, game


def row_of(result, seed, skill, attempt):
    taken = result.get("powerUps", [])
    row = {"chapter": result["chapter"], "level": result["level"], "seed": seed, "target": result["target"],
           "time": result["time"], "health": result["health"], "won": int(result["won"]),
           "seconds_left": result["secondsLeft"], "health_left": result["healthLeft"], "pearls": result["pearls"],
           "skill": skill, "attempt": attempt, "hits": result.get("hits", 0),
           "health_lost": result.get("healthLost", 0), "health_gained": result.get("healthGained", 0),
           "power_ups": ";".join(f"{p['kind']}@{p['at']:.1f}" for p in taken),
           "taken": {p["kind"] for p in taken},
           "first_pearl": None if result.get("firstPearl") is None else round(result["firstPearl"], 2),
           "pearls_short": result.get("pearlsShort", max(0, result["target"] - result["pearls"])),
           "chapter_done": int(bool(result.get("chapterDone", False))), "what_if": result.get("whatIf", "")}
    row["cause"] = cause_of(row)
    return row


def check_options(args):
    """A profile or what-if the game does not know stops the report before any game is played."""
    scratch = tempfile.mkdtemp(prefix="pearlsea-balance-check-")
    try:
        for skill in args.skills:
            command = [args.binary, "--headless", "--frames", "1", "--ads-off", "--prefs", f"{scratch}/p.db",
                       "--analytics", f"{scratch}/a.db", "--autoplay", "--skill", skill]
            for setting in args.what_if:
                command += ["--what-if", setting]
            done = subprocess.run(command, capture_output=True, text=True, timeout=120)
            if done.returncode != 0:
                first = next((l for l in (done.stderr + done.stdout).splitlines() if l.startswith("pearlsea:")),
                             f"exit {done.returncode}")
                raise SystemExit(f"balance: the game refuses the options: {first}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run_all(args):
    games = [(c, s, k) for k in args.skills for c in args.chapters for s in range(1, args.seeds + 1)]
    rows, summaries = [], []
    started = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="pearlsea-balance-")
    print(f"balance: {len(games)} games ({'sweep' if args.sweep else 'as a player meets the levels'}, "
          f"skill {args.skill}, chapters {','.join(map(str, args.chapters))}), {args.jobs} at a time",
          file=sys.stderr, flush=True)
    try:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(play, args, args.binary, c, s, k, scratch) for c, s, k in games]
            for future in as_completed(futures):
                played, game = future.result()
                rows.extend(played)
                summaries.append(game)
                won = sum(r["won"] for r in rows)
                print(f"\rbalance: {len(summaries)}/{len(games)} games, {len(rows)} attempts played, {won} won, "
                      f"{time.monotonic() - started:.0f} s", end="", file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(file=sys.stderr)
    rows.sort(key=lambda r: (r["skill"], r["chapter"], r["seed"], r["attempt"]))
    summaries.sort(key=lambda g: (g["skill"], g["chapter"], g["seed"]))
    return rows, summaries, time.monotonic() - started


# ------------------------------------------------------------------------------------ the numbers

class Report:
    """The attempts of one profile grouped by level and chapter."""

    def __init__(self, rows, games, chapters, sweep):
        self.rows = rows
        self.games = games
        self.chapters = chapters
        expected = {c: list(BUTTONS) if sweep or c == 1 else list(range(1, 21)) for c in chapters}
        seen = {(r["chapter"], r["level"]) for r in rows}
        self.keys = sorted({(c, l) for c in chapters for l in expected[c]} | seen)
        self.by = {k: [r for r in rows if (r["chapter"], r["level"]) == k] for k in self.keys}

    def rate(self, key):
        return rate(self.by[key])

    def chapter_rows(self, chapter):
        return [r for r in self.rows if r["chapter"] == chapter]

    def never_won(self):
        return [k for k in self.keys if self.by[k] and not any(r["won"] for r in self.by[k])]

    def unplayed(self):
        return [k for k in self.keys if not self.by[k]]

    @staticmethod
    def label(key):
        return f"{key[0]}-{key[1]}"

    def main_loss(self, key):
        causes = [r["cause"] for r in self.by[key] if not r["won"]]
        if not causes:
            return "-"
        health = causes.count("health")
        return "health" if health > len(causes) - health else "time"

    def expected_attempts(self, chapter):
        """Mean attempts to complete the chapter over the games that did, with a 95 % interval."""
        games = [g for g in self.games if g["chapter"] == chapter and not g["error"]]
        done = [g["attempts"] for g in games if g["finished"]]
        if not done:
            return {"games": len(games), "finished": 0, "mean": None, "half": None}
        m = sum(done) / len(done)
        sd = math.sqrt(sum((x - m) ** 2 for x in done) / (len(done) - 1)) if len(done) > 1 else 0.0
        return {"games": len(games), "finished": len(done), "mean": m, "half": Z * sd / math.sqrt(len(done))}

    def power_up_effect(self, kind, chapter=None):
        rows = self.rows if chapter is None else self.chapter_rows(chapter)
        return rate([r for r in rows if kind in r["taken"]]), rate([r for r in rows if kind not in r["taken"]])

    def by_target(self, key):
        """Win rate for each target drawn at the level."""
        counts = {}
        for r in self.by[key]:
            counts.setdefault(r["target"], []).append(r)
        return {t: rate(rs) for t, rs in sorted(counts.items())}

    def target_spread(self, key, least=5):
        """Highest less lowest win rate over the targets drawn at least `least` times."""
        rates = [r["rate"] for r in self.by_target(key).values() if r["attempts"] >= least]
        return max(rates) - min(rates) if len(rates) > 1 else None


def write_csv(rows, path):
    with open(path, "w", newline="") as out:
        writer = csv.DictWriter(out, fieldnames=FIELDS, extrasaction="ignore", lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)


def level_rows(report, skill):
    out = []
    for key in report.keys:
        attempts = report.by[key]
        r = report.rate(key)
        lost = [a for a in attempts if not a["won"]]
        out.append({
            "skill": skill, "chapter": key[0], "level": key[1], "attempts": r["attempts"], "wins": r["wins"],
            "win_rate": fmt(r["rate"]), "win_low": fmt(r["low"]), "win_high": fmt(r["high"]),
            "time": attempts[0]["time"] if attempts else "", "health": attempts[0]["health"] if attempts else "",
            "target_min": min((a["target"] for a in attempts), default=""),
            "target_max": max((a["target"] for a in attempts), default=""),
            "main_loss": report.main_loss(key), "losses_by_health": sum(a["cause"] == "health" for a in lost),
            "losses_by_time": sum(a["cause"] == "time" for a in lost),
            "mean_hits": fmt(mean([a["hits"] for a in attempts]), 2),
            "mean_first_pearl": fmt(mean([a["first_pearl"] for a in attempts]), 2),
            "mean_pearls_short": fmt(mean([a["pearls_short"] for a in lost]), 2)})
    return out


def fmt(value, places=1):
    return "" if value is None or value != value else f"{value:.{places}f}"


def write_level_csv(rows, path):
    with open(path, "w", newline="") as out:
        writer = csv.DictWriter(out, fieldnames=LEVEL_FIELDS, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)


# ------------------------------------------------------------------------------------------ plots

def chapter_axis(ax, report):
    """Level numbers along x, chapter bands behind them."""
    keys = report.keys
    ax.set_xlim(-0.6, len(keys) - 0.4)
    ax.set_xticks(range(len(keys)))
    ax.set_xticklabels([str(l) for _, l in keys], fontsize=7)
    for i, chapter in enumerate(report.chapters):
        places = [n for n, k in enumerate(keys) if k[0] == chapter]
        first, last = places[0], places[-1]
        ax.axvspan(first - 0.5, last + 0.5, color=CHAPTER_COLOURS[chapter - 1], alpha=0.08 if i % 2 else 0.16, lw=0)
        ax.text((first + last) / 2, 1.0, f"chapter {chapter}", transform=ax.get_xaxis_transform(), ha="center",
                va="bottom", fontsize=10, fontweight="bold", color=CHAPTER_COLOURS[chapter - 1])
    ax.set_xlabel("level within its chapter")


def wide(report):
    return plt.subplots(figsize=(max(8, len(report.keys) * 0.2), 4.8))


def save(fig, path):
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def plot_win_rate(report, path):
    fig, ax = wide(report)
    rates = [report.rate(k) for k in report.keys]
    values = [r["rate"] if r["attempts"] else 0 for r in rates]
    below = [max(0, r["rate"] - r["low"]) if r["attempts"] else 0 for r in rates]
    above = [max(0, r["high"] - r["rate"]) if r["attempts"] else 0 for r in rates]
    colours = [CHAPTER_COLOURS[c - 1] for c, _ in report.keys]
    ax.bar(range(len(values)), values, color=colours, edgecolor="#333333", linewidth=0.3,
           yerr=[below, above], error_kw={"elinewidth": 0.8, "capsize": 1.5, "ecolor": "#222222"})
    never = report.never_won()
    for i, k in enumerate(report.keys):
        if k in never:
            ax.text(i, 2, "✕", ha="center", va="bottom", color="#c1121f", fontsize=9, fontweight="bold")
    ax.axhline(50, color="#555555", lw=0.8, ls="--")
    ax.set_ylim(0, 105)
    ax.set_ylabel("won, % of attempts (bars: 95 % interval)")
    ax.set_title("Win rate per level with its 95 % Wilson interval (✕: never won)", pad=18)
    chapter_axis(ax, report)
    save(fig, path)


def plot_win_grid(report, path):
    levels = sorted({l for _, l in report.keys})
    grid = [[report.rate((c, l))["rate"] if (c, l) in report.by and report.by[(c, l)] else float("nan")
             for l in levels] for c in report.chapters]
    fig, ax = plt.subplots(figsize=(12, 1.3 + 0.7 * len(report.chapters)))
    image = ax.imshow(grid, cmap="RdYlGn", vmin=0, vmax=100, aspect="auto")
    for y, chapter in enumerate(report.chapters):
        for x, level in enumerate(levels):
            key = (chapter, level)
            if key not in report.by or not report.by[key]:
                continue
            r = report.rate(key)
            ax.text(x, y, f"{r['rate']:.0f}\n±{(r['high'] - r['low']) / 2:.0f}", ha="center", va="center",
                    fontsize=6.5)
    ax.set_xticks(range(len(levels)))
    ax.set_xticklabels([str(l) for l in levels])
    ax.set_xlabel("level")
    ax.set_yticks(range(len(report.chapters)))
    ax.set_yticklabels([f"chapter {c}" for c in report.chapters])
    ax.set_title("Win rate, % (chapter by level; ±: half the 95 % interval)")
    fig.colorbar(image, ax=ax, fraction=0.02, pad=0.01)
    save(fig, path)


def plot_left(report, field, allowance, title, ylabel, path, won_only):
    """Box per level of what was left at the end, with the level's allowance marked."""
    fig, ax = wide(report)
    data, positions = [], []
    for i, k in enumerate(report.keys):
        values = [r[field] for r in report.by[k] if r["won"] or not won_only]
        if values:
            data.append(values)
            positions.append(i)
        for value in sorted({r[allowance] for r in report.by[k]}):
            ax.plot([i - 0.4, i + 0.4], [value, value], color="#444444", lw=1.2)
    if data:
        boxes = ax.boxplot(data, positions=positions, widths=0.6, patch_artist=True, showfliers=True,
                           flierprops={"markersize": 2})
        for box, position in zip(boxes["boxes"], positions):
            box.set_facecolor(CHAPTER_COLOURS[report.keys[position][0] - 1])
    ax.set_ylabel(ylabel)
    ax.set_ylim(bottom=0)
    ax.set_title(title, pad=18)
    chapter_axis(ax, report)
    save(fig, path)


def plot_targets(report, path):
    """The win rate of each target drawn, per level: the spread the random draw adds."""
    fig, ax = wide(report)
    for i, k in enumerate(report.keys):
        by = report.by_target(k)
        if not by:
            continue
        ax.plot([i, i], [min(by), max(by)], color="#bbbbbb", lw=1, zorder=1)
        ax.scatter([i] * len(by), list(by), s=[8 + 3 * r["attempts"] for r in by.values()],
                   c=[r["rate"] for r in by.values()], cmap="RdYlGn", vmin=0, vmax=100, zorder=2,
                   edgecolors="#333333", linewidths=0.3)
    mappable = plt.cm.ScalarMappable(cmap="RdYlGn", norm=plt.Normalize(0, 100))
    fig.colorbar(mappable, ax=ax, fraction=0.02, pad=0.01, label="won, % of the attempts with that target")
    ax.set_ylabel("pearl target drawn (mark size: attempts)")
    ax.set_ylim(bottom=0)
    ax.set_title("Win rate by the target drawn, per level", pad=18)
    chapter_axis(ax, report)
    save(fig, path)


def plot_causes(report, path):
    """Per level: the share of attempts won, lost by health and lost by time."""
    fig, ax = wide(report)
    x = range(len(report.keys))
    shares = {cause: [] for cause in ("won", "health", "time")}
    for k in report.keys:
        n = len(report.by[k]) or 1
        for cause in shares:
            shares[cause].append(100.0 * sum(r["cause"] == cause for r in report.by[k]) / n)
    bottom = [0.0] * len(report.keys)
    for cause, colour in (("won", "#2b9348"), ("health", "#c1121f"), ("time", "#f4a261")):
        ax.bar(x, shares[cause], bottom=bottom, color=colour, label=cause if cause == "won" else f"lost: {cause}")
        bottom = [b + s for b, s in zip(bottom, shares[cause])]
    ax.set_ylim(0, 100)
    ax.set_ylabel("% of attempts")
    ax.legend(loc="lower left", fontsize=8)
    ax.set_title("How each level's attempts ended", pad=18)
    chapter_axis(ax, report)
    save(fig, path)


def plot_power_ups(report, path):
    """Win rate with and without each power-up, with intervals."""
    fig, ax = plt.subplots(figsize=(7.5, 4.5))
    for i, kind in enumerate(POWER_UPS):
        taken, not_taken = report.power_up_effect(kind)
        for shift, r, colour, label in ((-0.18, taken, "#2b9348", "taken"), (0.18, not_taken, "#999999", "not taken")):
            if not r["attempts"]:
                continue
            ax.bar(i + shift, r["rate"], width=0.34, color=colour, label=label if i == 0 else None,
                   yerr=error_bar(r), capsize=3)
            ax.text(i + shift, 2, f"n={r['attempts']}", ha="center", fontsize=7, rotation=90, va="bottom")
    ax.set_xticks(range(len(POWER_UPS)))
    ax.set_xticklabels(POWER_UPS)
    ax.set_ylim(0, 105)
    ax.set_ylabel("won, %")
    ax.legend(fontsize=8)
    ax.set_title("Win rate of the attempts that took each power-up, and of those that did not")
    save(fig, path)


def plot_shortfall(rows, path):
    """Pearls taken against the target: how near the lost attempts came."""
    fig, ax = plt.subplots(figsize=(6.5, 5.5))
    top = max([r["target"] for r in rows] + [1]) + 2
    ax.plot([0, top], [0, top], color="#777777", lw=0.8, ls="--")
    jitter = random.Random(0)  # whole numbers would hide one another; a fixed spread keeps reports alike
    for chapter in sorted({r["chapter"] for r in rows}):
        mine = [r for r in rows if r["chapter"] == chapter]
        ax.scatter([r["target"] + jitter.uniform(-0.3, 0.3) for r in mine],
                   [r["pearls"] + jitter.uniform(-0.3, 0.3) for r in mine], s=10, alpha=0.5,
                   color=CHAPTER_COLOURS[chapter - 1], label=f"chapter {chapter}")
    ax.set_xlim(0, top)
    ax.set_ylim(0, top)
    ax.set_xlabel("pearl target")
    ax.set_ylabel("pearls taken")
    ax.set_title("Pearls taken against the target\n(on the line: won; below it: lost)")
    ax.legend(fontsize=8)
    save(fig, path)


def plot_pace(rows, path):
    """Win rate against the pace a level asks for (target pearls per second of its time)."""
    played = [r for r in rows if r["time"] > 0]
    fig, ax = plt.subplots(figsize=(7.5, 4.8))
    edges = [i * 0.05 for i in range(0, 31)]
    for low, high in zip(edges, edges[1:]):
        inside = [r for r in played if low <= r["target"] / r["time"] < high]
        if not inside:
            continue
        r = rate(inside)
        centre = (low + high) / 2
        ax.bar(centre, r["rate"], width=0.045, color="#457b9d", edgecolor="#1d3557", linewidth=0.5,
               yerr=error_bar(r), capsize=2)
        ax.text(centre, 1.5, str(r["attempts"]), ha="center", fontsize=7, color="#ffffff")
    ax.set_xlim(0, 1.55)
    ax.set_ylim(0, 108)
    ax.set_xlabel("pace asked: pearl target ÷ seconds allowed")
    ax.set_ylabel("won, %")
    ax.set_title("Win rate by the pace a level asks for (numbers: attempts)")
    save(fig, path)


FIGURES = [
    ("win-rate.png", "How often the autoplayer won each level, with the 95 % Wilson interval of that rate. "
                     "Levels marked ✕ were never won."),
    ("win-grid.png", "The same win rates as a grid: one row per chapter, one cell per level, with half the "
                     "interval under each rate."),
    ("causes.png", "How the attempts at each level ended: won, lost with health at 0, or lost on time."),
    ("targets.png", "The win rate of each pearl target the level's random draw gave (colour), sized by how "
                    "often it was drawn: a column that runs from green to red is a level whose difficulty the "
                    "draw decides."),
    ("power-ups.png", "The win rate of the attempts that took each power-up against those that did not. "
                      "Taking one is partly a sign of a long level, so read it with the per-chapter table."),
    ("time-left.png", "Seconds left on the countdown when a level was won (boxes), against the level's "
                      "time allowance (the dash). The clock gives the full time back, so a level can end with "
                      "more left than a simple run would."),
    ("health-left.png", "Health left at the end of every attempt (boxes), against the starting health "
                        "(the dash). The heart sets health to 5."),
    ("pearls-vs-target.png", "Pearls taken against the target for every attempt: points below the line "
                             "were lost, and how far below says by how much."),
    ("win-vs-pace.png", "Win rate against the pace a level asks for, its pearl target divided by its "
                        "seconds, with intervals and the attempts under each bar."),
]


def make_plots(report, rows, out, prefix):
    plot_win_rate(report, out / f"{prefix}win-rate.png")
    plot_win_grid(report, out / f"{prefix}win-grid.png")
    plot_causes(report, out / f"{prefix}causes.png")
    plot_targets(report, out / f"{prefix}targets.png")
    plot_power_ups(report, out / f"{prefix}power-ups.png")
    plot_left(report, "seconds_left", "time", "Seconds left when the level was won (dash: the level's time)",
              "seconds", out / f"{prefix}time-left.png", won_only=True)
    plot_left(report, "health_left", "health", "Health left at the end (dash: the starting health)",
              "health", out / f"{prefix}health-left.png", won_only=False)
    plot_shortfall(rows, out / f"{prefix}pearls-vs-target.png")
    plot_pace(rows, out / f"{prefix}win-vs-pace.png")


# ------------------------------------------------------------------------------------------- page

STYLE = """
body { font-family: sans-serif; margin: 2em auto; max-width: 1900px; padding: 0 1em; color: #222; }
table { border-collapse: collapse; margin: 0.5em 0 1.5em; }
td, th { border: 1px solid #ccc; padding: 0.25em 0.7em; text-align: right; }
th { background: #f0f0f0; } small { color: #666; }
figure { margin: 1.5em 0; } img { max-width: 100%; } figcaption { color: #555; max-width: 70em; }
.note { background: #f4f8ff; border: 1px solid #b0c4e0; padding: 0.6em 1em; }
.never { background: #fff0f0; border: 1px solid #e0b0b0; padding: 0.6em 1em; }
.out { background: #ffe8c0; font-weight: bold; }
"""


def level_table(report, keys):
    head = ("<tr><th>level</th><th>won [95 %] n</th><th>time</th><th>health</th><th>targets drawn</th>"
            "<th>win spread by target</th><th>lost mostly by</th><th>hits (mean)</th>"
            "<th>first pearl, s (mean)</th><th>pearls short when lost (mean)</th></tr>")
    body = []
    for key in keys:
        attempts = report.by[key]
        if not attempts:
            body.append(f"<tr><td>{report.label(key)}</td><td colspan=9>not reached</td></tr>")
            continue
        targets = [r["target"] for r in attempts]
        spread = report.target_spread(key)
        lost = [r for r in attempts if not r["won"]]
        first = mean([r["first_pearl"] for r in attempts])
        short = mean([r["pearls_short"] for r in lost])
        body.append(
            f"<tr><td>{report.label(key)}</td><td>{rate_text(report.rate(key))}</td><td>{attempts[0]['time']} s</td>"
            f"<td>{attempts[0]['health']}</td><td>{min(targets)}–{max(targets)}</td>"
            f"<td>{'–' if spread is None else f'{spread:.0f} points'}</td><td>{report.main_loss(key)}</td>"
            f"<td>{mean([r['hits'] for r in attempts]):.1f}</td><td>{'–' if first is None else f'{first:.1f}'}</td>"
            f"<td>{'–' if short is None else f'{short:.1f}'}</td></tr>")
    return "<table>" + head + "".join(body) + "</table>"


def chapter_table(report, sweep):
    head = ("<tr><th>chapter</th><th>won [95 %] n</th><th>levels never won</th>"
            + ("" if sweep else "<th>attempts to complete it (mean [95 %])</th><th>games that completed it</th>")
            + "</tr>")
    body = []
    for c in report.chapters:
        cells = (f"<td>chapter {c}</td><td>{rate_text(rate(report.chapter_rows(c)))}</td>"
                 f"<td>{sum(1 for k in report.never_won() if k[0] == c)}</td>")
        if not sweep:
            e = report.expected_attempts(c)
            mean_text = "–" if e["mean"] is None else f"{e['mean']:.1f} [{e['mean'] - e['half']:.1f}–{e['mean'] + e['half']:.1f}]"
            cells += f"<td>{mean_text}</td><td>{e['finished']} of {e['games']}</td>"
        body.append(f"<tr>{cells}</tr>")
    return "<table>" + head + "".join(body) + "</table>"


def power_up_table(report):
    head = "<tr><th>power-up</th><th>scope</th><th>won when taken</th><th>won when not taken</th><th>difference</th></tr>"
    body = []
    for kind in POWER_UPS:
        for chapter in [None] + report.chapters:
            taken, not_taken = report.power_up_effect(kind, chapter)
            diff = taken["rate"] - not_taken["rate"] if taken["attempts"] and not_taken["attempts"] else None
            body.append(f"<tr><td>{kind}</td><td>{'all' if chapter is None else f'chapter {chapter}'}</td>"
                        f"<td>{rate_text(taken)}</td><td>{rate_text(not_taken)}</td>"
                        f"<td>{'–' if diff is None else f'{diff:+.0f} points'}</td></tr>")
    return "<table>" + head + "".join(body) + "</table>"


def cause_table(report):
    """The main cause of loss per level, with how near the lost attempts came."""
    head = ("<tr><th>level</th><th>lost</th><th>by health</th><th>by time</th><th>main cause</th>"
            "<th>hits when lost (mean)</th><th>pearls short when lost (mean)</th></tr>")
    body = []
    for key in report.keys:
        lost = [r for r in report.by[key] if not r["won"]]
        if not lost:
            continue
        body.append(f"<tr><td>{report.label(key)}</td><td>{len(lost)} of {len(report.by[key])}</td>"
                    f"<td>{sum(r['cause'] == 'health' for r in lost)}</td><td>{sum(r['cause'] == 'time' for r in lost)}</td>"
                    f"<td>{report.main_loss(key)}</td><td>{mean([r['hits'] for r in lost]):.1f}</td>"
                    f"<td>{mean([r['pearls_short'] for r in lost]):.1f}</td></tr>")
    return "<table>" + head + "".join(body) + "</table>" if body else "<p>No attempt was lost.</p>"


def profile_section(report, skill, prefix, args):
    never = report.never_won()
    never_text = ", ".join(report.label(k) for k in never) if never else "none: every level was won at least once"
    attempts = [len(report.by[k]) for k in report.keys if report.by[k]]
    images = "".join(f"<figure><img src='{prefix}{name}' alt='{prefix}{name}'><figcaption>{text}</figcaption></figure>"
                     for name, text in FIGURES)
    unplayed = report.unplayed()
    return f"""
<h2>Profile “{html.escape(skill)}”</h2>
<p>{len(report.rows)} attempts; each level's figure rests on {min(attempts, default=0)} to {max(attempts, default=0)}
attempts (the n beside each rate). Overall win rate: <b>{rate_text(rate(report.rows))}</b>.</p>
<p class="never"><b>Levels never won:</b> {never_text}</p>
{f"<p class='never'><b>Levels no game reached:</b> {', '.join(report.label(k) for k in unplayed)}</p>" if unplayed else ""}
{chapter_table(report, args.sweep)}
<h3>Every level</h3>{level_table(report, report.keys)}
<h3>Causes of loss</h3>{cause_table(report)}
<h3>Power-ups</h3>{power_up_table(report)}
<h3>Figures</h3>{images}
"""


def write_html(reports, args, meta, seconds, out, failed):
    failed_text = "".join(f"<li>chapter {g['chapter']} seed {g['seed']} ({g['skill']}): {html.escape(g['error'])}</li>"
                          for g in failed)
    sections = "".join(profile_section(report, skill, prefix, args) for skill, prefix, report in reports)
    mode = ("the 20 level buttons of each chapter in order, won or lost (--sweep)" if args.sweep else
            "each chapter as a player meets it: chapter 1 from level 0, the later ones from level 1 as Next "
            "enters them, then Next after a win and Repeat after a loss, until the chapter is completed "
            f"(at most {args.attempt_cap} attempts a game)")
    what_if = ("<p class='never'><b>What-if:</b> the level formula's constants were changed for this report: "
               f"{html.escape(' '.join(args.what_if))}. The game's own formula is not what was played.</p>"
               if args.what_if else "")
    page = f"""<!doctype html>
<html><head><meta charset="utf-8"><title>Pearl Sea balance report</title><style>{STYLE}</style></head><body>
<h1>Pearl Sea balance report</h1>
<p class="note">Made from commit <code>{html.escape(meta['commit'])}</code> on {html.escape(meta['date'])} with
<code>{html.escape(meta['command'])}</code>: {args.seeds} games per chapter and profile, played {mode}.
{len(failed)} games failed. Played in {seconds:.0f} s with {args.jobs} parallel games. Every attempt is in
<a href="balance.csv">balance.csv</a>, every level's rate with its interval in <a href="levels.csv">levels.csv</a>.</p>
{what_if}
<p>Each rate is given with its 95 % Wilson interval in brackets and the number of attempts n it rests on.
The autoplayer sees only what is on screen and steers with A, D and S; its profiles are described in the README.</p>
{sections}
{"<h2>Games that failed</h2><ul>" + failed_text + "</ul>" if failed else ""}
</body></html>
"""
    (out / "index.html").write_text(page)


def without_binary(argv):
    """The options as the designer gave them: the wrapper's --binary left out."""
    out, skip = [], False
    for part in argv:
        if skip:
            skip = False
        elif part == "--binary":
            skip = True
        elif not part.startswith("--binary="):
            out.append(part)
    return out


def commit_of():
    try:
        head = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short=12", "HEAD"], capture_output=True,
                              text=True, check=True).stdout.strip()
        dirty = subprocess.run(["git", "-C", str(ROOT), "status", "--porcelain", "--untracked-files=no"],
                               capture_output=True, text=True).stdout.strip()
        return head + (" (with uncommitted changes)" if dirty else "")
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


# ---------------------------------------------------------------------------------------- compare

def read_levels(folder):
    path = Path(folder) / "levels.csv"
    if not path.exists():
        raise SystemExit(f"balance: {folder} has no levels.csv: give two folders made by scripts/balance")
    with open(path) as f:
        return list(csv.DictReader(f))


def read_meta(folder):
    path = Path(folder) / "report.json"
    return json.loads(path.read_text()) if path.exists() else {"commit": "unknown", "command": "unknown"}


def outside_both(a, b):
    """Each rate lies outside the other's interval."""
    return (not (b["low"] <= a["rate"] <= b["high"])) and (not (a["low"] <= b["rate"] <= a["high"]))


def compare(dir_a, dir_b, out):
    levels_a, levels_b = read_levels(dir_a), read_levels(dir_b)
    meta_a, meta_b = read_meta(dir_a), read_meta(dir_b)

    def rates(rows):
        by = {}
        for r in rows:
            if int(r["attempts"]):
                by[(r["skill"], int(r["chapter"]), int(r["level"]))] = (int(r["wins"]), int(r["attempts"]))
        return by

    a, b = rates(levels_a), rates(levels_b)
    keys = sorted(set(a) | set(b))
    rows_html, marked = [], 0
    csv_rows = []

    def cell(pair):
        return rate(([{"won": 1}] * pair[0]) + ([{"won": 0}] * (pair[1] - pair[0]))) if pair else None

    def row(label, ra, rb):
        nonlocal marked
        if ra is None or rb is None:
            rows_html.append(f"<tr><td>{label}</td><td>{rate_text(ra) if ra else 'not played'}</td>"
                             f"<td>{rate_text(rb) if rb else 'not played'}</td><td>–</td></tr>")
            return
        diff = rb["rate"] - ra["rate"]
        out_of = outside_both(ra, rb)
        marked += out_of
        rows_html.append(f"<tr{' class=out' if out_of else ''}><td>{label}</td><td>{rate_text(ra)}</td>"
                         f"<td>{rate_text(rb)}</td><td>{diff:+.0f} points{' ◆' if out_of else ''}</td></tr>")
        csv_rows.append({"scope": label, "rate_a": fmt(ra["rate"]), "rate_b": fmt(rb["rate"]), "difference": fmt(diff),
                         "outside_both": int(out_of)})

    for skill, chapter in sorted({(k[0], k[1]) for k in keys}):
        mine = [k for k in keys if k[:2] == (skill, chapter)]
        totals = []
        for side in (a, b):
            pairs = [side[k] for k in mine if k in side]
            totals.append(cell((sum(p[0] for p in pairs), sum(p[1] for p in pairs))) if pairs else None)
        row(f"<b>{html.escape(skill)}: chapter {chapter}</b>", *totals)
        for k in mine:
            row(f"{html.escape(skill)}: {chapter}-{k[2]}", cell(a.get(k)), cell(b.get(k)))
    out.mkdir(parents=True, exist_ok=True)
    with open(out / "compare.csv", "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=["scope", "rate_a", "rate_b", "difference", "outside_both"],
                                lineterminator="\n")
        writer.writeheader()
        writer.writerows([{**r, "scope": html.unescape(r["scope"].replace("<b>", "").replace("</b>", ""))}
                          for r in csv_rows])
    page = f"""<!doctype html>
<html><head><meta charset="utf-8"><title>Pearl Sea balance comparison</title><style>{STYLE}</style></head><body>
<h1>Pearl Sea balance comparison</h1>
<table><tr><th></th><th>report</th><th>commit</th><th>made with</th></tr>
<tr><td>A</td><td>{html.escape(str(dir_a))}</td><td>{html.escape(meta_a.get('commit', '?'))}</td><td><code>{html.escape(meta_a.get('command', '?'))}</code></td></tr>
<tr><td>B</td><td>{html.escape(str(dir_b))}</td><td>{html.escape(meta_b.get('commit', '?'))}</td><td><code>{html.escape(meta_b.get('command', '?'))}</code></td></tr></table>
<p class="note">Win rates of A and B per chapter and per level, each with its 95 % Wilson interval and attempts.
Rows marked ◆ differ beyond chance: each rate lies outside the other's interval ({marked} such rows).
Every row is also in <a href="compare.csv">compare.csv</a>.</p>
<table><tr><th>scope</th><th>A</th><th>B</th><th>B − A</th></tr>{''.join(rows_html)}</table>
</body></html>
"""
    (out / "compare.html").write_text(page)
    print(f"balance: {marked} rows differ beyond both intervals; comparison in {out / 'compare.html'}")
    return 0


# ------------------------------------------------------------------------------------------- main

def main(argv=None):
    args = parse_args(argv)
    if args.compare:
        default = ROOT / "build" / "balance-compare"
        out = Path(args.out) if args.out != str(ROOT / "build" / "balance") else default
        return compare(Path(args.compare[0]), Path(args.compare[1]), out)
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    meta = {"commit": commit_of(), "date": datetime.datetime.now().isoformat(timespec="seconds"),
            "command": "scripts/balance " + " ".join(without_binary(sys.argv[1:] if argv is None else argv)),
            "seeds": args.seeds, "chapters": args.chapters, "skills": args.skills, "sweep": args.sweep,
            "what_if": args.what_if, "attempt_cap": args.attempt_cap}
    check_options(args)
    rows, games, seconds = run_all(args)
    failed = [g for g in games if g["error"]]
    write_csv(rows, out / "balance.csv")
    reports, all_levels = [], []
    for skill in args.skills:
        mine = [r for r in rows if r["skill"] == skill]
        report = Report(mine, [g for g in games if g["skill"] == skill], args.chapters, args.sweep)
        prefix = "" if len(args.skills) == 1 else f"{skill}-"
        make_plots(report, mine, out, prefix)
        reports.append((skill, prefix, report))
        all_levels += level_rows(report, skill)
    write_level_csv(all_levels, out / "levels.csv")
    meta["seconds"] = round(seconds, 1)
    (out / "report.json").write_text(json.dumps(meta, indent=1) + "\n")
    write_html(reports, args, meta, seconds, out, failed)
    for skill, _, report in reports:
        never = report.never_won()
        print(f"balance: {skill}: {len(report.rows)} attempts; never won: "
              f"{', '.join(report.label(k) for k in never) if never else 'none'}")
    print(f"balance: {len(rows)} attempts in {seconds:.0f} s; report in {out / 'index.html'}")
    if failed:
        print(f"balance: {len(failed)} games failed (listed in the report)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
