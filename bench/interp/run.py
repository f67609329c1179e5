#!/usr/bin/env python3
"""Times the script interpreter (through scrivrun) against Lua 5.4 and
CPython on the same programs and prints the medians, the ratios and the
peak memory of each; then the compile of 100,000 generated lines
(scrivrun builds the folder, main returns at once) against Lua's loadfile
and CPython's compile of the same functions.

    bench/interp/run.py [PATH_TO_SCRIVRUN] [RUNS]

Runs are taken in turn, round after round. A ratio below 1 means scrivrun
was faster.
"""
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
PROGRAMS = ["fib", "loops", "strings", "keys", "foreach", "records", "words", "calls", "mandel", "randarray",
            "textkeys"]


def timed(command):
    """Seconds, output and peak resident memory in MB of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out = process.stdout.read()
    err = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    process.stdout.close()
    process.stderr.close()
    if process.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed: {err.strip()}")
    return elapsed, out.strip(), usage.ru_maxrss / 1024.0


def median_times(commands, runs):
    """Runs the commands in turn, round after round, so that a slow spell
    of the machine weighs on all of them alike; the median time, the output
    and the largest peak memory of each."""
    times = [[] for _ in commands]
    outputs = [""] * len(commands)
    peaks = [0.0] * len(commands)
    for _ in range(runs):
        for i, command in enumerate(commands):
            elapsed, outputs[i], peak = timed(command)
            times[i].append(elapsed)
            peaks[i] = max(peaks[i], peak)
    return [(statistics.median(t), out, peak) for t, out, peak in zip(times, outputs, peaks)]


def write_compile_sources(folder, files=200, functions=25):
    """200 files of 25 functions of 20 lines each (100,000 lines), in the
    three languages; the script folder's main returns at once."""
    script = folder / "script"
    lua = folder / "lua"
    python = folder / "python"
    for part in (script, lua, python):
        part.mkdir()
    (script / "main.t").write_text("function main()\n    return 0\nend\n")
    for f in range(files):
        t_lines, lua_lines, py_lines = [], [], []
        for k in range(functions):
            name = f"f{f}_{k}"
            t_lines += [f"function {name}(a, b)", "    var s = 0", "    var t = a * 2 + b",
                        "    for (var i = 0; i < a; i++)", "        if (i % 3 == 0)", "            s = s + i * t",
                        "        elseif (i % 3 == 1)", "            s = s - b", "        else",
                        "            s = s + 1", "        end", "    end", "    while (s > 1000)",
                        "        s = s / 2", "    end", "    if (s < 0)", "        s = 0 - s", "    end",
                        "    return s + t", "end"]
            lua_lines += [f"local function {name}(a, b)", "    local s = 0", "    local t = a * 2 + b",
                          "    for i = 0, a - 1 do", "        if i % 3 == 0 then", "            s = s + i * t",
                          "        elseif i % 3 == 1 then", "            s = s - b", "        else",
                          "            s = s + 1", "        end", "    end", "    while s > 1000 do",
                          "        s = s / 2", "    end", "    if s < 0 then", "        s = 0 - s", "    end",
                          "    return s + t", "end"]
            py_lines += [f"def {name}(a, b):", "    s = 0", "    t = a * 2 + b", "    i = 0",
                         "    for i in range(a):", "        if i % 3 == 0:", "            s = s + i * t",
                         "        elif i % 3 == 1:", "            s = s - b", "        else:",
                         "            s = s + 1", "    while s > 1000:", "        s = s / 2", "        pass",
                         "    if s < 0:", "        s = 0 - s", "    else:", "        pass",
                         "    return s + t", ""]
        (script / f"part{f:03}.t").write_text("\n".join(t_lines) + "\n")
        (lua / f"part{f:03}.lua").write_text("\n".join(lua_lines) + "\n")
        (python / f"part{f:03}.py").write_text("\n".join(py_lines) + "\n")
    (folder / "load.lua").write_text(
        "local n = 0\n"
        f"for f = 0, {files - 1} do\n"
        f"    assert(loadfile(string.format('{lua}/part%03d.lua', f)))\n"
        "    n = n + 1\nend\nprint(n)\n")
    (folder / "compile.py").write_text(
        "import pathlib\nn = 0\n"
        f"for f in sorted(pathlib.Path('{python}').glob('*.py')):\n"
        "    compile(f.read_text(), str(f), 'exec')\n    n += 1\nprint(n)\n")
    return script, folder / "load.lua", folder / "compile.py"


def report(name, commands, runs, lua):
    measured = median_times(commands, runs)
    (ours, ours_out, ours_peak), (theirs_py, py_out, py_peak) = measured[0], measured[1]
    line = f"{name:10} {ours:10.3f}"
    if lua:
        theirs_lua, _, lua_peak = measured[2]
        line += (f" {theirs_lua:10.3f} {theirs_py:10.3f} {ours / theirs_lua:8.2f} {ours / theirs_py:10.2f}"
                 f" {ours_peak:8.1f} {lua_peak:8.1f} {py_peak:8.1f}")
    else:
        line += f" {'(none)':>10} {theirs_py:10.3f} {'-':>8} {ours / theirs_py:10.2f} {ours_peak:8.1f} {'-':>8} {py_peak:8.1f}"
    print(line)
    print(f"{'':10} results: scrivrun {ours_out} / python {py_out}")


def main():
    scrivrun = sys.argv[1] if len(sys.argv) > 1 else str(HERE.parents[1] / "build" / "runner" / "scrivrun")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    lua = shutil.which("lua5.4")
    # Debian's CPython when it is there, whatever a version manager puts first.
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else shutil.which("python3") or sys.executable
    print(f"median of {runs} runs taken in turn, seconds; peak resident memory in MB")
    print(f"{'program':10} {'scrivrun':>10} {'lua5.4':>10} {'python3':>10} {'vs lua':>8} {'vs python':>10}"
          f" {'MB ours':>8} {'MB lua':>8} {'MB py':>8}")
    for name in PROGRAMS:
        folder = HERE / name
        commands = [[scrivrun, str(folder), "main"], [python, str(folder / "main.py")]]
        if lua:
            commands.append([lua, str(folder / "main.lua")])
        report(name, commands, runs, lua)
    with tempfile.TemporaryDirectory() as temporary:
        script, load_lua, compile_py = write_compile_sources(pathlib.Path(temporary))
        commands = [[scrivrun, str(script), "main"], [python, str(compile_py)]]
        if lua:
            commands.append([lua, str(load_lua)])
        report("compile", commands, runs, lua)


if __name__ == "__main__":
    main()
