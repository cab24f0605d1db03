#!/usr/bin/env python3
"""The pilot kit made twice, from copies of the same files written at other
times, in another order, under another time zone and umask: the archives are
the same bytes, hold exactly the kit's files, and INSTALL.txt carries the
generated table of gauge files. The table, read from the native modules, is
also what the Windows bench reads from the real .gau files under Wine.

    kit_test.py SOURCE_DIR BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

source, build = sys.argv[1], sys.argv[2]
kit = os.path.join(source, "scripts", "kit")
gauges = os.path.join(build, "windows", "gauges")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def gau_files():
    found = []
    for path, _, files in os.walk(gauges):
        found += [os.path.relpath(os.path.join(path, f), gauges) for f in files if f.endswith(".gau")]
    return sorted(found)


def make_kit(dist, mtime, reverse, tz, umask):
    files = gau_files()
    for name in reversed(files) if reverse else files:
        target = os.path.join(dist, "Gauges", name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(gauges, name), target)
        os.utime(target, (mtime, mtime))
    old = os.umask(umask)
    try:
        subprocess.run([kit, "--build", build, dist], check=True, capture_output=True,
                       env=dict(os.environ, TZ=tz))
    finally:
        os.umask(old)
    with open(os.path.join(build, "version.txt")) as f:
        return os.path.join(dist, f"KSV80-{f.read().strip()}.zip")


with tempfile.TemporaryDirectory() as tmp:
    first = make_kit(os.path.join(tmp, "a"), 1_000_000_000, False, "UTC", 0o022)
    second = make_kit(os.path.join(tmp, "b"), 1_700_000_000, True, "Asia/Tokyo", 0o077)
    with open(first, "rb") as a, open(second, "rb") as b:
        check(a.read() == b.read(), "the two archives differ")

    with zipfile.ZipFile(first) as z:
        check(z.testzip() is None, "a damaged entry")
        names = z.namelist()
        check(names == sorted(names), f"entries not in sorted order: {names}")
        expected = {"INSTALL.txt", "panel/panel.cfg"} | {"Gauges/" + g for g in gau_files()}
        check(len(gau_files()) == 16, f"{len(gau_files())} gauge files, not 16")
        check(expected <= set(names), f"missing from the archive: {sorted(expected - set(names))}")
        extra = {n for n in names if n not in expected and not n.startswith("panel/")}
        check(not extra, f"not the kit's: {sorted(extra)}")
        check(all(i.date_time == (2000, 1, 1, 0, 0, 0) for i in z.infolist()), "a time stamp moved")
        install = z.read("INSTALL.txt").decode()
        with open(os.path.join(source, "cockpit", "panel.cfg"), "rb") as f:
            check(z.read("panel/panel.cfg") == f.read(), "panel/panel.cfg is not cockpit/panel.cfg")

    table = subprocess.run([kit, "--build", build, "table"], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    check(len(table) == 17, f"the table has {len(table)} lines, not a header and 16 files")
    block = "\n".join("    " + line for line in table) + "\n"
    check(block in install, "INSTALL.txt does not hold the generated table")
    check("@" not in install, "a placeholder left in INSTALL.txt")

    names = [line.split()[0][:-len(".gau")] for line in table[1:]]
    wine = subprocess.run([os.path.join(source, "tests", "wine-run"),
                           os.path.join(build, "windows", "bin", "ksv80-bench.exe"), "list",
                           "--modules", gauges] + names, capture_output=True, text=True)
    check(wine.returncode == 0, f"the Windows bench's list failed: {wine.stderr}")
    check(wine.stdout.splitlines() == table,
          "the table from the .gau files differs:\n" + wine.stdout)

for f in failures:
    print("kit: " + f)
sys.exit(1 if failures else 0)
