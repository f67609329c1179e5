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


def median_time(command, runs):
    times = []
    output = ""
    for _ in range(runs):
        elapsed, output = timed(command)
        times.append(elapsed)
    return statistics.median(times), output


def main():
    scrivrun = sys.argv[1] if len(sys.argv) > 1 else str(HERE.parents[1] / "build" / "runner" / "scrivrun")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    lua = shutil.which("lua5.4")
    python = shutil.which("python3") or sys.executable
    print(f"median of {runs} runs, seconds")
    print(f"{'program':10} {'scrivrun':>10} {'lua5.4':>10} {'python3':>10} {'vs python':>10} {'vs lua':>8}")
    for name in PROGRAMS:
        folder = HERE / name
        ours, ours_out = median_time([scrivrun, str(folder), "main"], runs)
        theirs_py, py_out = median_time([python, str(folder / "main.py")], runs)
        line = f"{name:10} {ours:10.3f}"
        if lua:
            theirs_lua, lua_out = median_time([lua, str(folder / "main.lua")], runs)
            line += f" {theirs_lua:10.3f} {theirs_py:10.3f} {ours / theirs_py:10.2f} {ours / theirs_lua:8.2f}"
        else:
            line += f" {'(none)':>10} {theirs_py:10.3f} {ours / theirs_py:10.2f} {'-':>8}"
        print(line)
        print(f"{'':10} results: scrivrun {ours_out} / python {py_out}")


if __name__ == "__main__":
    main()
