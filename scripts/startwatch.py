#!/usr/bin/python3
"""Times two programs from launch to their first viewable top-level window on the X display in
$DISPLAY, started alternately; prints each one's times, their medians and the ratio, and the
same for the processor time each had used by then (steadier than clock time on a busy machine).

Each launch gets a folder holding only its executable, fresh configuration and data folders, and
the same environment (with --later, what the warm-up launch left is kept: a later start); the
program is ended with SIGTERM once its window is seen.
Used by scripts/measure-start.sh, which starts the X server."""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display, error


class Watcher:
    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.pid_atom = self.display.intern_atom("_NET_WM_PID")

    def viewable(self, pid):
        """Whether process PID has a top-level window that is mapped and viewable."""
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                owner = window.get_full_property(self.pid_atom, Xatom.CARDINAL)
            except error.XError:
                continue  # gone meanwhile
            if owner and owner.value and owner.value[0] == pid:
                return True
        return False


class Subject:
    """One program to time, run from a private folder holding only its executable."""

    def __init__(self, name, executable, scratch):
        self.name = name
        self.folder = os.path.join(scratch, name)
        os.makedirs(self.folder)
        self.executable = os.path.join(self.folder, os.path.basename(executable))
        shutil.copy2(executable, self.executable)
        self.times = []
        self.cpu = []

    def clean(self):
        """Removes whatever an earlier launch left beside the executable (settings, register)."""
        for entry in os.listdir(self.folder):
            path = os.path.join(self.folder, entry)
            if path == self.executable:
                continue
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)


def cpu_ms(pid):
    """The processor time all threads of process PID have used so far (the kernel's scheduler
    statistics, in nanoseconds), in milliseconds."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total / 1e6


def launch(subject, watcher, env, cwd, poll, timeout):
    started = time.monotonic()
    process = subprocess.Popen([subject.executable], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        while True:
            if watcher.viewable(process.pid):
                return (time.monotonic() - started) * 1000.0, cpu_ms(process.pid)
            if process.poll() is not None:
                sys.exit(f"{subject.name} ended (status {process.returncode}) before its window "
                         f"was seen: {process.stderr.read().decode(errors='replace')[-2000:]}")
            if time.monotonic() - started > timeout:
                sys.exit(f"{subject.name}: no window within {timeout} s")
            time.sleep(poll)
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
        try:
            process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()


def fresh_env(scratch, run):
    """The environment of one launch: a private home shared by all (its caches stay warm) and
    configuration and data folders of its own, so that nothing of an earlier launch is found."""
    home = os.path.join(scratch, "home")
    runtime = os.path.join(scratch, "runtime")
    config = os.path.join(scratch, f"config-{run}")
    data = os.path.join(scratch, f"data-{run}")
    for folder in (home, runtime, config, data):
        os.makedirs(folder, mode=0o700, exist_ok=True)
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "DISPLAY": os.environ["DISPLAY"],
        "HOME": home,
        "XDG_CONFIG_HOME": config,
        "XDG_DATA_HOME": data,
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": runtime,
        "LANG": "C.UTF-8",
        "QT_QPA_PLATFORM": "xcb",
    }
    for name in ("DBUS_SESSION_BUS_ADDRESS", "QT_LOGGING_RULES"):
        if name in os.environ:
            env[name] = os.environ[name]
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--cwd", required=True, help="working folder of both (the catalogs')")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--warm-up", type=int, default=1, help="launches of each not counted")
    parser.add_argument("--poll-ms", type=float, default=5.0)
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--later", action="store_true",
                        help="keep what the warm-up launch left (settings, register): a later start")
    parser.add_argument("--also", action="append", default=[], metavar="NAME=PATH",
                        help="another executable to time in the same rounds (an earlier build)")
    args = parser.parse_args()

    watcher = Watcher()
    with tempfile.TemporaryDirectory(prefix="measure-start-") as scratch:
        program = Subject("program", args.program, scratch)
        floor = Subject("floor", args.floor, scratch)
        subjects = [program] + [Subject(*also.split("=", 1), scratch) for also in args.also] + [floor]
        run = 0
        for round_ in range(args.warm_up + args.runs):
            # Each round in another order, so that none always follows the same one.
            shift = round_ % len(subjects)
            for subject in subjects[shift:] + subjects[:shift]:
                run += 1
                if not args.later or round_ == 0:
                    subject.clean()
                env = fresh_env(scratch, subject.name if args.later else run)
                ms, cpu = launch(subject, watcher, env, args.cwd, args.poll_ms / 1000.0, args.timeout)
                if round_ >= args.warm_up:
                    subject.times.append(ms)
                    subject.cpu.append(cpu)

    for subject in subjects:
        print(f"{subject.name:8} " + " ".join(f"{t:.0f}" for t in subject.times) + " ms")
    for label, values in (("median", lambda s: s.times), ("CPU", lambda s: s.cpu)):
        floor_ms = statistics.median(values(floor))
        print(f"{label}: " +
              ", ".join(f"{s.name} {statistics.median(values(s)):.0f} ms" for s in subjects) +
              "; ratio " + ", ".join(f"{s.name} {statistics.median(values(s)) / floor_ms:.2f}"
                                      for s in subjects if s is not floor))


if __name__ == "__main__":
    main()
