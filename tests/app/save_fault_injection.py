#!/usr/bin/env python3
"""A save under injected faults: every system call of a save on its own files fails in turn (with
ENOSPC and with EIO), and the program is killed on entry to each call on the settings folder. The
save runs through the copy driver under strace. After each case, the next start of the program
saves a second request. Every case must keep these invariants:

- the workbook is the old one byte for byte, or a complete new one (never torn);
- the settings file reads, keeps its other sections byte for byte, and its number is never lower
  than before; at least the saved number + 1 when the new workbook is on disk;
- a save that did not land says so (never a silent "saved", never silence);
- the next start is blocked by no lock, and never hands out a number already used;
- no leftover stays after the next start (temporaries, locks, the draft of the saved request).

Usage: save_fault_injection.py --driver COPYDRIVER --xls OSTREVIA_XLS [--every N] [--jobs N]
Prints the table of cases; exits 1 when an invariant is broken, 77 when strace cannot trace.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

SETTINGS = "FileInitostrevia.ini"
DRAFT = "FileInitostrevia.borrador"
OLD_NUMBER = 6
FOREIGN = b"[Otra]\r\n; a comment the program does not own\r\nClave=valor\r\n"
CATALOG_DOCS = "AB:Acta de nacimiento1\r\nCD:Certificado de notas2\r\n".encode("cp1252")
CATALOG_ORGS = "DIRECCIÓN MUNICIPAL\r\n".encode("cp1252")
# The calls whose failure the save must survive.
ERROR_CALLS = ["openat", "read", "write", "fsync", "fdatasync", "rename", "unlink", "close"]
# A kill leaves the disk as it was at the entry of the next call that changes it: the kill runs
# take every call on the folder except those that only look (stat, access, read, listing).
LOOKING_CALLS = {"access", "chdir", "getdents64", "newfstatat", "statx", "fstat", "lstat", "stat", "read",
                 "readlink", "lseek", "pread64"}
# The workbook's temporary file lives in the clerk's folder, which the program does not clean
# (here the same folder): a kill during the workbook's write leaves it, as any editor's would.
WORKBOOK_TEMP = ".target.xls.tmp"
NEXT_START_LIMIT = 4.0  # seconds; a lock waited for lasts 5


def run_driver(driver, folder, commands, strace=None, timeout=60):
    """Runs the copy driver in `folder` with `commands`; returns (output lines, return code, seconds)."""
    argv = [driver, folder]
    if strace:
        argv = strace + ["--"] + argv
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic()
    proc = subprocess.run(argv, input="".join(c + "\n" for c in commands), capture_output=True,
                          text=True, env=env, timeout=timeout)
    return proc.stdout.splitlines(), proc.returncode, time.monotonic() - start


def dump(xls, path):
    """The cells of a workbook as ostrevia-xls dumps them, or None when it is no readable request."""
    proc = subprocess.run([xls, "dump", path], capture_output=True, text=True)
    if proc.returncode != 0 or "password: ok" not in proc.stdout:
        return None
    return dict(line.split("\t", 1) for line in proc.stdout.splitlines() if "\t" in line)


def settings_number(folder):
    """Orden_paquete of [Instalacion], and whether the foreign section is intact; None when unreadable."""
    try:
        data = open(os.path.join(folder, SETTINGS), "rb").read()
    except OSError:
        return None, False
    section = None
    number = None
    for line in data.decode("cp1252").splitlines():
        stripped = line.strip()
        if stripped.startswith("["):
            section = stripped.strip("[]").strip().lower()
        elif section == "instalacion" and "=" in line:
            key, value = line.split("=", 1)
            if key.strip().lower() == "orden_paquete":
                try:
                    number = int(value.strip())
                except ValueError:
                    return None, False
    return number, data.endswith(FOREIGN)


def make_base(driver, root):
    """A folder with the catalogs, settings holding 7 and a foreign section, and target.xls of package 6."""
    base = os.path.join(root, "base")
    os.mkdir(base)
    open(os.path.join(base, "TiposDocs.txt"), "wb").write(CATALOG_DOCS)
    open(os.path.join(base, "TiposOrgs.txt"), "wb").write(CATALOG_ORGS)
    out, _, _ = run_driver(driver, base, ["save %s %d" % (os.path.join(base, "target.xls"), OLD_NUMBER), "close"])
    if "saved" not in out:
        sys.exit("the base save failed: %s" % out)
    path = os.path.join(base, SETTINGS)
    data = open(path, "rb").read()
    if not data.endswith(b"\r\n"):
        data += b"\r\n"
    open(path, "wb").write(data + FOREIGN)
    for name in os.listdir(base):
        if name not in ("TiposDocs.txt", "TiposOrgs.txt", SETTINGS, "target.xls"):
            sys.exit("the base folder holds %s" % name)
    return base


def own_paths(folder):
    names = [SETTINGS, "." + SETTINGS + ".tmp", SETTINGS + ".lock", DRAFT, "." + DRAFT + ".tmp", DRAFT + ".lock",
             "target.xls", ".target.xls.tmp"]
    return [os.path.join(folder, n) for n in names] + [folder]


def strace_base(folder, log):
    argv = ["strace", "-f", "-qq", "-o", log]
    for p in own_paths(folder):
        argv += ["-P", p]
    return argv


def count_calls(driver, base, root):
    """How often the fault-free save calls each system call on its own files."""
    folder = os.path.join(root, "dry")
    shutil.copytree(base, folder)
    log = os.path.join(root, "dry.log")
    out, code, _ = run_driver(driver, folder, ["save %s 0" % os.path.join(folder, "target.xls"), "close"],
                              strace=strace_base(folder, log))
    if code != 0 or "saved" not in out:
        print("strace cannot trace the copy driver here: %s" % out)
        sys.exit(77)
    counts = {}
    for line in open(log):
        m = re.match(r"\d+\s+(\w+)\(", line)
        if m:
            counts[m.group(1)] = counts.get(m.group(1), 0) + 1
    shutil.rmtree(folder)
    return counts


class Case:
    def __init__(self, kind, call, nth):
        self.kind, self.call, self.nth = kind, call, nth
        self.injected = False
        self.problems = []
        self.outcome = ""
        self.workbook_temp = False

    def name(self):
        return "%s %s #%d" % (self.kind, self.call, self.nth)


def age_folder(folder, seconds=120):
    when = time.time() - seconds
    for name in os.listdir(folder):
        os.utime(os.path.join(folder, name), (when, when), follow_symlinks=False)


def run_case(args, base, root, case, old_bytes):
    folder = os.path.join(root, "case-%s-%s-%d" % (case.kind, case.call, case.nth))
    shutil.copytree(base, folder)
    log = folder + ".log"
    target = os.path.join(folder, "target.xls")
    inject = "%s:%s:when=%d" % (case.call, "signal=KILL" if case.kind == "KILL" else "error=" + case.kind,
                                case.nth)
    strace = strace_base(folder, log) + ["-e", "trace=" + case.call, "-e", "inject=" + inject]
    try:
        out, code, _ = run_driver(args.driver, folder, ["save %s 0" % target, "close"], strace=strace)
    except subprocess.TimeoutExpired:
        case.problems.append("the save hung")
        return case
    case.injected = "INJECTED" in open(log).read() or (case.kind == "KILL" and code != 0)
    killed = case.kind == "KILL" and case.injected
    proposed = next((int(l.split()[1]) for l in out if l.startswith("proposed ")), None)
    saved = "saved" in out
    told = any(l.startswith(("error ", "inform ")) for l in out)

    # The workbook: the old one byte for byte, or a complete new one.
    data = open(target, "rb").read() if os.path.exists(target) else b""
    new = False
    if data != old_bytes:
        cells = dump(args.xls, target)
        if cells is None or proposed is None or cells.get("C3") != str(proposed):
            case.problems.append("torn workbook")
        else:
            new = True
    number, foreign = settings_number(folder)
    if number is None:
        case.problems.append("torn settings")
    else:
        if not foreign:
            case.problems.append("foreign section lost")
        if number < OLD_NUMBER + 1:
            case.problems.append("settings number lowered to %d" % number)
        if new and number < proposed + 1:
            case.problems.append("repeated number: workbook %d on disk, settings %d" % (proposed, number))
    if not killed and ((saved and not new) or (not new and not told)):
        case.problems.append("silent: %s" % " | ".join(out))
    case.outcome = "new" if new else "old"

    # The next start: no lock in its way, no number handed out twice, no leftover once it closes.
    age_folder(folder)
    second = os.path.join(folder, "second.xls")
    try:
        out2, code2, seconds = run_driver(args.driver, folder, ["save %s 0" % second, "close"])
    except subprocess.TimeoutExpired:
        case.problems.append("blocking lock: the next start hung")
        return case
    if "saved" not in out2 or seconds > NEXT_START_LIMIT or any("otra copia" in l.lower() for l in out2):
        case.problems.append("blocking lock: %s (%.1f s)" % (" | ".join(out2), seconds))
    if new and any(l.startswith("question ") for l in out2):
        case.problems.append("the saved request offered back")
    cells = dump(args.xls, second)
    used = set(range(1, OLD_NUMBER + 1)) | ({proposed} if new else set())
    if cells is not None and int(cells.get("C3", "0")) in used:
        case.problems.append("repeated number %s" % cells.get("C3"))
    expected = {"TiposDocs.txt", "TiposOrgs.txt", SETTINGS, "target.xls", "second.xls"}
    left = sorted(set(os.listdir(folder)) - expected)
    if killed and WORKBOOK_TEMP in left:
        left.remove(WORKBOOK_TEMP)
        case.workbook_temp = True
    if left:
        case.problems.append("leftover " + " ".join(left))
    if not case.problems:
        shutil.rmtree(folder)
        os.remove(log)
    return case


def empty_lock_case(args, base, root):
    """Lock files a crash left empty, for the settings and the draft: no wait, the draft kept."""
    case = Case("empty lock", "files", 1)
    case.injected = True
    folder = os.path.join(root, "empty-lock")
    shutil.copytree(base, folder)
    for name in (SETTINGS + ".lock", DRAFT + ".lock"):
        open(os.path.join(folder, name), "wb").close()
    age_folder(folder, 10)
    out, _, seconds = run_driver(args.driver, folder, ["save %s 0" % os.path.join(folder, "second.xls"), "close"])
    if "saved" not in out or seconds > NEXT_START_LIMIT or any(l.startswith(("error", "inform")) for l in out):
        case.problems.append("blocking lock: %s (%.1f s)" % (" | ".join(out), seconds))
    left = sorted(set(os.listdir(folder)) - {"TiposDocs.txt", "TiposOrgs.txt", SETTINGS, "target.xls", "second.xls"})
    if left:
        case.problems.append("leftover " + " ".join(left))
    case.outcome = "new"
    return case


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--xls", required=True)
    parser.add_argument("--every", type=int, default=1, help="run one case in N (a quicker pass)")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--keep", help="folder for the cases that broke an invariant")
    args = parser.parse_args()
    if shutil.which("strace") is None:
        print("strace is not installed (scripts/deps.sh test installs it)")
        return 77
    started = time.monotonic()
    root = tempfile.mkdtemp(prefix="save-faults-", dir=args.keep)
    base = make_base(args.driver, root)
    old_bytes = open(os.path.join(base, "target.xls"), "rb").read()
    counts = count_calls(args.driver, base, root)

    cases = []
    for call in ERROR_CALLS:
        for nth in range(1, counts.get(call, 0) + 1):
            cases += [Case("ENOSPC", call, nth), Case("EIO", call, nth)]
    for call in sorted(set(counts) - LOOKING_CALLS):
        for nth in range(1, counts[call] + 1):
            cases.append(Case("KILL", call, nth))
    cases = cases[::args.every]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        done = list(pool.map(lambda c: run_case(args, base, root, c, old_bytes), cases))
    done.append(empty_lock_case(args, base, root))

    injected = [c for c in done if c.injected]
    def count(word):
        return sum(1 for c in injected if any(p.startswith(word) for p in c.problems))
    print("calls of a fault-free save on its files: %s" % ", ".join("%s %d" % kv for kv in sorted(counts.items())))
    print("| injections | new workbook | old workbook | torn | silent | repeated numbers | blocking locks | leftovers "
          "| workbook temporaries after a kill |")
    print("|---|---|---|---|---|---|---|---|---|")
    print("| %d | %d | %d | %d | %d | %d | %d | %d | %d |" % (
        len(injected), sum(c.outcome == "new" for c in injected), sum(c.outcome == "old" for c in injected),
        count("torn"), count("silent"), count("repeated"), count("blocking"), count("leftover"),
        sum(c.workbook_temp for c in injected)))
    broken = [c for c in done if c.problems]
    for c in broken:
        print("FAILED %s: %s" % (c.name(), "; ".join(c.problems)))
    print("%d cases in %.0f s" % (len(done), time.monotonic() - started))
    if not broken and not args.keep:
        shutil.rmtree(root)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
