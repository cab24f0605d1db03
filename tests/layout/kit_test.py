#!/usr/bin/env python3
"""The pilot kit made twice, from copies of the same files written at other
times, in another order, under another time zone and umask: the archives are
the same bytes. The archive is checked as a pilot on Windows opens it: one
folder KSV80-<version>/ holding exactly the kit's files; its text files
ASCII with CR LF line ends; INSTALL.txt listing every file it holds, the
generated table of gauge files, and the libraries the .gau files import by
ordinal as their import tables say; readme.html showing every window of the
panel as the bench draws it from the kit's own (CR LF) panel.cfg, and from
aircraft/panel.cfg, with each gauge's file named over it. The table, read
from the native modules, is also what the Windows bench reads from the real
.gau files under Wine.

    kit_test.py SOURCE_DIR BUILD_DIR
"""
import html.parser
import importlib.machinery
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

source, build = sys.argv[1], sys.argv[2]
kit_path = os.path.join(source, "scripts", "kit")
loader = importlib.machinery.SourceFileLoader("kit", kit_path)
kit = importlib.util.module_from_spec(importlib.util.spec_from_loader("kit", loader))
loader.exec_module(kit)
gauges = os.path.join(build, "windows", "gauges")
bench = os.path.join(build, "bin", "ksv80-bench")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def gau_files():
    found = []
    for path, _, files in os.walk(gauges):
        found += [os.path.relpath(os.path.join(path, f), gauges).replace(os.sep, "/")
                  for f in files if f.endswith(".gau")]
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
        subprocess.run([kit_path, "--build", build, dist], check=True, capture_output=True,
                       env=dict(os.environ, TZ=tz))
    finally:
        os.umask(old)
    return os.path.join(dist, f"{kit.top_folder(build)}.zip")


def text_faults(data):
    """What keeps a text file from reading as one in Windows' Notepad."""
    faults = []
    if any(b > 0x7F for b in data):
        faults.append("a byte that is not ASCII")
    if re.search(rb"(?<!\r)\n", data):
        faults.append("a line ended by LF alone")
    if re.search(rb"\r(?!\n)", data):
        faults.append("a CR without LF")
    if not data.endswith(b"\r\n"):
        faults.append("no line end after the last line")
    return faults


def block_after(text, heading):
    """The lines of INSTALL.txt after the heading line, up to the next one
    that is not indented and not empty."""
    lines = text.splitlines()
    start = lines.index(heading) + 1
    block = []
    for line in lines[start:]:
        if line.strip() and not line.startswith(" "):
            break
        block.append(line)
    return block


def listed_tree(lines):
    """The paths of an indented tree of names, four spaces a level; a name
    ending in a backslash is a folder."""
    paths, folders = set(), []
    for line in lines:
        if not line.strip():
            continue
        depth = (len(line) - len(line.lstrip(" "))) // 4 - 1
        name = line.split()[0]
        del folders[depth:]
        if name.endswith("\\"):
            folders.append(name[:-1])
            paths.add("/".join(folders) + "/")
        else:
            paths.add("/".join(folders + [name]))
    return paths


def ordinal_imports(gau):
    """[(library, [ordinals])] from the file's import table, as objdump reads it."""
    out = subprocess.run(["i686-w64-mingw32-objdump", "-p", gau], check=True,
                         capture_output=True, text=True).stdout
    found, library = [], None
    for line in out.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            library = m.group(1)
            continue
        m = re.match(r"\s*[0-9a-f]{8}\s+(\d+)\s+<none>\s*$", line)
        if m and library:
            if not found or found[-1][0] != library:
                found.append((library, []))
            found[-1][1].append(int(m.group(1)))
    return [(lib, sorted(ords)) for lib, ords in found]


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.pictures, self.areas = [], []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "img":
            self.pictures.append(a.get("src"))
        elif tag == "area":
            self.areas.append(a.get("title", ""))


def render(layout, window, out):
    """The window as the bench draws it for the readme page: (picture, errors)."""
    done = subprocess.run([bench, "render", "--panel", layout, "--modules",
                           os.path.join(build, "gauges"), "--state", kit.README_STATE,
                           "--frames", str(kit.README_FRAMES), "--window", str(window),
                           "-o", out], capture_output=True, text=True)
    if done.returncode != 0:
        return None, done.stderr
    with open(out, "rb") as f:
        return f.read(), done.stderr


with tempfile.TemporaryDirectory() as tmp:
    first = make_kit(os.path.join(tmp, "a"), 1_000_000_000, False, "UTC", 0o022)
    second = make_kit(os.path.join(tmp, "b"), 1_700_000_000, True, "Asia/Tokyo", 0o077)
    with open(first, "rb") as a, open(second, "rb") as b:
        check(a.read() == b.read(), "the two archives differ")

    top = kit.top_folder(build) + "/"
    unpacked = os.path.join(tmp, "unpacked")
    with zipfile.ZipFile(first) as z:
        check(z.testzip() is None, "a damaged entry")
        names = z.namelist()
        check(names == sorted(names), f"entries not in sorted order: {names}")
        outside = [n for n in names if not n.startswith(top)]
        check(not outside and top in names, f"not all under one folder {top}: {outside}")
        check(all(i.date_time == (2000, 1, 1, 0, 0, 0) for i in z.infolist()), "a time stamp moved")
        inside = {n[len(top):] for n in names if n.startswith(top) and n != top}
        files = {n for n in inside if not n.endswith("/")}
        listed_gau = sorted(name + ".gau" for name in kit.module_names(build))
        check(listed_gau and gau_files() == listed_gau,
              f"gauge files {gau_files()}, the build lists {listed_gau}")
        wanted = {"INSTALL.txt", "readme.html", "panel/panel.cfg"} | {"Gauges/" + g for g in gau_files()}
        check(wanted <= files, f"missing from the archive: {sorted(wanted - files)}")
        extra = {n for n in files - wanted
                 if not re.fullmatch(r"panel/[^/]+\.bmp|readme/[^/]+\.png", n)}
        check(not extra, f"not the kit's: {sorted(extra)}")
        for name in sorted(files):
            data = z.read(top + name)
            if name.endswith((".txt", ".cfg", ".html")):
                for fault in text_faults(data):
                    check(False, f"{name}: {fault}")
            elif name.startswith("Gauges/"):
                with open(os.path.join(gauges, name[len("Gauges/"):]), "rb") as f:
                    check(data == f.read(), f"{name} is not the built file")
        with open(os.path.join(source, "aircraft", "panel.cfg"), "rb") as f:
            check(z.read(top + "panel/panel.cfg") == f.read().replace(b"\n", b"\r\n"),
                  "panel/panel.cfg is not aircraft/panel.cfg with CR LF line ends")
        install = z.read(top + "INSTALL.txt").decode("ascii", "replace").replace("\r\n", "\n")
        z.extractall(unpacked)

    # Every file and folder the archive holds, and nothing else, in the list
    # at the head of INSTALL.txt; every file to delete under "Uninstalling".
    listed = listed_tree(block_after(install, "This folder holds:"))
    check(listed == inside, "INSTALL.txt's list of files is not the archive's:"
          f" not listed {sorted(inside - listed)}, not there {sorted(listed - inside)}")
    uninstall = install[install.index("\nUninstalling\n"):install.index("\nThe gauge files\n")]
    for name in sorted(files):
        if name.startswith(("Gauges/", "panel/")):
            check(re.search(rf"^    {re.escape(name.split('/')[-1])}$", uninstall, re.M),
                  f"INSTALL.txt's uninstalling lists lack {name}")

    # The list of where each gauge is on the panel names every gauge file
    # the panel places.
    where = install[install.index("\nWhen a gauge does not show\n"):install.index("\nUninstalling\n")]
    placed = {g for g in gau_files() if "/" not in g}
    unplaced = placed - set(re.findall(r"\S+\.gau", where))
    check(not unplaced, f"INSTALL.txt does not say where {sorted(unplaced)} are on the panel")

    # The libraries imported by ordinal, as the built files' import tables say.
    needs = set(re.findall(r"^ +(\S+\.gau) needs (\S+), ordinals? ([\d, and]+)$", install, re.M))
    wanted_needs = set()
    for g in gau_files():
        for library, ordinals in ordinal_imports(os.path.join(gauges, g)):
            numbers = [str(o) for o in ordinals]
            listed_numbers = (", ".join(numbers[:-1]) + " and " + numbers[-1]
                              if len(numbers) > 1 else numbers[0])
            wanted_needs.add((g.replace("/", "\\"), library, listed_numbers))
    check(("KSV80_Overhead.gau", "FSSound.dll", "7, 9 and 14") in wanted_needs,
          f"the overhead's import table: {sorted(wanted_needs)}")
    check(needs == wanted_needs, f"INSTALL.txt says the gauges import {sorted(needs)},"
          f" their import tables {sorted(wanted_needs)}")

    # readme.html: a picture of every window, drawn alike from the kit's
    # CR LF panel.cfg and from aircraft/panel.cfg, with every gauge file of
    # the first annunciator build named over the pictures.
    page = Page()
    with open(os.path.join(unpacked, top, "readme.html"), encoding="ascii") as f:
        page.feed(f.read())
    check(len(page.pictures) == 3, f"readme.html shows {page.pictures}, not three windows")
    check(sorted("readme/" + n for n in map(os.path.basename, page.pictures)) ==
          sorted(n for n in files if n.startswith("readme/")),
          f"readme.html's pictures {page.pictures} are not the kit's readme/ folder")
    for window, picture in enumerate(page.pictures):
        from_kit, errors = render(os.path.join(unpacked, top, "panel", "panel.cfg"), window,
                                  os.path.join(tmp, "kit.png"))
        check(from_kit is not None and errors == "",
              f"the bench on the kit's panel.cfg, window {window}: {errors}")
        ours, _ = render(os.path.join(source, "aircraft", "panel.cfg"), window,
                         os.path.join(tmp, "ours.png"))
        with open(os.path.join(unpacked, top, picture), "rb") as f:
            shown = f.read()
        check(shown[:4] == b"\x89PNG" and shown == from_kit == ours,
              f"{picture} is not window {window} as the bench draws it from either panel.cfg")
    titled = {t.split()[0] for t in page.areas}
    check(titled == placed, f"readme.html names {sorted(titled)} over the pictures,"
          f" the panel places {sorted(placed)}")

    table = subprocess.run([kit_path, "--build", build, "table"], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    files_listed = len(kit.module_names(build))
    check(len(table) == 1 + files_listed,
          f"the table has {len(table)} lines, not a header and {files_listed} files")
    block = "\n".join("    " + line.replace("/", "\\") for line in table) + "\n"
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
