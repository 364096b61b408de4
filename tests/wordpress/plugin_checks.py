#!/usr/bin/env python3
"""What a plugin directory's reviewer checks first, on the plugin as it ships.

usage: plugin_checks.py syntax PLUGIN
       plugin_checks.py readme PLUGIN ASSETS NEWEST_VERSION_PHP OLDEST_VERSION_PHP
       plugin_checks.py translations PLUGIN MERGED_PO

Each prints what is wrong, a line each, and exits with 1 if anything is.
"""
import re
import subprocess
import sys
from pathlib import Path

faults = []


def syntax(plugin):
    """Every PHP file parses (php -l)."""
    for path in sorted(Path(plugin).rglob("*.php")):
        run = subprocess.run(["php", "-l", str(path)], capture_output=True, text=True)
        if run.returncode:
            faults.append(f"{path.name}: {run.stdout.strip()} {run.stderr.strip()}")


def header_fields(text):
    return dict(re.findall(r"^\s*\*?\s*([A-Z][A-Za-z ]+):\s*(.+?)\s*$", text, re.M))


def wordpress_version(version_php):
    """WordPress's major and minor version, as readmes give it: "7.1"."""
    return re.search(r"\$wp_version = '(\d+\.\d+)",
                     Path(version_php).read_text(encoding="utf-8")).group(1)


def readme(plugin, assets, newest_version_php, oldest_version_php):
    """The readme's fields and sections, as the directory reads them, agree
    with the plugin's header and with the WordPress releases the tests run:
    the newest is the one it is tested up to, the oldest the one it needs."""
    text = Path(plugin, "readme.txt").read_text(encoding="utf-8")
    head, _, body = text.partition("\n\n")
    name = re.match(r"=== (.+) ===\n", head)
    fields = dict(re.findall(r"^([A-Za-z ]+):\s*(.+)$", head, re.M))
    plugin_header = header_fields(Path(plugin, "lumora-tags.php").read_text(encoding="utf-8"))
    if not name or name.group(1) != plugin_header.get("Plugin Name"):
        faults.append("readme: the first line does not name the plugin as its header does")
    for field in ("Contributors", "Tags", "Requires at least", "Tested up to", "Requires PHP",
                  "Stable tag", "License", "License URI"):
        if not fields.get(field):
            faults.append(f"readme: no {field}")
    for field, header in (("Requires at least", "Requires at least"),
                          ("Requires PHP", "Requires PHP"), ("Stable tag", "Version"),
                          ("License", "License"), ("License URI", "License URI")):
        if fields.get(field) != plugin_header.get(header):
            faults.append(f"readme: {field} {fields.get(field)!r} but the plugin's "
                          f"{header} is {plugin_header.get(header)!r}")
    tested, oldest = wordpress_version(newest_version_php), wordpress_version(oldest_version_php)
    if fields.get("Tested up to") != tested:
        faults.append(f"readme: Tested up to {fields.get('Tested up to')!r}, "
                      f"but the tests run WordPress {tested}")
    if fields.get("Requires at least") != oldest:
        faults.append(f"readme: Requires at least {fields.get('Requires at least')!r}, "
                      f"but the oldest WordPress the tests run is {oldest}")
    if len(fields.get("Tags", "").split(",")) > 5:
        faults.append("readme: more than 5 tags (the directory shows 5)")
    summary = body.split("\n== ", 1)[0].strip()
    if not summary or len(summary) > 150 or "\n" in summary:
        faults.append("readme: the short description is not one line of at most 150 characters")
    sections = dict(re.findall(r"^== (.+?) ==\n(.*?)(?=^== |\Z)", text, re.M | re.S))
    for section in ("Description", "Installation", "Frequently Asked Questions",
                    "Screenshots", "Changelog", "Source"):
        if not sections.get(section, "").strip():
            faults.append(f"readme: no {section} section")
    if f"= {fields.get('Stable tag')} =" not in sections.get("Changelog", ""):
        faults.append("readme: the changelog has no entry for the stable tag")
    captions = re.findall(r"^(\d+)\. ", sections.get("Screenshots", ""), re.M)
    shots = sorted(path.name for path in Path(assets).glob("screenshot-*.png"))
    if shots != [f"screenshot-{n}.png" for n in captions]:
        faults.append(f"readme: screenshots {captions} but the assets hold {shots}")


def translations(plugin, merged_po):
    """Every string of the PHP and the scripts is in the translation and
    translated, and the translation holds no string the source lost; every
    script with translated strings has them set for its handle."""
    for attribute, fault in (("--untranslated", "not translated"), ("--only-fuzzy", "fuzzy"),
                             ("--only-obsolete", "no longer in the source")):
        run = subprocess.run(["msgattrib", attribute, "--no-wrap", merged_po],
                             capture_output=True, text=True, check=True)
        for msgid in re.findall(r'^(?:#~ )?msgid "(.+)"$', run.stdout, re.M):
            faults.append(f"{Path(merged_po).name}: {fault}: {msgid}")
    php = "".join(path.read_text(encoding="utf-8") for path in Path(plugin).glob("*.php"))
    set_for = set(re.findall(r"wp_set_script_translations\(\s*'([\w-]+)', 'lumora-tags'", php))
    for json in Path(plugin, "languages").glob("lumora-tags-*-lumora-tags-*.json"):
        handle = "lumora-tags-" + json.stem.split("-lumora-tags-", 1)[1]
        if handle not in set_for:
            faults.append(f"{json.name}: no wp_set_script_translations for {handle}")


if __name__ == "__main__":
    globals()[sys.argv[1]](*sys.argv[2:])
    print("\n".join(faults) or "no fault found")
    sys.exit(1 if faults else 0)
