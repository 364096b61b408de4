"""Reading a keyword list, and batch speed with one.

Usage: keywords_bench.py LUMORA_TAGS KEYWORDS_BENCH

Makes a keyword file of 1,000 categories and 50,000 keywords (Persian, as
users write them, some placing the title) and times `lumora-tags
--keywords=FILE --list` against `cat` reading the same bytes, each the best
of five; then, in one process (KEYWORDS_BENCH), reading the file as a
keyword list against reading its bytes into memory. Then times 10,000 titles in batch mode with every category, with
the built-in list and with the same list written out by --list --format=csv
and read back. Then, on lists at the limits (100,000 keywords placing the
title, 100,000 plain ones, 40,000 whose hashtags are alike), each
destination, --unique and --max-tags against the plain run of the same
list and title.
"""
import os
import subprocess
import sys
import tempfile
import time

READ_GOAL = 3.0
BATCH_GOAL = 1.05
DESTINATION_GOAL = 3.0


def best(command, repeats=5):
    times = []
    with open(os.devnull, "wb") as null:
        for _ in range(repeats):
            start = time.perf_counter()
            subprocess.run(command, stdout=null, stderr=subprocess.DEVNULL, check=True)
            times.append(time.perf_counter() - start)
    return min(times)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        keywords = os.path.join(folder, "keywords.csv")
        with open(keywords, "w", encoding="utf-8", newline="") as out:
            out.write("category,keyword,english\r\n")
            for n in range(50_000):
                category = n % 1_000
                english = f"topic-{category}" if n < 1_000 else ""
                keyword = (f"\u0622\u0645\u0648\u0632\u0634 {{title}} \u0634\u0645\u0627\u0631\u0647 {n}"
                           if n % 5 == 0 else f"\u062f\u0627\u0646\u0644\u0648\u062f \u0631\u0627\u06cc\u06af\u0627\u0646 {n}")
                out.write(f"\u0645\u0648\u0636\u0648\u0639 {category},{keyword},{english}\r\n")
        size = os.path.getsize(keywords)
        read_s = best([tool, f"--keywords={keywords}", "--list"])
        cat_s = best(["cat", keywords])
        print(f"keyword file of 1,000 categories and 50,000 keywords ({size / 1e6:.1f} MB): "
              f"read in {read_s * 1000:.1f} ms against cat {cat_s * 1000:.1f} ms: "
              f"{read_s / cat_s:.1f}x (goal <= {READ_GOAL:.0f}x)")
        fields = dict(part.split("=") for part in subprocess.run(
            [sys.argv[2], keywords], capture_output=True, text=True, check=True).stdout.split()[1:])
        bytes_ms, list_ms = float(fields["ms"]), float(fields["keywords_ms"])
        print(f"in one process: the keyword list in {list_ms:.2f} ms against its bytes read in "
              f"{bytes_ms:.2f} ms: {list_ms / bytes_ms:.0f}x (goal <= {READ_GOAL:.0f}x)")

        builtin = os.path.join(folder, "builtin.csv")
        with open(builtin, "wb") as out:
            subprocess.run([tool, "--list", "--format=csv"], stdout=out, check=True)
        titles = os.path.join(folder, "titles.txt")
        with open(titles, "w", encoding="utf-8") as out:
            for n in range(10_000):
                out.write(f"Download the new version of program number {n}\n")
        command = [tool, f"--batch={titles}", "--all"]
        plain_s = best(command, 3)
        file_s = best(command + [f"--keywords={builtin}"], 3)
        print(f"batch 10,000 titles --all: {file_s:.3f} s with the built-in list read from a "
              f"file against {plain_s:.3f} s built in: {file_s / plain_s:.2f}x "
              f"(goal <= {BATCH_GOAL}x)")


        lists = {
            "100,000 keywords placing the title": [f"sport,{{title}} k{n}" for n in range(100_000)],
            "100,000 keywords": [f"sport,k{n}" for n in range(100_000)],
            "40,000 keywords alike as hashtags": ["sport,a" if n % 2 else "sport,a b"
                                                  for n in range(40_000)],
        }
        for name, rows in lists.items():
            path = os.path.join(folder, "limits.csv")
            with open(path, "w", encoding="utf-8") as out:
                out.write("category,keyword\n" + "\n".join(rows) + "\n")
            command = [tool, f"--keywords={path}", "--all", "-t", "x"]
            plain_s = best(command, 3)
            for option in ["--for=wordpress", "--for=hashtags", "--for=youtube", "--unique",
                           "--max-tags=10"]:
                option_s = best(command + [option], 3)
                print(f"{name}, {option}: {option_s * 1000:.0f} ms against plain "
                      f"{plain_s * 1000:.0f} ms: {option_s / plain_s:.1f}x "
                      f"(goal <= {DESTINATION_GOAL:.0f}x)")


main()
