#!/usr/bin/python3
"""The C++ examples of a documentation page, built against the installed package and run as printed.

  docs_examples.py PAGE BUILD_DIR WORK_DIR CMAKE GENERATOR CXX_COMPILER

The build is installed to WORK_DIR/prefix. Each example on PAGE starts with a marker line
"<!-- example: NAME[, reads standard input][, needs the installed table] -->"; the blocks after it,
up to the next marker or heading, are its CMakeLists.txt (```cmake), its main.cpp (```cpp) and
```text blocks: with "reads standard input" first its standard input, then its expected standard
output; otherwise only the expected output. Every ```cpp block of the page must belong to an example.
Each example is configured, built and run in an empty directory; it must exit with status 0, write
nothing on standard error and print exactly its output. An example that needs the installed table
is run once more without it: status 1, nothing on standard output, the reason on standard error.
"""

import os
import re
import shutil
import subprocess
import sys


def blocks(lines):
    """(info, text, line number) of each fenced block, and the marker and heading lines between."""
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            info = line[3:].strip()
            start = i + 1
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                i += 1
            out.append(("block", info, "".join(l + "\n" for l in lines[start:i]), start))
        elif line.startswith("<!-- example:"):
            out.append(("marker", line[len("<!-- example:"):].rstrip(" ->").strip(), "", i + 1))
        elif line.startswith("#"):
            out.append(("heading", line, "", i + 1))
        i += 1
    return out


def examples(page):
    with open(page, encoding="utf-8") as f:
        items = blocks(f.read().split("\n"))
    found, current, loose = [], None, []
    for kind, info, text, line in items:
        if kind in ("marker", "heading"):
            current = None
        if kind == "marker":
            name, *traits = [part.strip() for part in info.split(",")]
            current = {"name": name, "traits": set(traits), "cmake": None, "cpp": None, "text": [], "line": line}
            found.append(current)
        elif kind == "block":
            if current is None:
                if info == "cpp":
                    loose.append(line)
                continue
            if info in ("cmake", "cpp"):
                current[info] = text
            elif info == "text":
                current["text"].append(text)
    return found, loose


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def run(what, args, **kw):
    r = subprocess.run(args, capture_output=True, text=True, stdin=subprocess.DEVNULL, **kw)
    if r.returncode != 0:
        fail("%s (%d):\n%s\n%s" % (what, r.returncode, r.stdout, r.stderr))


def main(argv):
    page, build, work, cmake, generator, cxx = argv[1:7]
    found, loose = examples(page)
    if loose:
        fail("%s: C++ blocks outside an example at lines %s" % (page, loose))
    if not found:
        fail("%s: no example" % page)
    shutil.rmtree(work, ignore_errors=True)
    prefix = os.path.join(work, "prefix")
    run("cmake --install", [cmake, "--install", build, "--prefix", prefix])
    for ex in found:
        where = "%s:%d: example %s" % (page, ex["line"], ex["name"])
        reads = "reads standard input" in ex["traits"]
        if ex["cmake"] is None or ex["cpp"] is None or len(ex["text"]) != (2 if reads else 1):
            fail(where + ": needs a cmake block, a cpp block and %s text block(s)" % (2 if reads else 1))
        source = os.path.join(work, ex["name"], "source")
        binary = os.path.join(work, ex["name"], "build")
        rundir = os.path.join(work, ex["name"], "run")
        for d in (source, rundir):
            os.makedirs(d)
        with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
            f.write(ex["cmake"])
        with open(os.path.join(source, "main.cpp"), "w") as f:
            f.write(ex["cpp"])
        run(where + ": configure", [cmake, "-S", source, "-B", binary, "-G", generator, "-DCMAKE_CXX_COMPILER=" + cxx,
                                    "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_BUILD_TYPE=Release"])
        run(where + ": build", [cmake, "--build", binary])
        program = os.path.join(binary, ex["name"])
        stdin = ex["text"][0] if reads else ""
        expected = ex["text"][-1]
        r = subprocess.run([program], input=stdin, capture_output=True, text=True, cwd=rundir, timeout=60)
        if r.returncode != 0 or r.stdout != expected or r.stderr != "":
            fail("%s: status %d\nstdout:\n%s\nexpected:\n%s\nstderr:\n%s" % (where, r.returncode, r.stdout, expected,
                                                                           r.stderr))
        if "needs the installed table" in ex["traits"]:
            table = os.path.join(prefix, "share", "timeconv", "leapsec.dat")
            saved = table + ".saved"
            os.rename(table, saved)
            r = subprocess.run([program], input=stdin, capture_output=True, text=True, cwd=rundir, timeout=60)
            os.rename(saved, table)
            if r.returncode != 1 or r.stdout != "" or not re.fullmatch(
                    r"%s: [^\n]*/leapsec\.dat: no leap-second table was found[^\n]*\n" % re.escape(ex["name"]), r.stderr):
                fail("%s without its table: status %d\nstdout:\n%s\nstderr:\n%s" % (where, r.returncode, r.stdout,
                                                                                   r.stderr))
        print("ok: " + where)
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
