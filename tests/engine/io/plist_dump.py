#!/usr/bin/env python3
"""Prints a plist as plistlib reads it, in the compact typed form the engine's plist test prints for its own
reader, so the two can be compared byte for byte.

Form: dict {hexkey:value,...} in file order, array [value,...], i<decimal>, r<hex of the IEEE double>, t, f,
s<hex of UTF-8>, d<hex of bytes>, D<ISO date with Z>.
"""
import datetime
import plistlib
import struct
import sys


def dump(value):
    if isinstance(value, bool):
        return "t" if value else "f"
    if isinstance(value, int):
        return "i%d" % value
    if isinstance(value, float):
        return "r" + struct.pack(">d", value).hex()
    if isinstance(value, str):
        return "s" + value.encode("utf-8").hex()
    if isinstance(value, bytes):
        return "d" + value.hex()
    if isinstance(value, datetime.datetime):
        return "D" + value.strftime("%Y-%m-%dT%H:%M:%SZ")
    if isinstance(value, list):
        return "[" + ",".join(dump(v) for v in value) + "]"
    if isinstance(value, dict):
        return "{" + ",".join(k.encode("utf-8").hex() + ":" + dump(v) for k, v in value.items()) + "}"
    raise TypeError("unexpected plist type %r" % type(value))


with open(sys.argv[1], "rb") as f:
    sys.stdout.write(dump(plistlib.load(f)))
