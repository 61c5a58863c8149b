#!/usr/bin/env python3
"""The folders of src/ in their order, lowest first: a file includes only
from its own folder and the folders before it, and no source file lies at
src/pairs/ itself, only in its four rooms. Run with the project's root."""
import os
import re
import sys

ORDER = ["util", "runtime", "userfile", "report", "checks",
         "pairs/compare", "pairs/model", "pairs/list", "pairs/review"]


def folder_of(path):
    parts = path.split(os.sep)[1:-1]
    if not parts:
        return None  # main.cpp, above every folder
    return "/".join(parts[:2]) if parts[0] == "pairs" else parts[0]


def main():
    root = sys.argv[1]
    os.chdir(root)
    faults = []
    loose = [name for name in os.listdir("src/pairs") if os.path.isfile("src/pairs/" + name)]
    faults += ["src/pairs/%s: no room" % name for name in loose]
    for top, _, files in os.walk("src"):
        for name in files:
            path = os.path.join(top, name)
            folder = folder_of(path)
            if folder is not None and folder not in ORDER:
                faults.append("%s: a folder the order does not name" % path)
                continue
            rank = len(ORDER) if folder is None else ORDER.index(folder)
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = re.match(r'#include "((?:pairs/)?[a-z_]+)/', line)
                    if not match:
                        continue
                    included = match.group(1)
                    if included == "pairs":
                        faults.append("%s:%d: src/pairs/ itself" % (path, number))
                    elif included in ORDER and ORDER.index(included) > rank:
                        faults.append("%s:%d: includes %s, a folder above it" % (path, number,
                                                                                  included))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
