#!/usr/bin/env python3
"""The deb-src entries of the Debian archive this machine installs from.

--check exits 0 when apt already has source entries for the Debian archive, 1 when not;
--print writes deb822 entries that add them: the same addresses, suites, components and keys
as the machine's own Debian entries, with Types: deb-src.
"""
import glob
import re
import sys


def stanzas():
    """Each entry of apt's sources as a dict of deb822 fields (one-line entries converted)."""
    found = []
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        with open(path, encoding="utf-8") as f:
            for block in re.split(r"\n\s*\n", f.read()):
                fields, key = {}, None
                for line in block.splitlines():
                    if line.startswith("#") or not line.strip():
                        continue
                    if line[0] in " \t" and key:
                        fields[key] += " " + line.strip()
                        continue
                    key, _, value = line.partition(":")
                    key = key.strip()
                    fields[key] = value.strip()
                if fields.get("Enabled", "yes").lower() != "no" and "Types" in fields:
                    found.append(fields)
    for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
        try:
            lines = open(path, encoding="utf-8").read().splitlines()
        except OSError:
            continue
        for line in lines:
            line = line.split("#", 1)[0].strip()
            m = re.match(r"^(deb|deb-src)\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s*(.*)$", line)
            if not m:
                continue
            entry = {"Types": m.group(1), "URIs": m.group(3), "Suites": m.group(4),
                     "Components": m.group(5)}
            options = (m.group(2) or "").strip("[] \t")
            for option in options.split():
                name, _, value = option.partition("=")
                if name == "signed-by":
                    entry["Signed-By"] = value
            found.append(entry)
    return found


def debian(entry):
    return "debian" in entry.get("URIs", "")


def main():
    entries = [e for e in stanzas() if debian(e)]
    have_source = any("deb-src" in e["Types"].split() for e in entries)
    if "--check" in sys.argv:
        sys.exit(0 if have_source else 1)
    for e in entries:
        if "deb" not in e["Types"].split():
            continue
        print("Types: deb-src")
        for name in ("URIs", "Suites", "Components", "Signed-By"):
            if e.get(name):
                print(f"{name}: {e[name]}")
        print()


main()
