#!/usr/bin/env python3
"""Compares the JNI names of the phone library with the phone app's Java sources, so the two cannot drift.

Every `Java_...` export of the built library must be a `native` method of the Java class it names, static when
the export takes a jclass, with the export's argument and result types; every native method in the Java sources
must be exported. Every static method the library calls (a method name and descriptor beside the class name in
its sources, present in the built library) must exist with that descriptor. The activity must load the library
last, as SDL's activity runs the SDL_main of the last library it names, and the library must export SDL_main.

usage: check_jni_names.py NM LIBRARY JAVA_ROOT ACTIVITY_SOURCE CPP_DIR...
"""
import os
import re
import subprocess
import sys

JNI_TYPES = {"jint": "I", "jboolean": "Z", "jfloat": "F", "jdouble": "D", "jlong": "J", "jshort": "S",
             "jbyte": "B", "jchar": "C", "void": "V", "jstring": "Ljava/lang/String;"}
JAVA_TYPES = {"int": "I", "boolean": "Z", "float": "F", "double": "D", "long": "J", "short": "S", "byte": "B",
              "char": "C", "void": "V", "String": "Ljava/lang/String;"}

problems = []


def fail(message):
    problems.append(message)


def decode_jni_name(symbol):
    """Java_<class>_<method> -> ("pkg/Class", "method"), undoing the JNI escapes."""
    body = symbol[len("Java_"):]
    parts, current, i = [], "", 0
    while i < len(body):
        c = body[i]
        if c == "_" and i + 1 < len(body) and body[i + 1] in "123":
            current += {"1": "_", "2": ";", "3": "["}[body[i + 1]]
            i += 2
        elif c == "_" and i + 1 < len(body) and body[i + 1] == "0":
            current += chr(int(body[i + 2:i + 6], 16))
            i += 6
        elif c == "_":
            parts.append(current)
            current = ""
            i += 1
        else:
            current += c
            i += 1
    parts.append(current)
    return "/".join(parts[:-1]), parts[-1]


def library_exports(nm, library):
    out = subprocess.run([nm, "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1] for line in out.splitlines() if line.strip()}


def read_sources(dirs, suffixes):
    for top in dirs:
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if name.endswith(suffixes):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8") as f:
                        yield path, f.read()


def java_classes(java_root):
    """{"pkg/Class": [(name, descriptor, static, native)]} from every Java source under java_root."""
    classes = {}
    method = re.compile(r"^\s*(?:(?:public|protected|private|static|native|final|synchronized)\s+)+"
                        r"([\w.\[\]]+)\s+(\w+)\s*\(([^)]*)\)", re.M)
    for path, text in read_sources([java_root], (".java",)):
        package = re.search(r"^package\s+([\w.]+);", text, re.M)
        top = re.search(r"^public\s+(?:final\s+|abstract\s+)*class\s+(\w+)", text, re.M)
        if not top:
            continue
        name = (package.group(1).replace(".", "/") + "/" if package else "") + top.group(1)
        methods = []
        for m in method.finditer(text):
            modifiers = m.group(0).split(m.group(1))[0]
            params = [p.strip() for p in m.group(3).split(",") if p.strip()]
            types = [p.rsplit(None, 1)[0].replace("final ", "") for p in params]
            if m.group(1) not in JAVA_TYPES or any(t not in JAVA_TYPES for t in types):
                continue  # not a method the bridge could name
            descriptor = "(" + "".join(JAVA_TYPES[t] for t in types) + ")" + JAVA_TYPES[m.group(1)]
            methods.append((m.group(2), descriptor, "static" in modifiers.split(), "native" in modifiers.split()))
        classes[name] = methods
    return classes


def cpp_exports(sources):
    """{symbol: (descriptor, static)} of every JNIEXPORT Java_ function in the C++ sources."""
    found = {}
    pattern = re.compile(r"JNIEXPORT\s+(\w+)\s+JNICALL\s+(Java_\w+)\s*\(([^)]*)\)")
    for path, text in sources:
        for m in pattern.finditer(text):
            params = [p.strip().split()[0] for p in m.group(3).split(",")]
            args = params[2:]
            if m.group(1) not in JNI_TYPES or any(a not in JNI_TYPES for a in args):
                fail(f"{path}: {m.group(2)} has a type this check does not know")
                continue
            descriptor = "(" + "".join(JNI_TYPES[a] for a in args) + ")" + JNI_TYPES[m.group(1)]
            found[m.group(2)] = (descriptor, params[1] == "jclass")
    return found


def cpp_calls(sources, binary):
    """The class names and the (method, descriptor) pairs the library's sources name and the library holds."""
    classes, calls = set(), set()
    for path, text in sources:
        classes.update(re.findall(r'"((?:[a-z]\w*/)+[A-Z]\w*)"', text))
        calls.update(re.findall(r'"(\w+)",\s*"(\([^"]*\)[^"]+)"', text))
    held = lambda s: (s.encode() + b"\0") in binary
    return {c for c in classes if held(c)}, {c for c in calls if held(c[0]) and held(c[1])}


def main():
    nm, library, java_root, activity = sys.argv[1:5]
    cpp_dirs = sys.argv[5:]
    sources = list(read_sources(cpp_dirs, (".cpp", ".h")))
    with open(library, "rb") as f:
        binary = f.read()
    exports = library_exports(nm, library)
    java = java_classes(java_root)

    for needed in ("JNI_OnLoad", "SDL_main"):
        if needed not in exports:
            fail(f"the library does not export {needed}")

    declared = cpp_exports(sources)
    exported = {s for s in exports if s.startswith("Java_")}
    for symbol in sorted(exported - declared.keys()):
        fail(f"{symbol} is exported but not declared in the library's sources")
    natives = set()
    for symbol in sorted(exported & declared.keys()):
        cls, name = decode_jni_name(symbol)
        descriptor, static = declared[symbol]
        if cls not in java:
            fail(f"{symbol}: no Java class {cls}")
            continue
        match = [m for m in java[cls] if m[0] == name and m[3]]
        if not match:
            fail(f"{symbol}: {cls} declares no native method {name}")
        elif not any(m[1] == descriptor and m[2] == static for m in match):
            fail(f"{symbol}: {cls}.{name} is not {'static ' if static else ''}native {descriptor}")
        natives.add((cls, name))
    for cls, methods in sorted(java.items()):
        for name, descriptor, _, native in methods:
            if native and (cls, name) not in natives:
                fail(f"{cls}.{name} is native but the library does not export it")

    classes, calls = cpp_calls(sources, binary)
    if not calls:
        fail("the library calls no Java method: the check found nothing to compare")
    for name, descriptor in sorted(calls):
        if not any(m[0] == name and m[1] == descriptor and m[2] and not m[3]
                   for cls in classes for m in java.get(cls, [])):
            fail(f"the library calls static {name}{descriptor} of {', '.join(sorted(classes))}; no Java source has it")

    with open(activity, encoding="utf-8") as f:
        libraries = re.search(r"getLibraries\(\)\s*\{[^}]*new String\[\]\s*\{([^}]*)\}", f.read())
    names = re.findall(r'"([^"]+)"', libraries.group(1)) if libraries else []
    wanted = os.path.basename(library)[len("lib"):-len(".so")]
    if not names or names[-1] != wanted:
        fail(f"the activity loads {names}; SDL runs the last one, which must be {wanted}")

    for problem in problems:
        print("FAILED:", problem)
    if problems:
        return 1
    print(f"JNI names match: {len(natives)} export(s), {len(calls)} call(s), library {wanted}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
