#!/usr/bin/env python3
"""Every packaged level file: one line of padded Base64 that a strict standard decoder turns into exactly the
XML levelc compiles from the source, and that levelc's own decoder (the game's rules) turns into the same bytes.

Usage: standard_base64.py LEVELC LEVELS_DIR PACKAGE_DIR SOURCE...
"""
import base64
import binascii
import os
import subprocess
import sys


def main():
    levelc, levels, package = sys.argv[1:4]
    sources = sys.argv[4:]
    failures = []
    for rel in sources:
        packaged = os.path.join(package, "LevelData", rel[:-len(".lvl")] + ".xml")
        with open(packaged, "rb") as f:
            text = f.read()
        if len(text) % 4 or b"\n" in text or b"\r" in text:
            failures.append(f"{rel}: not one padded line")
            continue
        try:
            standard = base64.b64decode(text, validate=True)
        except binascii.Error as e:
            failures.append(f"{rel}: standard decoder refuses it: {e}")
            continue
        ours = subprocess.run([levelc, "decode", "--xml", packaged], capture_output=True, check=True).stdout
        compiled = subprocess.run([levelc, "xml", os.path.join(levels, rel)], capture_output=True, check=True).stdout
        if standard != ours:
            failures.append(f"{rel}: the game's rules decode other bytes than the standard decoder")
        if standard != compiled:
            failures.append(f"{rel}: the package holds other XML than the source compiles to")
        if base64.b64encode(standard) != text:
            failures.append(f"{rel}: not the canonical encoding")
    for f in failures:
        print(f)
    print(f"{len(sources)} level files checked, {len(failures)} problems")
    return 1 if failures or not sources else 0


if __name__ == "__main__":
    sys.exit(main())
