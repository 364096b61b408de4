#!/usr/bin/env python3
"""The test command's summary. Reads the steps it ran (STEPS, a tab-separated
file: name, wall seconds, exit status, and for a step that ran tests its
CTest JUnit file and the folder where test programs wrote JUnit files of
their own) and prints a line a step with its time and its cases, one line
naming every step, and the total as 'N passed, N failed, N skipped'.

A CTest case whose program wrote RESULTS/NAME.xml (a test program run whole
under Wine, a node test file) counts as the cases of that file, and as a
failure too if CTest saw it fail while its file shows none. Exits 1 when a
step failed, a case failed, or a step that runs tests has no results."""
import os
import sys
import xml.etree.ElementTree as ElementTree


def case_outcome(case):
    if case.find("failure") is not None or case.find("error") is not None:
        return "failed"
    if case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
        return "skipped"
    return "passed"


def counts_of(junit, results):
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    for case in ElementTree.parse(junit).iter("testcase"):
        outcome = case_outcome(case)
        own = os.path.join(results, case.get("name", "") + ".xml") if results else ""
        if own and os.path.isfile(own):
            inner = counts_of(own, "")
            for key in counts:
                counts[key] += inner[key]
            if outcome == "failed" and not inner["failed"]:
                counts["failed"] += 1
        else:
            counts[outcome] += 1
    return counts


def minutes(seconds):
    return f"{seconds // 60}:{seconds % 60:02d}"


def main(steps_file):
    totals = {"passed": 0, "failed": 0, "skipped": 0}
    broken = []
    line = []
    with open(steps_file, encoding="utf-8") as steps:
        rows = [row.rstrip("\n").split("\t") for row in steps if row.strip()]
    for name, seconds, status, junit, results in rows:
        seconds = int(seconds)
        text = f"{name:<16} {minutes(seconds):>6}"
        cases = ""
        if junit:
            try:
                counts = counts_of(junit, results)
                total = sum(counts.values())
                cases = f"{total} tests"
                text += f"  {counts['passed']} passed, {counts['failed']} failed, {counts['skipped']} skipped"
                for key in totals:
                    totals[key] += counts[key]
                if not total:
                    broken.append(f"{name} (no tests)")
            except (OSError, ElementTree.ParseError) as error:
                text += f"  no results ({error})"
                cases = "no results"
                broken.append(f"{name} (no results)")
        if status != "0":
            text += "  FAILED" if status != "skipped" else "  NOT RUN"
            broken.append(name)
        print(text)
        line.append(f"{name} {minutes(seconds)}" + (f" {cases}" if cases else ""))
    print("steps: " + " | ".join(line))
    print(f"tests: {totals['passed']} passed, {totals['failed']} failed, {totals['skipped']} skipped")
    if broken:
        print("failed steps: " + ", ".join(dict.fromkeys(broken)))
    return 1 if broken or totals["failed"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
