#!/usr/bin/env python3
"""Holds every include of the sources and every link of the build to the
layer table (layers.txt): a file includes, and a target links, only what lies
in its own folder or in a folder of a lower level.

    layers_test.py SOURCE_DIR BUILD_DIR...   the tree and the builds' targets
    layers_test.py --planted                 the checker on a small tree of its
                                             own with an upward include, a
                                             sideways include and an upward
                                             link: each must be found

A build's targets are read from CMake's file API reply (the top-level
CMakeLists.txt asks for it); a build without one is a failure, not a pass.
"""
import glob
import json
import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".cpp", ".c", ".inc", ".in")
SKIPPED_FOLDERS = {".git", "node_modules", "dist"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


class Table:
    """The rows of layers.txt: folder patterns with their levels."""

    def __init__(self, path):
        self.rows = []  # (pattern segments, level, pattern text)
        self.links = set()  # (from row, to row) allowed against the table
        with open(path) as f:
            for number, line in enumerate(f, 1):
                words = line.split("#", 1)[0].split()
                if not words:
                    continue
                if words[0] == "link" and len(words) == 3:
                    self.links.add((words[1], words[2]))
                elif words[0].isdigit() and len(words) >= 2:
                    self.rows.append((words[1].split("/"), int(words[0]), words[1]))
                else:
                    raise SystemExit(f"{path}:{number}: not a row: {line.strip()}")
        for a, b in self.links:
            for name in (a, b):
                if name not in {row[2] for row in self.rows}:
                    raise SystemExit(f"{path}: the link {a} -> {b} names no row {name}")

    def row_of(self, path):
        """(pattern, level) of the longest row whose folder holds the file PATH
        (relative to the tree, with /)."""
        folders = path.split("/")[:-1]
        best = None
        for segments, level, text in self.rows:
            if len(segments) <= len(folders) and all(
                s in ("*", f) for s, f in zip(segments, folders)
            ):
                if best is None or len(segments) > len(best[0]):
                    best = (segments, level, text)
        return (best[2], best[1]) if best else None


def may_use(table, user, used):
    """Whether row USER may include or link row USED."""
    if user[0] == used[0]:
        return True
    return used[1] < user[1] or (user[0], used[0]) in table.links


def sources(root):
    for top, folders, files in os.walk(root):
        folders[:] = sorted(
            f for f in folders if f not in SKIPPED_FOLDERS and not f.startswith("build")
        )
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(top, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def include_faults(root, table):
    faults = []
    # A header of the tree is named by its path from the root or from the
    # including file's folder, never found through an include folder: the
    # path says which layer it is in.
    tree_headers = {}
    for rel, _ in sources(root):
        tree_headers.setdefault(os.path.basename(rel), []).append(rel)
    for rel, path in sources(root):
        user = table.row_of(rel)
        if user is None:
            faults.append(f"{rel}: in no layer of layers.txt")
            continue
        with open(path, errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
                if os.path.isfile(beside):
                    target = os.path.relpath(beside, root).replace(os.sep, "/")
                elif os.path.isfile(os.path.join(root, name)):
                    target = os.path.normpath(name).replace(os.sep, "/")
                elif os.path.basename(name) in tree_headers:
                    faults.append(
                        f"{rel}:{number}: includes {name} through an include folder: "
                        f"name it by its path ({', '.join(tree_headers[os.path.basename(name)])})"
                    )
                    continue
                else:
                    continue  # a system header or one the build writes
                used = table.row_of(target)
                if used is None:
                    faults.append(f"{rel}:{number}: includes {target}, in no layer")
                elif not may_use(table, user, used):
                    way = "sideways" if used[1] == user[1] else "upwards"
                    faults.append(
                        f"{rel}:{number}: includes {target} {way} "
                        f"({user[0]} is level {user[1]}, {used[0]} level {used[1]})"
                    )
    return faults


def read_targets(build):
    """Every target of a build, from CMake's file API reply: its name, the
    source files it compiles (relative to the source tree, generated ones left
    out) and the names of the targets it depends on."""
    indexes = sorted(glob.glob(os.path.join(build, ".cmake/api/v1/reply/index-*.json")))
    if not indexes:
        return None
    reply = os.path.dirname(indexes[-1])
    with open(indexes[-1]) as f:
        index = json.load(f)
    codemodel = index["reply"].get("codemodel-v2", {}).get("jsonFile")
    if codemodel is None:
        return None
    with open(os.path.join(reply, codemodel)) as f:
        model = json.load(f)
    source_dir = model["paths"]["source"]
    listed = model["configurations"][0]["targets"]
    names = {t["id"]: t["name"] for t in listed}
    targets = []
    for entry in listed:
        with open(os.path.join(reply, entry["jsonFile"])) as f:
            t = json.load(f)
        files = []
        for s in t.get("sources", []):
            if s.get("isGenerated"):
                continue
            path = s["path"]
            if os.path.isabs(path):
                if not path.startswith(source_dir + "/"):
                    continue
                path = os.path.relpath(path, source_dir)
            files.append(path.replace(os.sep, "/"))
        depends = [names[d["id"]] for d in t.get("dependencies", []) if d["id"] in names]
        targets.append((t["name"], files, depends))
    return targets


def link_faults(table, targets, build):
    rows = {}
    for name, files, _ in targets:
        levels = [table.row_of(f) for f in files if not f.endswith((".rc", ".def", ".txt"))]
        levels = [r for r in levels if r]
        if levels:
            rows[name] = max(levels, key=lambda r: r[1])
    faults = []
    for name, _, depends in targets:
        if name not in rows:
            continue
        for d in depends:
            if d in rows and not may_use(table, rows[name], rows[d]):
                way = "sideways" if rows[d][1] == rows[name][1] else "upwards"
                faults.append(
                    f"{build}: target {name} ({rows[name][0]}, level {rows[name][1]}) "
                    f"depends {way} on {d} ({rows[d][0]}, level {rows[d][1]})"
                )
    return faults


def check(root, builds):
    table = Table(os.path.join(root, "layers.txt"))
    faults = include_faults(root, table)
    for build in builds:
        targets = read_targets(build)
        if targets is None:
            faults.append(f"{build}: no CMake file API reply (configure the build again)")
            continue
        if not targets:
            faults.append(f"{build}: the file API reply lists no targets")
        faults += link_faults(table, targets, build)
    return faults


def planted():
    """The checker finds an upward include, a sideways include and an upward
    link in a small tree, and nothing in the same tree without them."""
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)

        write("layers.txt", "0 low\n1 mid\n1 side\n2 top\n")
        write("low/a.h", "")
        write("mid/b.h", '#include "low/a.h"\n#include "b2.h"\n')
        write("mid/b2.h", "")
        write("side/c.h", '#include "low/a.h"\n')
        write("top/d.cpp", '#include "mid/b.h"\n#include "side/c.h"\n#include <vector>\n')
        write("top/e.cpp", '#include "made_by_the_build.h"\n')
        table = Table(os.path.join(root, "layers.txt"))
        clean = include_faults(root, table)
        write("low/a.h", '#include "top/d.cpp"\n')  # upwards
        write("side/c.h", '#include "mid/b.h"\n')  # sideways
        write("top/e.cpp", '#include "b2.h"\n')  # through an include folder
        found = include_faults(root, table)
        targets = [("lib-low", ["low/a.cpp"], ["lib-top"]), ("lib-top", ["top/d.cpp"], ["lib-low"])]
        links = link_faults(table, targets, "planted")
    expected = [
        (clean == [], f"the clean tree: {clean}"),
        (any("low/a.h:1: includes top/d.cpp upwards" in f for f in found), f"upward: {found}"),
        (any("side/c.h:1: includes mid/b.h sideways" in f for f in found), f"sideways: {found}"),
        (any("top/e.cpp:1: includes b2.h through an include folder" in f for f in found),
         f"through an include folder: {found}"),
        (len(found) == 3, f"exactly the three planted includes: {found}"),
        (len(links) == 1 and "lib-low" in links[0] and "upwards" in links[0], f"link: {links}"),
    ]
    return [why for ok, why in expected if not ok]


def main():
    if sys.argv[1:] == ["--planted"]:
        faults = planted()
    elif len(sys.argv) >= 3:
        faults = check(sys.argv[1], sys.argv[2:])
    else:
        print(__doc__)
        return 2
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} fault(s)")
        return 1
    print("every include and link runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
