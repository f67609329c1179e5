#!/usr/bin/env python3
"""Times the script interpreter (through scrivrun) against Lua 5.4 and
CPython on the same five programs and prints the medians and the ratios.

    bench/interp/run.py [PATH_TO_SCRIVRUN] [RUNS]

A ratio below 1 means scrivrun was faster.
"""
import pathlib
import shutil
import statistics
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
PROGRAMS = ["fib", "loops", "strings", "keys", "foreach"]


def timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed: {result.stderr.strip()}")
    return elapsed, result.stdout.strip()


def median_times(commands, runs):
    """Runs the commands in turn, round after round, so that a slow spell
    of the machine weighs on all of them alike; the median time and the
    output of each."""
    times = [[] for _ in commands]
    outputs = [""] * len(commands)
    for _ in range(runs):
        for i, command in enumerate(commands):
            elapsed, outputs[i] = timed(command)
            times[i].append(elapsed)
    return [(statistics.median(t), out) for t, out in zip(times, outputs)]


def main():
    scrivrun = sys.argv[1] if len(sys.argv) > 1 else str(HERE.parents[1] / "build" / "runner" / "scrivrun")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    lua = shutil.which("lua5.4")
    python = shutil.which("python3") or sys.executable
    print(f"median of {runs} runs taken in turn, seconds")
    print(f"{'program':10} {'scrivrun':>10} {'lua5.4':>10} {'python3':>10} {'vs python':>10} {'vs lua':>8}")
    for name in PROGRAMS:
        folder = HERE / name
        commands = [[scrivrun, str(folder), "main"], [python, str(folder / "main.py")]]
        if lua:
            commands.append([lua, str(folder / "main.lua")])
        measured = median_times(commands, runs)
        (ours, ours_out), (theirs_py, py_out) = measured[0], measured[1]
        line = f"{name:10} {ours:10.3f}"
        if lua:
            theirs_lua = measured[2][0]
            line += f" {theirs_lua:10.3f} {theirs_py:10.3f} {ours / theirs_py:10.2f} {ours / theirs_lua:8.2f}"
        else:
            line += f" {'(none)':>10} {theirs_py:10.3f} {ours / theirs_py:10.2f} {'-':>8}"
        print(line)
        print(f"{'':10} results: scrivrun {ours_out} / python {py_out}")


if __name__ == "__main__":
    main()
