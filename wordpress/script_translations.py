#!/usr/bin/env python3
"""Writes the scripts' translations from a PO file, as WordPress loads them.

usage: script_translations.py PO OUTDIR DOMAIN

For each script that a translated entry names in its "#:" references
(panel.js), OUTDIR/DOMAIN-LOCALE-DOMAIN-panel.json in the Jed format that
wp_set_script_translations() reads, holding that script's strings alone.
The PO is msgmerge's output: entries in order, no fuzzy ones kept.
"""
import json
import re
import sys
from collections import defaultdict
from pathlib import Path

ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquote(text):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(1)), text[1:-1])


def entries(po_text):
    """Each entry as {field: text, "refs": [...], "flags": [...]}; obsolete ones left out."""
    entry, field = {"refs": [], "flags": []}, None
    for line in po_text.splitlines() + [""]:
        if not line.strip():
            if "msgid" in entry:
                yield entry
            entry, field = {"refs": [], "flags": []}, None
        elif line.startswith("#:"):
            entry["refs"] += [ref.rsplit(":", 1)[0] for ref in line[2:].split()]
        elif line.startswith("#,"):
            entry["flags"] += [flag.strip() for flag in line[2:].split(",")]
        elif line.startswith("#"):
            continue
        elif line.startswith('"'):
            entry[field] += unquote(line)
        else:
            field, value = line.split(" ", 1)
            entry[field] = unquote(value)


def main(po_path, out_dir, domain):
    po = list(entries(Path(po_path).read_text(encoding="utf-8")))
    header = dict(line.split(": ", 1) for line in po[0]["msgstr"].splitlines() if ": " in line)
    locale = header["Language"]
    scripts = defaultdict(dict)
    for entry in po[1:]:
        translations = [entry[key] for key in sorted(entry) if key.startswith("msgstr")]
        if "fuzzy" in entry["flags"] or not all(translations):
            continue
        key = entry["msgid"]
        if "msgctxt" in entry:
            key = f"{entry['msgctxt']}\u0004{key}"
        for ref in entry["refs"]:
            if ref.endswith(".js"):
                scripts[ref[: -len(".js")]][key] = translations
    for script, messages in scripts.items():
        jed = {
            "translation-revision-date": header.get("PO-Revision-Date", ""),
            "generator": "Lumora",
            "domain": "messages",
            "locale_data": {
                "messages": {
                    "": {"domain": "messages", "lang": locale,
                         "plural-forms": header.get("Plural-Forms", "")},
                    **messages,
                }
            },
        }
        path = Path(out_dir) / f"{domain}-{locale}-{domain}-{script}.json"
        path.write_text(json.dumps(jed, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main(*sys.argv[1:])
