#!/usr/bin/env python3
"""Start-up time of the IDE: from starting the program to its main frame
shown with the event loop idle, every feature wired in.

    bench/startup/run.py [build/lumivaret/lumivaret] [runs] [--vs OTHER]

Starts one Xvfb display for all runs (unless DISPLAY is already set), runs
the program with LUMIVARET_REPORT_IDLE=quit, and takes the time until it
prints "idle". Prints the minimum, median and maximum in seconds. OTHER
(by default build/bench/startup/bench_minimal_frame, a bare wx frame, when
it is there) is started the same way, in turn with the IDE, and its
figures are printed beside the IDE's."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_display():
    if os.environ.get("DISPLAY"):
        return None, os.environ["DISPLAY"]
    for number in range(90, 140):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)
            return server, f":{number}"
    raise SystemExit("no free display number")


def one_run(program, environment):
    started = time.perf_counter()
    process = subprocess.Popen([program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=environment, text=True)
    line = process.stdout.readline()
    elapsed = time.perf_counter() - started
    process.wait(timeout=30)
    if line.strip() != "idle":
        raise SystemExit(f"the program ended without reaching idle (status {process.returncode})")
    return elapsed


def figures(label, runs, times):
    return (f"{label}, {runs} runs: min {min(times):.3f} s, "
            f"median {statistics.median(times):.3f} s, max {max(times):.3f} s")


def main():
    arguments = sys.argv[1:]
    other = None
    if "--vs" in arguments:
        at = arguments.index("--vs")
        other = os.path.abspath(arguments[at + 1])
        del arguments[at:at + 2]
    program = os.path.abspath(arguments[0] if arguments else "build/lumivaret/lumivaret")
    runs = int(arguments[1]) if len(arguments) > 1 else 15
    if other is None:
        default = os.path.join(os.path.dirname(os.path.dirname(program)), "bench/startup/bench_minimal_frame")
        other = default if os.path.exists(default) else None
    server, display = start_display()
    # A private copy of the program folder: the program writes its settings
    # and backup folders beside itself.
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "ide")
        shutil.copytree(os.path.dirname(program), folder, symlinks=True)
        copy = os.path.join(folder, os.path.basename(program))
        environment = dict(os.environ, DISPLAY=display, LUMIVARET_REPORT_IDLE="quit",
                           XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                           XDG_DATA_HOME=os.path.join(scratch, "data"))
        times = []
        other_times = []
        try:
            one_run(copy, environment)  # the first run fills the caches
            if other:
                one_run(other, environment)
            for _ in range(runs):
                times.append(one_run(copy, environment))
                if other:
                    other_times.append(one_run(other, environment))
        finally:
            if server:
                server.terminate()
    print(figures("start-up to idle frame", runs, times))
    if other:
        print(figures(f"the same for {os.path.basename(other)}", runs, other_times))
        print(f"median difference {statistics.median(times) - statistics.median(other_times):.3f} s")
    print(f"load average at the end: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")


if __name__ == "__main__":
    main()
