#!/usr/bin/env python3
"""What the game's window costs on this machine, side by side with Neverball.

Starts Zigroll, Neverball and a bare OpenGL window (the floor: driver and libraries, no game)
at the same size on one display, and beside them "one-shader": the bare window drawing one
triangle with a one-line shader program, the compiler released after it (what any shaded
window pays the software renderer's compiler and compiled code: its own MB is the part of
Zigroll's that no game avoids). The floors run the renderer with as many threads as Zigroll
asks for. It lets them settle, then samples each process's CPU time and resident memory for
a fixed time and counts the frames each one shows (a preloaded counter in front of
SDL_GL_SwapWindow, the same for every program). Prints one table: CPU %, frames a second,
CPU milliseconds per frame, resident memory, memory above the bare window, the time
to the first frame, and Zigroll's ratio to Neverball.

  window_cost.py --build build/release [--seconds 20] [--scene play|menu] [--alone]
                 [--zigroll BINARY] [--before BINARY] [--first-start]

Without a display it runs itself under xvfb-run. Neverball comes from the Debian package
`neverball`, installed here when missing (the game never needs it). --alone measures Zigroll
(and the bare window) only. Zigroll is started once before it is measured, so that the
measured start is a later one (--first-start measures the first, in a fresh data folder).
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TICK = os.sysconf("SC_CLK_TCK")
PAGE = os.sysconf("SC_PAGE_SIZE")
MB = 1024.0 * 1024.0
NEVERBALL = "/usr/games/neverball"


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime, every thread


def resident_bytes(pid):
    with open(f"/proc/{pid}/statm") as f:
        return int(f.read().split()[1]) * PAGE


def read_count(path):
    try:
        with open(path, "rb") as f:
            data = f.read(8)
        return int.from_bytes(data, "little") if len(data) == 8 else 0
    except OSError:
        return 0


class Program:
    def __init__(self, name, argv, env, workdir):
        self.name = name
        self.counter = os.path.join(workdir, name + ".frames")
        self.log = open(os.path.join(workdir, name + ".log"), "w+")
        full_env = dict(os.environ)
        full_env.update(env)
        full_env["LD_PRELOAD"] = os.path.join(args.build, "bench", "libswap_counter.so")
        full_env["ZR_SWAP_COUNT_FILE"] = self.counter
        self.started = time.monotonic()
        self.proc = subprocess.Popen(argv, env=full_env, stdout=self.log, stderr=subprocess.STDOUT,
                                     cwd=workdir)
        self.first_frame = None
        self.samples = []

    def poll_first_frame(self):
        if self.first_frame is None and read_count(self.counter) > 0:
            self.first_frame = time.monotonic() - self.started

    def sample(self):
        if self.proc.poll() is not None:
            raise RuntimeError(f"{self.name} ended early (exit {self.proc.returncode}); "
                               f"its output:\n{self.output()}")
        return (time.monotonic(), cpu_seconds(self.proc.pid), read_count(self.counter),
                resident_bytes(self.proc.pid))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=3)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()[-3000:]


def ensure_neverball():
    if os.path.exists(NEVERBALL):
        return True
    print("installing the Debian package neverball (for the comparison only)", flush=True)
    sudo = [] if os.getuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "neverball"], env=env)
    return os.path.exists(NEVERBALL)


def zigroll_argv(workdir, binary, name):
    return [binary or args.zigroll or os.path.join(args.build, "app", "zigroll"), "--data-dir",
            os.path.join(workdir, name + "-data"), "--seed", "1"]


def warm_up(workdir, binary=None, name="zigroll"):
    # A player starts the game many times and for the first time once: the measured start is
    # a later one, with what the first keeps in the data folder (the GL programs' binaries)
    # already there, just as the driver's own shader cache is warm.
    warm = subprocess.run(zigroll_argv(workdir, binary, name) + ["--frames", "2"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          cwd=workdir, timeout=60)
    if warm.returncode != 0:
        raise RuntimeError(f"{name}'s first start failed:\n{warm.stderr[-3000:]}")


def zigroll(workdir, binary=None, name="zigroll"):
    argv = zigroll_argv(workdir, binary, name)
    # Both run under a script, at the window's own pace: the autopilot playing level after
    # level, or the tap-to-start screen left waiting. Without one the game would pause itself
    # (its card over a still picture) as soon as the next window measured took the focus.
    script = os.path.join(workdir, args.scene + ".txt")
    with open(script, "w") as f:
        f.write("frames 10\nbot play 100000\n" if args.scene == "play" else "frames 100000000\n")
    return Program(name, argv + ["--script", script], {}, workdir)


def neverball(workdir):
    home = os.path.join(workdir, "neverball-home")
    os.makedirs(os.path.join(home, ".neverball"), exist_ok=True)
    with open(os.path.join(home, ".neverball", "neverballrc"), "w") as f:
        f.write(f"fullscreen 0\nwidth {args.width}\nheight {args.height}\naudio 0\n")
    return Program("neverball", [NEVERBALL], {"HOME": home}, workdir)


# The game asks llvmpipe for two drawing threads on a machine with more cores (the player's
# LP_NUM_THREADS wins); the floors run the same way, since each thread has memory of its own.
def game_renderer_env():
    if os.environ.get("LP_NUM_THREADS"):
        return {}
    return {"LP_NUM_THREADS": "2"} if (os.cpu_count() or 1) > 2 else {}


def bare(workdir, name="bare-gl", *extra):
    return Program(name, [os.path.join(args.build, "bench", "bare_gl_window"),
                          str(args.width), str(args.height), *extra], game_renderer_env(),
                   workdir)


def first_frame_alone(start):
    p = start()
    try:
        until = time.monotonic() + 30
        while p.first_frame is None and time.monotonic() < until:
            if p.proc.poll() is not None:
                raise RuntimeError(f"{p.name} ended early; its output:\n{p.output()}")
            p.poll_first_frame()
            time.sleep(0.002)
        return p.first_frame
    finally:
        p.stop()


def measure(programs):
    # Startup: watch for each one's first frame, then let them settle.
    until = time.monotonic() + args.settle
    while time.monotonic() < until:
        for p in programs:
            p.poll_first_frame()
            if p.proc.poll() is not None:
                raise RuntimeError(f"{p.name} ended early; its output:\n{p.output()}")
        time.sleep(0.002)
    first = {p.name: p.sample() for p in programs}
    samples = {p.name: [] for p in programs}
    until = time.monotonic() + args.seconds
    while time.monotonic() < until:
        time.sleep(0.25)
        for p in programs:
            samples[p.name].append(p.sample())
    rows = {}
    for p in programs:
        t0, c0, f0, _ = first[p.name]
        t1, c1, f1, _ = samples[p.name][-1]
        rss = [s[3] for s in samples[p.name]]
        wall = t1 - t0
        frames = f1 - f0
        rows[p.name] = {
            "cpu": (c1 - c0) / wall * 100.0,
            "fps": frames / wall,
            "ms_per_frame": (c1 - c0) * 1000.0 / frames if frames else float("nan"),
            "rss": sum(rss) / len(rss) / MB,
            "rss_peak": max(rss) / MB,
            "first": p.first_frame,
        }
    return rows


def game_log_line(p):
    for line in p.output().splitlines():
        if "first frame after" in line:
            return line.strip()
    return None


def table(rows):
    floor = rows.get("bare-gl", {}).get("rss", 0.0)
    head = ("program", "CPU %", "frames/s", "CPU ms/frame", "RSS MB", "own MB", "first frame s")
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for name, r in rows.items():
        own = "-" if name == "bare-gl" else f"{r['rss'] - floor:.1f}"
        first = f"{r['first']:.2f}" if r["first"] is not None else "-"
        lines.append(f"| {name} | {r['cpu']:.0f} | {r['fps']:.1f} | {r['ms_per_frame']:.2f} | "
                     f"{r['rss']:.1f} | {own} | {first} |")
    if "neverball" in rows:
        z, n = rows["zigroll"], rows["neverball"]
        ratio = lambda a, b: f"{a / b:.2f}" if b else "-"
        lines.append(f"| zigroll / neverball | {ratio(z['cpu'], n['cpu'])} | "
                     f"{ratio(z['fps'], n['fps'])} | {ratio(z['ms_per_frame'], n['ms_per_frame'])} | "
                     f"{ratio(z['rss'], n['rss'])} | {ratio(z['rss'] - floor, n['rss'] - floor)} | "
                     f"{ratio(z['first'] or 0, n['first'] or 0)} |")
    return "\n".join(lines)


def main():
    if not os.environ.get("DISPLAY") and not os.environ.get("ZR_COST_UNDER_XVFB"):
        if not shutil.which("xvfb-run"):
            sys.exit("window_cost: no display and no xvfb-run (install xvfb)")
        env = dict(os.environ, ZR_COST_UNDER_XVFB="1")
        code = subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable]
                               + sys.argv, env=env)
        sys.exit(code)
    for need in ("app/zigroll", "bench/libswap_counter.so", "bench/bare_gl_window"):
        if not os.path.exists(os.path.join(args.build, need)):
            sys.exit(f"window_cost: {need} is not built in {args.build}")
    with_neverball = not args.alone and ensure_neverball()
    if not args.alone and not with_neverball:
        print("window_cost: neverball could not be installed; measuring Zigroll alone")
    workdir = tempfile.mkdtemp(prefix="zigroll-cost-")
    starts = [lambda: zigroll(workdir)]
    if args.before:
        starts.append(lambda: zigroll(workdir, args.before, "zigroll-before"))
    if with_neverball:
        starts.append(lambda: neverball(workdir))
    starts += [lambda: bare(workdir), lambda: bare(workdir, "one-shader", "triangle")]
    if not args.first_start:
        warm_up(workdir)
        if args.before:
            warm_up(workdir, args.before, "zigroll-before")
    # Each one's first frame is timed with it started alone (a start beside the others'
    # would time how they share the cores); then all run side by side.
    first_frames = [first_frame_alone(start) for start in starts]
    if args.first_start:  # those starts were the first: measure another first one
        for name in ("zigroll", "zigroll-before"):
            shutil.rmtree(os.path.join(workdir, name + "-data"), ignore_errors=True)
    programs = []
    try:
        programs = [start() for start in starts]
        rows = measure(programs)
    finally:
        for p in programs:
            p.stop()
    for p, first in zip(programs, first_frames):
        rows[p.name]["first"] = first
    print(f"window cost: {args.width} x {args.height}, Zigroll {args.scene}, "
          f"{args.seconds:.0f} s measured after {args.settle:.0f} s, "
          f"renderer {renderer_name(programs)}, {os.cpu_count()} cores")
    print(table(rows))
    line = game_log_line(programs[0])
    if line:
        print("zigroll says:", line)
    shutil.rmtree(workdir, ignore_errors=True)


def renderer_name(programs):
    for p in programs:
        for line in p.output().splitlines():
            if line.startswith("renderer: "):
                return line[len("renderer: "):]
    return "unknown"


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--settle", type=float, default=3.0)
    parser.add_argument("--scene", choices=("play", "menu"), default="play")
    parser.add_argument("--width", type=int, default=540)
    parser.add_argument("--height", type=int, default=960)
    parser.add_argument("--alone", action="store_true", help="measure Zigroll only")
    parser.add_argument("--first-start", action="store_true",
                        help="measure Zigroll's first start in a fresh data folder")
    parser.add_argument("--zigroll", help="the zigroll binary to measure (default: the build's)")
    parser.add_argument("--before", help="an earlier zigroll binary, measured in the same run")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    try:
        main()
    except RuntimeError as e:
        sys.exit(f"window_cost: {e}")
