"""lumora-tags in batch mode against copying the same output bytes.

Usage: batch_bench.py LUMORA_TAGS [TITLES]

For 100,000 titles with one category and 10,000 titles with every category,
in text and JSON, times the tool writing to /dev/null and `cat` copying the
very bytes it wrote to /dev/null, each the best of three in the same run, and
reports the tool's peak memory (flat: the same for 10,000 and 100,000 titles).
With TITLES (the WordPress tests' titles), also times each destination
(--for=wordpress, hashtags, youtube) against the plain tag text for 10,000
titles made from them, every row.
"""
import os
import subprocess
import sys
import tempfile
import time

GOAL = 10.0
DESTINATION_GOAL = 1.5


def run(command, stdout):
    """Seconds of one run of the command (its messages are not kept)."""
    start = time.perf_counter()
    subprocess.run(command, stdout=stdout, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def best(command, repeats=3):
    with open(os.devnull, "wb") as null:
        return min(run(command, null) for _ in range(repeats))


def peak_kb(command):
    """Peak resident memory of the command itself, by GNU time."""
    with tempfile.NamedTemporaryFile("r") as report, open(os.devnull, "wb") as null:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *command],
                       stdout=null, check=True)
        return int(report.read().split()[-1])


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        titles = {}
        for count in (10_000, 100_000):
            path = os.path.join(folder, f"titles-{count}.txt")
            with open(path, "w", encoding="utf-8") as out:
                for n in range(count):
                    out.write(f"Download the new version of program number {n}\n")
            titles[count] = path
        cases = [
            (100_000, ["--category", "2"], "text"),
            (100_000, ["--category", "2"], "json"),
            (10_000, ["--all"], "text"),
            (10_000, ["--all"], "json"),
        ]
        memory = {}
        for count, rows, form in cases:
            command = [tool, f"--batch={titles[count]}", *rows, f"--format={form}"]
            written = os.path.join(folder, "written")
            with open(written, "wb") as out:
                run(command, out)
            size = os.path.getsize(written)
            tool_s = best(command)
            copy_s = best(["cat", written])
            peak = peak_kb(command)
            os.remove(written)
            ratio = tool_s / copy_s
            memory[(count, tuple(rows), form)] = peak
            print(f"batch {count:,} titles {' '.join(rows)} {form}: {size / 1e6:.0f} MB "
                  f"in {tool_s:.3f} s against a copy {copy_s:.3f} s: {ratio:.1f}x "
                  f"(goal <= {GOAL:.0f}x), peak {peak / 1024:.1f} MB")
        small_kb = peak_kb([tool, f"--batch={titles[10_000]}", "--category", "2"])
        large_kb = memory[(100_000, ("--category", "2"), "text")]
        print(f"batch memory: {small_kb / 1024:.1f} MB for 10,000 titles, "
              f"{large_kb / 1024:.1f} MB for 100,000 (goal: flat)")
        if len(sys.argv) > 2:
            destinations(tool, sys.argv[2], folder)


def destinations(tool, corpus, folder):
    """Each destination against the plain text, on titles like the tests'."""
    with open(corpus, encoding="utf-8") as source:
        lines = [line.rstrip("\n") for line in source if line.strip()]
    path = os.path.join(folder, "titles-destinations.txt")
    with open(path, "w", encoding="utf-8") as out:
        for n in range(10_000):
            out.write(f"{lines[n % len(lines)]} {n}\n")
    for form in ("text", "json"):
        command = [tool, f"--batch={path}", "--all", f"--format={form}"]
        plain_s = best(command)
        for target in ("wordpress", "hashtags", "youtube"):
            profile_s = best(command + [f"--for={target}"])
            print(f"batch 10,000 titles --all {form} --for={target}: {profile_s:.3f} s against "
                  f"plain {plain_s:.3f} s: {profile_s / plain_s:.2f}x "
                  f"(goal <= {DESTINATION_GOAL}x)")


main()
