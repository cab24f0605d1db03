#!/usr/bin/env python3
"""The house style that a compiler does not enforce, over every source file:
each header guarded as KSV80_<its path>_H (no #pragma once), no header named
like one of the C library's (an include folder is searched for <...> too),
and no constant spelt kCamelCase.

    style_test.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys

SKIPPED_FOLDERS = {".git", "node_modules", "dist"}
# Names from other libraries that keep their own spelling.
FOREIGN_CONSTANTS = {"benchmark::kMicrosecond", "benchmark::kMillisecond", "benchmark::kNanosecond"}


def sources(root):
    for top, folders, files in os.walk(root):
        folders[:] = sorted(
            f for f in folders if f not in SKIPPED_FOLDERS and not f.startswith("build")
        )
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(top, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def system_header_names():
    """The base names of the C libraries' headers of both targets."""
    names = set()
    mingw = "/usr/i686-w64-mingw32/include"
    if os.path.isdir(mingw):
        names.update(n for n in os.listdir(mingw) if n.endswith(".h"))
    try:
        listed = subprocess.run(
            ["dpkg", "-L", "libc6-dev"], capture_output=True, text=True, check=True
        ).stdout.split()
        names.update(os.path.basename(p) for p in listed if p.endswith(".h"))
    except (OSError, subprocess.CalledProcessError):
        pass
    return names


def code_only(text):
    """TEXT without its comments and string and character literals."""
    pattern = r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
    def blank(m):
        kept = "" if m.group(0)[0] == "/" else '""'
        return kept + "\n" * m.group(0).count("\n")  # lines keep their numbers

    return re.sub(pattern, blank, text, flags=re.S)


def header_faults(relative, text):
    guard = "KSV80_" + re.sub(r"[^A-Za-z0-9]", "_", relative[: -len(".h")]).upper() + "_H"
    faults = []
    if re.search(r"^\s*#\s*pragma\s+once", text, re.M):
        faults.append("#pragma once")
    directives = [d.strip() for d in re.findall(r"^[ \t]*#[^\n]*", text, re.M)]
    if directives[:2] != ["#ifndef " + guard, "#define " + guard]:
        faults.append("does not begin with #ifndef/#define " + guard)
    if not directives or directives[-1] != "#endif  // " + guard:
        faults.append("does not end with #endif  // " + guard)
    return faults


def main():
    root = sys.argv[1]
    system = system_header_names()
    if not system:
        print("no C library headers found (neither mingw-w64's nor libc6-dev's)")
        return 77
    faults = []
    for relative, path in sources(root):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if relative.endswith(".h"):
            faults += [f"{relative}: {why}" for why in header_faults(relative, text)]
            if os.path.basename(relative) in system:
                faults.append(f"{relative}: named like the C library's <{os.path.basename(relative)}>")
        for line_number, line in enumerate(code_only(text).split("\n"), 1):
            for m in re.finditer(r"(\w+::)?\bk[A-Z][a-z0-9]\w*", line):
                if m.group(0) not in FOREIGN_CONSTANTS:
                    faults.append(f"{relative}:{line_number}: {m.group(0)} is not lower_snake_case")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} style faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
