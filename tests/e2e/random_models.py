#!/usr/bin/env python3
"""Property test over random service models.

Each seed gives one service: a random graph of shapes (structures, lists and
maps that lead back to themselves directly or through each other, scalars,
enumerations, references to shapes that do not exist), operations, pages,
waiters and documentation, with hostile texts in every string field (line
breaks, comment ends, build constraints and directives, backquotes, quotes,
NUL, byte order marks, bytes that are not UTF-8). Every seed is generated in
a run of its own; every run must end with a status of its own (0, 1 or 2),
never a signal, and a run that does not generate everything must say why on
standard error. The packages of the tasks that succeeded are then built and
vetted together against the runtime stand-in.

    random_models.py <smelter> <source dir> <work dir> [first seed] [seeds] [go-conventions]

Every file written must also be in canonical layout: by scripts/reference-gofmt,
or, with go-conventions (the files generated with -goConventions), by the
stock gofmt with its simplifications (/usr/bin/gofmt -s).

Exits 77 (skipped) when no Go toolchain is installed.
"""

import json
import os
import random
import re
import shutil
import subprocess
import sys

# Texts that try to leave a comment, start a directive, break a literal or
# the file's encoding. "\udcXX" stands for the raw byte XX (written as it is).
HOSTILE = [
    "\n//go:build ignore\n",
    "\n// +build ignore\n",
    "+build ignore",
    "/* open",
    "*/ var _ int = \"escaped\" /*",
    "\nfunc init() { panic(1) }\n",
    "//go:linkname x runtime.x",
    "//line other.go:1",
    "`raw` \"quoted\" 'r' \\x \\",
    "\r\n\r",
    "\t  \n\n",
    "\x00",
    "\ufeff",
    "\udcff\udcfe",
    "\udced\udca0\udc80",
    "<p>a</p><code>*/</code>&lt;/p&gt;&amp;",
    "\u2028\u2029\u0085",
    "$X$ %s %%",
    "",
]

TYPES = ["structure", "list", "map"] * 3 + ["string", "integer", "long", "boolean", "timestamp", "blob",
                                            "double", "float", "character"]


def hostile(rng, plain):
    """Mostly the plain text, often with a hostile text around or inside it."""
    r = rng.random()
    if r < 0.5:
        return plain
    h = rng.choice(HOSTILE)
    if r < 0.75:
        return plain + h
    if r < 0.9:
        return h + plain
    return h


def ident(rng, base):
    """A name: usually an identifier, sometimes a hostile one."""
    if rng.random() < 0.015:
        return hostile(rng, base) or base
    return base


def model(seed):
    rng = random.Random(seed)
    nshapes = rng.randint(1, 12)
    names = [ident(rng, "Shape%d" % i) for i in range(nshapes)]
    missing = "Missing%d" % seed

    def ref(extra=None):
        r = {"shape": missing if rng.random() < 0.01 else rng.choice(names)}
        if rng.random() < 0.3:
            r["documentation"] = hostile(rng, "A reference.")
        if rng.random() < 0.2:
            r["locationName"] = hostile(rng, "loc") if rng.random() < 0.2 else "loc"
        if rng.random() < 0.1:
            r["location"] = rng.choice(["header", "uri", "querystring", "headers", "statusCode", hostile(rng, "x")])
        if rng.random() < 0.05:
            r["streaming"] = True
        if extra:
            r.update(extra)
        return r

    shapes = {}
    structures = names[:max(1, nshapes // 2)]
    for name in names:
        t = "structure" if name in structures else rng.choice(TYPES)
        s = {"type": t}
        if t == "structure":
            members = {}
            for j in range(rng.randint(0, 5)):
                members[ident(rng, "Member%d" % j)] = ref()
            s["members"] = members
            if members and rng.random() < 0.5:
                s["required"] = rng.sample(sorted(members), rng.randint(1, len(members)))
            if members and rng.random() < 0.2:
                s["payload"] = rng.choice(sorted(members))
            if rng.random() < 0.1:
                s["exception"] = True
        elif t == "list":
            s["member"] = ref()
            if rng.random() < 0.2:
                s["flattened"] = True
        elif t == "map":
            s["key"] = ref()
            s["value"] = ref()
        elif t == "string" and rng.random() < 0.4:
            s["enum"] = [hostile(rng, "value-%d" % k) for k in range(rng.randint(1, 4))]
        if rng.random() < 0.3:
            s["documentation"] = hostile(rng, "A shape.")
        if rng.random() < 0.1:
            s["min"] = rng.randint(0, 3)
        shapes[name] = s

    operations = {}
    for i in range(rng.randint(0, 5)):
        name = ident(rng, "Op%d" % i)
        op = {"name": name, "http": {"method": hostile(rng, "POST"), "requestUri": hostile(rng, "/")}}
        # Now and then a request or response that is no structure.
        pick = lambda: rng.choice(names if rng.random() < 0.05 else structures)
        if rng.random() < 0.8:
            op["input"] = {"shape": pick()}
        if rng.random() < 0.7:
            op["output"] = {"shape": pick()}
        if rng.random() < 0.3:
            op["documentation"] = hostile(rng, "An operation.")
        operations[name] = op

    abbreviation = "Svc%dZ" % seed + (rng.choice(HOSTILE) if rng.random() < 0.4 else "")
    metadata = {
        "apiVersion": hostile(rng, "2020-01-01"),
        "endpointPrefix": hostile(rng, "svc%d" % seed),
        "jsonVersion": hostile(rng, "1.1"),
        "protocol": rng.choice(["json", "rest-json", "rest-xml", "query", "tarn"]),
        "serviceAbbreviation": abbreviation,
        "serviceFullName": hostile(rng, "Random Service %d" % seed),
        "signatureVersion": rng.choice(["v4", "v2", hostile(rng, "v4")]),
        "signingName": hostile(rng, "svc"),
        "targetPrefix": hostile(rng, "Svc_2020"),
    }
    api = {"metadata": metadata, "operations": operations, "shapes": shapes}
    if rng.random() < 0.2:
        api["documentation"] = hostile(rng, "The service.")

    docs = {"version": "2.0", "service": hostile(rng, "<p>The service.</p>") if rng.random() < 0.7 else "",
            "operations": {o: hostile(rng, "<p>Does it.</p>") for o in operations},
            "shapes": {}}
    for name, s in shapes.items():
        entry = {"base": hostile(rng, "<p>A shape.</p>"), "refs": {}}
        for m in s.get("members", {}):
            entry["refs"]["%s$%s" % (rng.choice(names), m)] = hostile(rng, "<p>A member.</p>")
        docs["shapes"][name] = entry

    pages = {"pagination": {}}
    for o, op in operations.items():
        if rng.random() < 0.3:
            pages["pagination"][o] = {"input_token": hostile(rng, "Member0"), "output_token": hostile(rng, "Member1"),
                                      "limit_key": hostile(rng, "Member2"), "result_key": hostile(rng, "Member3")}
    waiters = {"version": 2, "waiters": {}}
    for i, o in enumerate(operations):
        if rng.random() < 0.3:
            waiters["waiters"][ident(rng, "Ready%d" % i)] = {
                "operation": o, "delay": rng.randint(1, 5), "maxAttempts": rng.randint(1, 5),
                "acceptors": [{"state": hostile(rng, "success"), "matcher": hostile(rng, "path"),
                               "argument": hostile(rng, "A.B"), "expected": rng.choice(
                                   [hostile(rng, "done"), 200, 0.5, True] * 5 + [None, [1, hostile(rng, "x")], {"k": "v"}])}]}
    return abbreviation, {"api-2.json": api, "docs-2.json": docs, "paginators-1.json": pages,
                          "waiters-2.json": waiters}


def write_json(path, value):
    text = json.dumps(value, ensure_ascii=False, indent=1)
    with open(path, "wb") as f:
        f.write(text.encode("utf-8", "surrogateescape"))


def main():
    argv = [a for a in sys.argv if a != "go-conventions"]
    conventions = len(argv) != len(sys.argv)
    smelter, src, work = argv[1:4]
    first = int(argv[4]) if len(argv) > 4 else 1
    count = int(argv[5]) if len(argv) > 5 else 30
    flags = ["-goConventions"] if conventions else []
    if shutil.which("go") is None:
        print("random_models: no go command; skipped")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    sdk = os.path.join(work, "sdk")
    shutil.copytree(os.path.join(src, "tests", "sdk"), sdk, symlinks=False)
    out = os.path.join(sdk, "service")

    faults = []
    succeeded, failed, stopped = 0, 0, 0
    for seed in range(first, first + count):
        abbreviation, files = model(seed)
        d = os.path.join(work, "models", "svc%d" % seed, "2020-01-01")
        os.makedirs(d)
        for name, value in files.items():
            write_json(os.path.join(d, name), value)
        p = subprocess.run([smelter, *flags, "-path", out, os.path.join(d, "api-2.json")], capture_output=True, timeout=120)
        err = p.stderr.decode("utf-8", "replace")
        if p.returncode < 0 or p.returncode > 2:
            faults.append("seed %d: status %d\n%s" % (seed, p.returncode, err))
            continue
        generating = re.search(rb"^Generating (\S+) \(", p.stdout, re.M)
        pkg = os.path.join(out, generating.group(1).decode()) if generating else None
        if p.returncode == 2 or "Error generating" in err:
            # Not generated (a load failure ends the run, a task failure is
            # reported): the reason must be on standard error. What the task
            # wrote before it failed is not a package to build.
            if not err.strip():
                faults.append("seed %d: status %d without a report" % (seed, p.returncode))
            if p.returncode == 2:
                stopped += 1
            else:
                failed += 1
            if pkg:
                shutil.rmtree(pkg, ignore_errors=True)
            continue
        if not pkg or not os.path.exists(os.path.join(pkg, "api.go")):
            faults.append("seed %d: status %d, no report, and no api.go written (%s)" % (seed, p.returncode, pkg))
            continue
        succeeded += 1

    if not faults and succeeded:
        env = dict(os.environ, GOFLAGS="-mod=mod -buildvcs=false", GOPROXY="off", GOSUMDB="off",
                   GOTOOLCHAIN="local", GOCACHE=os.path.join(work, "gocache"),
                   GOPATH=os.path.join(work, "gopath"), GO111MODULE="on")
        for cmd in (["go", "build", "./..."], ["go", "vet", "./..."],
                    ["go", "list", "-f", "{{if .IgnoredGoFiles}}{{.ImportPath}}: {{.IgnoredGoFiles}}{{end}}",
                     "./..."]):
            p = subprocess.run(cmd, cwd=sdk, env=env, capture_output=True)
            text = (p.stdout + p.stderr).decode("utf-8", "replace")
            if p.returncode != 0 or (cmd[1] == "list" and text.strip()):
                faults.append("%s:\n%s" % (" ".join(cmd), text))
                break
        else:
            if conventions:
                judge = ["/usr/bin/gofmt", "-s"]
            else:
                judge = [os.path.join(src, "scripts", "reference-gofmt")]
                env.setdefault("REFERENCE_GOFMT_CACHE", os.path.join(work, "reference-gofmt"))
            p = subprocess.run(judge + ["-l", out], env=env, capture_output=True)
            text = (p.stdout + p.stderr).decode("utf-8", "replace")
            if p.returncode != 0 or text.strip():
                faults.append("files not in canonical layout (%s):\n%s" % (judge[0], text))

    for f in faults:
        print("random_models: " + f, file=sys.stderr)
    print("random_models: seeds %d..%d: %d generated, %d failed with a report, %d stopped loading" %
          (first, first + count - 1, succeeded, failed, stopped))
    if not succeeded:
        print("random_models: no seed was generated; the models are too hostile to test anything", file=sys.stderr)
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
