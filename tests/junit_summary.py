#!/usr/bin/env python3
"""Counts the test cases of JUnit files (ctest's and node's): one line a file,
then the total as 'N passed, N failed, N skipped'. Exits 1 when a case failed
or a file is missing or holds no case."""
import sys
import xml.etree.ElementTree as ElementTree

totals = {"passed": 0, "failed": 0, "skipped": 0}
broken = False
for path in sys.argv[1:]:
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    try:
        cases = list(ElementTree.parse(path).iter("testcase"))
    except (OSError, ElementTree.ParseError) as error:
        print(f"{path}: no results ({error})")
        broken = True
        continue
    for case in cases:
        if case.find("failure") is not None or case.find("error") is not None:
            counts["failed"] += 1
        elif case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            counts["skipped"] += 1
        else:
            counts["passed"] += 1
    broken |= not cases
    print(f"{path}: {counts['passed']} passed, {counts['failed']} failed, {counts['skipped']} skipped")
    for key in totals:
        totals[key] += counts[key]
print(f"tests: {totals['passed']} passed, {totals['failed']} failed, {totals['skipped']} skipped")
sys.exit(1 if broken or totals["failed"] else 0)
