#!/usr/bin/env python3
"""Property test of `smelter -vet`: random valid service models vet clean;
with one mistake of a kind the checks know injected anywhere in them, the
report names that mistake's rule at the position of the injected value.

    vet_random.py <smelter> <work dir> [first seed] [seeds]
"""

import json
import os
import random
import shutil
import subprocess
import sys

SCALARS = ["string", "integer", "long", "boolean", "timestamp", "double", "blob"]


def name(rng, taken, base):
    while True:
        n = base + "".join(rng.choice("abcdefghijklmnop") for _ in range(rng.randint(2, 6))).capitalize()
        if n not in taken:
            taken.add(n)
            return n


def model(rng):
    taken = set()
    shapes = {}
    for t in SCALARS:
        shapes[t.capitalize() + "Value"] = {"type": t}
    shapes["Mode"] = {"type": "string", "enum": ["on", "off", "auto-mode"]}
    pool = list(shapes)
    structures = []
    for _ in range(rng.randint(2, 8)):
        kind = rng.choice(["list", "map", "structure", "structure"])
        n = name(rng, taken, "Item")
        if kind == "list":
            shapes[n] = {"type": "list", "member": {"shape": rng.choice(pool)}}
        elif kind == "map":
            shapes[n] = {"type": "map", "key": {"shape": "StringValue"}, "value": {"shape": rng.choice(pool)}}
        else:
            members = {name(rng, taken, "M"): {"shape": rng.choice(pool)} for _ in range(rng.randint(1, 4))}
            shapes[n] = {"type": "structure", "members": members}
            if rng.random() < 0.5:
                shapes[n]["required"] = [rng.choice(list(members))]
            structures.append(n)
        pool.append(n)
    ops = {}
    for _ in range(rng.randint(1, 4)):
        op = name(rng, taken, "Get")
        io = {}
        for role in ("Request", "Response"):
            members = {name(rng, taken, "F"): {"shape": rng.choice(pool)} for _ in range(rng.randint(1, 4))}
            members["NextToken"] = {"shape": "StringValue"}
            shapes[op + role] = {"type": "structure", "members": members}
            io[role] = op + role
        ops[op] = {"name": op, "http": {"method": "POST", "requestUri": "/"},
                   "input": {"shape": io["Request"]}, "output": {"shape": io["Response"]}}
    api = {"metadata": {"apiVersion": "2020-01-01", "endpointPrefix": "rv", "protocol": rng.choice(
        ["json", "query", "rest-json", "rest-xml", "tarn"]), "serviceAbbreviation": "Rv", "signatureVersion": "v4"},
        "operations": ops, "shapes": shapes}
    first = sorted(ops)[0]
    pages = {"pagination": {first: {"input_token": "NextToken", "output_token": "NextToken"}}}
    waiters = {"version": 2, "waiters": {"Done": {"delay": 1, "maxAttempts": 2, "operation": first, "acceptors": [
        {"state": "success", "matcher": "path", "argument": "NextToken", "expected": "x"}]}}}
    docs = {"version": "2.0", "service": "<p>x</p>", "operations": {first: "<p>y</p>"}, "shapes": {}}
    return {"api-2.json": api, "paginators-1.json": pages, "waiters-2.json": waiters, "docs-2.json": docs}


# Each mistake edits the files and returns (file, needle, rule, severity);
# the needle occurs once in that file's text.
def m_wrong_kind(rng, f):
    s = f["api-2.json"]["shapes"][rng.choice(structures_of(f))]
    s["required"] = "ZqValue"
    return "api-2.json", '"ZqValue"', "wrong-kind", "warning"


def m_unknown_key(rng, f):
    f["api-2.json"]["shapes"][rng.choice(structures_of(f))]["requried"] = []
    return "api-2.json", '"requried"', "unknown-key", "warning"


def m_protocol(rng, f):
    f["api-2.json"]["metadata"]["protocol"] = "zqproto"
    return "api-2.json", '"zqproto"', "unknown-protocol", "warning"


def m_required(rng, f):
    s = f["api-2.json"]["shapes"][rng.choice(structures_of(f))]
    s["required"] = s.get("required", []) + ["ZqMissing"]
    return "api-2.json", '"ZqMissing"', "required-member", "warning"


def m_paginator(rng, f):
    op = rng.choice(sorted(f["api-2.json"]["operations"]))
    f["paginators-1.json"]["pagination"][op] = {"input_token": "NextToken", "output_token": "ZqTok"}
    return "paginators-1.json", '"ZqTok"', "paginator-path", "warning"


def m_waiter(rng, f):
    op = rng.choice(sorted(f["api-2.json"]["operations"]))
    f["waiters-2.json"]["waiters"]["Zq"] = {"delay": 1, "maxAttempts": 2, "operation": op, "acceptors": [
        {"state": "success", "matcher": rng.choice(["path", "pathAll", "pathAny"]), "argument": "ZqArg.Name",
         "expected": "x"}]}
    return "waiters-2.json", '"ZqArg.Name"', "waiter-path", "warning"


def m_docs(rng, f):
    f["docs-2.json"]["operations"]["ZqOp"] = "<p>z</p>"
    return "docs-2.json", '"ZqOp"', "docs-target", "warning"


def m_unused(rng, f):
    f["api-2.json"]["shapes"]["ZqOrphan"] = {"type": "structure", "members": {}}
    return "api-2.json", '"ZqOrphan"', "unused-shape", "note"


def m_undefined(rng, f):
    op = f["api-2.json"]["operations"][rng.choice(sorted(f["api-2.json"]["operations"]))]
    f["api-2.json"]["shapes"][op["input"]["shape"]]["members"]["Zqm"] = {"shape": "ZqNone"}
    return "api-2.json", '"ZqNone"', "generate", "error"


def m_type(rng, f):
    op = f["api-2.json"]["operations"][rng.choice(sorted(f["api-2.json"]["operations"]))]
    f["api-2.json"]["shapes"][op["output"]["shape"]]["members"]["Zqm"] = {"shape": "ZqOdd"}
    f["api-2.json"]["shapes"]["ZqOdd"] = {"type": "decimal"}
    return "api-2.json", '"decimal"', "generate", "error"


MISTAKES = [m_wrong_kind, m_unknown_key, m_protocol, m_required, m_paginator, m_waiter, m_docs, m_unused,
            m_undefined, m_type]


def structures_of(f):
    return sorted(n for n, s in f["api-2.json"]["shapes"].items() if s.get("type") == "structure")


def write(d, files, indent):
    os.makedirs(d, exist_ok=True)
    texts = {}
    for fname, v in files.items():
        texts[fname] = json.dumps(v, indent=indent) + "\n"
        with open(os.path.join(d, fname), "w") as fh:
            fh.write(texts[fname])
    return texts


def main():
    smelter, work = sys.argv[1:3]
    first = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    shutil.rmtree(work, ignore_errors=True)
    failures = []
    for seed in range(first, first + count):
        rng = random.Random(seed)
        files = model(rng)
        indent = rng.choice([None, 1, 2, 4])
        clean = os.path.join(work, "clean%d" % seed, "2020-01-01")
        write(clean, files, indent)
        r = subprocess.run([smelter, "-vet", os.path.join(clean, "api-2.json")], capture_output=True)
        if r.returncode != 0:
            failures.append("seed %d: the valid model does not vet clean:\n%s" % (seed, r.stdout.decode()))
        mistake = MISTAKES[(seed - first) % len(MISTAKES)]
        fname, needle, rule, severity = mistake(rng, files)
        broken = os.path.join(work, "broken%d" % seed, "2020-01-01")
        texts = write(broken, files, indent)
        t = texts[fname]
        assert t.count(needle) == 1, (seed, needle)
        at = t.index(needle)
        line, col = t.count("\n", 0, at) + 1, at - (t.rfind("\n", 0, at) + 1) + 1
        want = "%s:%d:%d: %s: " % (os.path.join(broken, fname), line, col, severity)
        r = subprocess.run([smelter, "-vet", os.path.join(broken, "api-2.json")], capture_output=True)
        lines = r.stdout.decode().splitlines()
        if not any(l.startswith(want) and l.endswith("[%s]" % rule) for l in lines) or \
                r.returncode != (0 if severity == "note" else 1):
            failures.append("seed %d (%s): no %s ... [%s] (status %d):\n%s" % (
                seed, mistake.__name__, want, rule, r.returncode, r.stdout.decode()))
    for f in failures:
        print("FAILED " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
