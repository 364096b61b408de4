"""Size report of a Windows executable from its link map.

Usage: size_report.py EXECUTABLE GOAL_BYTES [TOP]

Prints the file size beside its goal, then the largest contributors to the
loaded sections (.text, .data, .rdata, .eh_frame, .rsrc, ...) by input object,
so a regression shows at once where it comes from.
"""
import collections
import os
import re
import sys

ENTRY = re.compile(r"^\s*(\.\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")


def contributions(map_path):
    sizes = collections.Counter()
    in_map = False
    pending = None
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("Linker script and memory map"):
                in_map = True
                continue
            if not in_map:
                continue
            if re.match(r"^ \.\S+$", line.rstrip()):
                pending = line.strip()  # the section name stands alone
                continue
            match = ENTRY.match(line.rstrip())
            if not match:
                pending = None
                continue
            section = match.group(1) or pending
            pending = None
            size, source = int(match.group(3), 16), match.group(4).strip()
            if size == 0 or section is None or section.startswith(".debug"):
                continue
            if not re.search(r"\.(o|obj|res)\)?$", source):
                continue
            sizes[short_name(source)] += size
    return sizes


def short_name(source):
    """libstdc++.a(cp-demangle.o) -> libstdc++ cp-demangle.o; ours by file."""
    member = re.match(r"(?:.*/)?lib([^/]+)\.a\((.+)\)$", source)
    if member:
        return f"{member.group(1)}: {member.group(2)}"
    return os.path.basename(source)


def main():
    executable, goal = sys.argv[1], int(sys.argv[2])
    top = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    size = os.path.getsize(executable)
    verdict = "met" if size <= goal else f"MISSED by {size - goal:,}"
    print(f"size {os.path.basename(executable)}: {size:,} bytes "
          f"(goal <= {goal:,}: {verdict})")
    sizes = contributions(executable + ".map")
    for name, bytes_ in sizes.most_common(top):
        print(f"  {bytes_:>9,}  {name}")


main()
