#!/usr/bin/env python3
"""End to end: what a model update does to a package's API listing, with
-api, -compat, an exceptions file, -check and -changes.

Every case starts from the same small service ("gizmos": four operations, a
paginator, a waiter, an enumeration), generated with -api, and then updates
its model. What the update adds and loses is taken from the judge of the
listings (tests/tools/api_listing.go) run over the packages generated before
and after; the command must say the same: its "API" line, the lines its
-compat report names (each "removed:" or "changed:"), which files it leaves
alone, its status, and under -check what it lists. Each case also names the
kind of feature its update must touch, so that a case cannot pass by
changing nothing.

    compat_cases.py SMELTER SOURCE_DIR WORK_DIR

Exits 77 (skipped) without a Go toolchain.
"""

import concurrent.futures
import copy
import json
import os
import shutil
import subprocess
import sys

MODEL = "models/gizmos/2020-01-01"
PKG = "gizmos"
PREFIX = "pkg qor.example/sdk/service/gizmos, "
LISTING = "api/gizmos.txt"
# A tiny model needs few threads; the cases run side by side.
RUN_ENV = dict({k: v for k, v in os.environ.items() if k != "SERVICES"}, SMELTER_JOBS="2")


def base_model():
    s = lambda name: {"shape": name}  # noqa: E731
    api = {
        "version": "2.0",
        "metadata": {"apiVersion": "2020-01-01", "endpointPrefix": "gizmos", "protocol": "rest-json",
                     "serviceFullName": "Gizmo Service", "serviceAbbreviation": "Gizmos", "signatureVersion": "v4"},
        "operations": {
            "CreateGizmo": {"name": "CreateGizmo", "http": {"method": "POST", "requestUri": "/gizmos"},
                            "input": s("CreateGizmoRequest"), "output": s("Gizmo")},
            "DeleteGizmo": {"name": "DeleteGizmo", "http": {"method": "DELETE", "requestUri": "/gizmos/{Id}"},
                            "input": s("GizmoRef"), "output": s("DeleteGizmoResponse")},
            "DescribeGizmo": {"name": "DescribeGizmo", "http": {"method": "GET", "requestUri": "/gizmos/{Id}"},
                              "input": s("GizmoRef"), "output": s("Gizmo")},
            "ListGizmos": {"name": "ListGizmos", "http": {"method": "GET", "requestUri": "/gizmos"},
                           "input": s("ListGizmosRequest"), "output": s("ListGizmosResponse")},
        },
        "shapes": {
            "CreateGizmoRequest": {"type": "structure", "members": {"Name": s("String"), "Color": s("Color")}},
            "GizmoRef": {"type": "structure", "required": ["Id"],
                         "members": {"Id": {"shape": "String", "location": "uri", "locationName": "Id"}}},
            "DeleteGizmoResponse": {"type": "structure", "members": {}},
            "Gizmo": {"type": "structure",
                      "members": {"Id": s("String"), "Name": s("String"), "Color": s("Color"), "Size": s("String")}},
            "ListGizmosRequest": {"type": "structure", "members": {
                "NextToken": {"shape": "String", "location": "querystring", "locationName": "next"},
                "MaxResults": {"shape": "Integer", "location": "querystring", "locationName": "max"}}},
            "ListGizmosResponse": {"type": "structure", "members": {"Gizmos": s("GizmoList"),
                                                                    "NextToken": s("String")}},
            "GizmoList": {"type": "list", "member": s("Gizmo")},
            "Color": {"type": "string", "enum": ["RED", "BLUE", "GREEN"]},
            "Integer": {"type": "integer"},
            "String": {"type": "string"},
        },
    }
    paginators = {"pagination": {"ListGizmos": {"input_token": "NextToken", "output_token": "NextToken",
                                                "limit_key": "MaxResults", "result_key": "Gizmos"}}}
    waiters = {"version": 2, "waiters": {"GizmoReady": {
        "operation": "DescribeGizmo", "delay": 2, "maxAttempts": 10,
        "acceptors": [{"state": "success", "matcher": "path", "argument": "Color", "expected": "GREEN"}]}}}
    docs = {"version": "2.0", "service": "<p>Keeps gizmos.</p>",
            "operations": {"CreateGizmo": "<p>Makes a gizmo.</p>"}, "shapes": {}}
    return {"api-2.json": api, "docs-2.json": docs, "paginators-1.json": paginators, "waiters-2.json": waiters}


# The updates. Each takes the model files (a dict of file name to JSON) and
# changes them in place.
def add_operation(m):
    m["api-2.json"]["operations"]["UpdateGizmo"] = {
        "name": "UpdateGizmo", "http": {"method": "PUT", "requestUri": "/gizmos/{Id}"},
        "input": {"shape": "GizmoRef"}, "output": {"shape": "Gizmo"}}


def add_member(m):
    m["api-2.json"]["shapes"]["Gizmo"]["members"]["Weight"] = {"shape": "Integer"}


def add_enum_value(m):
    m["api-2.json"]["shapes"]["Color"]["enum"].append("YELLOW")


def remove_operation(m):
    del m["api-2.json"]["operations"]["DeleteGizmo"]


def remove_member(m):
    del m["api-2.json"]["shapes"]["Gizmo"]["members"]["Name"]


def remove_enum_value(m):
    m["api-2.json"]["shapes"]["Color"]["enum"].remove("BLUE")


def remove_waiter(m):
    del m["waiters-2.json"]


def remove_paginator(m):
    del m["paginators-1.json"]


def change_member_type(m):
    m["api-2.json"]["shapes"]["Gizmo"]["members"]["Size"] = {"shape": "Integer"}


def rename_shape(m):
    shapes = m["api-2.json"]["shapes"]
    shapes["Device"] = shapes.pop("Gizmo")
    shapes["GizmoList"]["member"] = {"shape": "Device"}
    for op in m["api-2.json"]["operations"].values():
        if op["output"]["shape"] == "Gizmo":
            op["output"] = {"shape": "Device"}


def mixed_update(m):
    add_operation(m)
    remove_member(m)
    change_member_type(m)


# (name, update, what the update must touch: (kind, text of a line)), where
# kind is "added" (an added line holds the text), "removed" or "changed" (a
# line of the -compat report does).
CASES = [
    ("add_operation", add_operation, [("added", "method (*Gizmos) UpdateGizmo(*GizmoRef) (*Gizmo, error)")]),
    ("add_member", add_member, [("added", "type Gizmo struct, Weight *int64")]),
    ("add_enum_value", add_enum_value, [("added", "const ColorYellow = \"YELLOW\"")]),
    ("remove_operation", remove_operation, [("removed", "method (*Gizmos) DeleteGizmo(")]),
    ("remove_member", remove_member, [("removed", "type Gizmo struct, Name *string")]),
    ("remove_enum_value", remove_enum_value, [("removed", "const ColorBlue = \"BLUE\"")]),
    ("remove_waiter", remove_waiter, [("removed", "method (*Gizmos) WaitUntilGizmoReady(")]),
    ("remove_paginator", remove_paginator, [("removed", "method (*Gizmos) ListGizmosPages(")]),
    ("change_member_type", change_member_type, [("changed", "type Gizmo struct, Size *int64 (was *string)")]),
    ("rename_shape", rename_shape, [("removed", "type Gizmo struct, Color *string"),
                                    ("changed", "ListGizmosOutput struct, Gizmos []*Device (was []*Gizmo)")]),
]

MIXED_CHANGES = """# API changes

## gizmos

### Added

- `method (*Gizmos) UpdateGizmo(*GizmoRef) (*Gizmo, error)`
- `method (*Gizmos) UpdateGizmoRequest(*GizmoRef) (*request.Request, *Gizmo)`
- `type GizmosAPI interface, UpdateGizmo(*gizmos.GizmoRef) (*gizmos.Gizmo, error)`
- `type GizmosAPI interface, UpdateGizmoRequest(*gizmos.GizmoRef) (*request.Request, *gizmos.Gizmo)`

### Removed

- `type Gizmo struct, Name *string`

### Changed

- `type Gizmo struct, Size *string` → `*int64`
"""


class Failed(Exception):
    pass


def check(cond, what, *details):
    if not cond:
        raise Failed(what + "".join("\n--- " + str(d) for d in details))


class Run:
    def __init__(self, p):
        self.rc = p.returncode
        self.out = p.stdout.decode()
        self.err = p.stderr.decode()

    def __str__(self):
        return "status %d\nstdout:\n%s\nstderr:\n%s" % (self.rc, self.out, self.err)


class Case:
    def __init__(self, smelter, judge, root):
        self.smelter, self.judge, self.root = smelter, judge, root

    def path(self, rel):
        return os.path.join(self.root, rel)

    def run(self, *args):
        return Run(subprocess.run([self.smelter, *args], cwd=self.root, capture_output=True, timeout=120,
                                  stdin=subprocess.DEVNULL, env=RUN_ENV))

    def write_model(self, files, model=MODEL):
        d = self.path(model)
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        for name, content in files.items():
            with open(os.path.join(d, name), "w") as f:
                json.dump(content, f, indent=1)

    def judged(self, out):
        """The judge's listing of the package generated below out."""
        dest = self.path(out + ".judge")
        subprocess.run([self.judge, self.path(out), "qor.example/sdk/service", dest], check=True)
        with open(os.path.join(dest, PKG + ".txt")) as f:
            return f.read()

    def read(self, rel):
        with open(self.path(rel)) as f:
            return f.read()

    def tree(self, *tops):
        """Every file below the tops, with its content."""
        files = {}
        for top in tops:
            for d, _, names in os.walk(self.path(top)):
                for n in names:
                    p = os.path.join(d, n)
                    with open(p, "rb") as f:
                        files[os.path.relpath(p, self.root)] = f.read()
        return files

    def restore(self, saved):
        for top in ("out", "api"):
            shutil.rmtree(self.path(top), ignore_errors=True)
        for rel, data in saved.items():
            os.makedirs(os.path.dirname(self.path(rel)), exist_ok=True)
            with open(self.path(rel), "wb") as f:
                f.write(data)


def lines(text):
    return set(text.splitlines())


def api_line(added, removed):
    if not added and not removed:
        return ""
    return "API %s: %d added, %d removed\n" % (PKG, len(added), len(removed))


def check_report(err, lost, added):
    """The -compat report on standard error names each lost line, in listing
    order: "removed: <line>", or "changed: <added line> (was <old type>)"
    for an added line with the same text before the type. Returns the
    report lines."""
    head = "Error generating %s/api-2.json\nthe API of package %s would lose %d feature%s that its users may rely on:\n" % (
        MODEL, PKG, len(lost), "" if len(lost) == 1 else "s")
    tail = "\n\nsmelter: 1 of 1 packages failed to generate\n"
    check(err.startswith(head) and err.endswith(tail), "the report of the lost features", err)
    report = err[len(head):-len(tail)].split("\n")
    check(len(report) == len(lost), "one report line per lost feature", err, lost)
    for line, old in zip(report, lost):
        if line == "  removed: " + old:
            continue
        check(line.startswith("  changed: ") and line.endswith(")") and " (was " in line, "a report line", line)
        new, was = line[len("  changed: "):-1].rsplit(" (was ", 1)
        check(new in added and old.endswith(was) and new.startswith(old[:len(old) - len(was)]),
              "a changed feature pairs a lost line with an added one of the same name", line, old)
    return report


def run_case(smelter, judge, work, name, update, touches, fail_status):
    c = Case(smelter, judge, os.path.join(work, name))
    os.makedirs(c.root)
    model = MODEL + "/api-2.json"
    files = base_model()
    c.write_model(files)
    r = c.run("-path", "out", "-api", "api", model)
    check(r.rc == 0 and r.out == "Generating gizmos (2020-01-01)...\n" and r.err == "",
          "the first listing: no API line, as there was no listing before", r)
    before = c.read(LISTING)
    check(before == c.judged("out"), "the first listing is the judge's")
    saved = c.tree("out", "api")

    updated = copy.deepcopy(files)
    update(updated)
    c.write_model(updated)
    # What the update does, by the judge: the package generated without -api.
    r = c.run("-path", "ref", model)
    check(r.rc == 0, "the updated model generates", r)
    after = c.judged("ref")
    added = sorted(lines(after) - lines(before))
    removed = sorted(lines(before) - lines(after))
    lost = removed
    changed_files = sorted(p for p, data in c.tree("ref").items()
                           if saved.get("out" + p[len("ref"):]) != data)
    for kind, text in touches:
        if kind == "added":
            check(any(text in a for a in added), "the update adds " + text, added)
        else:
            check(any(text in r for r in removed) or kind == "changed", "the update loses " + text, removed)

    # -check: nothing written; the listing is listed with the files.
    listed = "".join(p + "\n" for p in sorted([p.replace("ref/", "out/", 1) for p in changed_files] + [LISTING]))
    r = c.run("-check", "-path", "out", "-api", "api", model)
    check(r.rc == 1 and r.out == listed and r.err == "Generating gizmos (2020-01-01)...\n" + api_line(added, removed),
          "-check lists the listing and tells the change", r, listed)
    check(c.tree("out", "api") == saved, "-check writes nothing")

    # -check -compat: a breaking package counts as a failing one does under -check.
    r = c.run("-check", "-compat", "-path", "out", "-api", "api", model)
    if lost:
        check(r.rc == fail_status and r.out == "", "-check -compat: the status of a failing package", r)
        check_report(r.err[len("Generating gizmos (2020-01-01)...\n"):], lost, added)
    else:
        check(r.rc == 1 and r.out == listed, "-check -compat with additions only lists as -check does", r)
    check(c.tree("out", "api") == saved, "-check -compat writes nothing")

    # -compat: a package that would lose features fails, and leaves its files and listing alone.
    r = c.run("-compat", "-path", "out", "-api", "api", model)
    if lost:
        check(r.rc == 1 and r.out == "Generating gizmos (2020-01-01)...\n", "-compat fails the package", r)
        report = check_report(r.err, lost, added)
        for kind, text in touches:
            if kind != "added":
                check(any(l.startswith("  %s: " % kind) and text in l for l in report),
                      "the report says %s: %s" % (kind, text), report)
        check(c.tree("out", "api") == saved, "-compat leaves a breaking package alone")

        # Excepted lines may go; the others still break the package.
        with open(c.path("api/except.txt"), "w") as f:
            f.write("# approved\n\n" + "".join("  " + l + "\n" for l in lost[1:]))
        r = c.run("-compat", "-path", "out", "-api", "api", model)
        check(r.rc == 1, "-compat with all lines but one excepted", r)
        check_report(r.err, lost[:1], added)
        with open(c.path("api/except.txt"), "a") as f:
            f.write(lost[0] + "\n")
        r = c.run("-compat", "-path", "out", "-api", "api", model)
        check(r.rc == 0 and r.out == "Generating gizmos (2020-01-01)...\n" + api_line(added, removed) and r.err == "",
              "-compat with every lost line excepted", r)
        check(c.read(LISTING) == after, "the excepted update's listing is the judge's")
    else:
        check(r.rc == 0 and r.out == "Generating gizmos (2020-01-01)...\n" + api_line(added, removed) and r.err == "",
              "-compat lets additions through", r)
    c.restore(saved)

    # Without -compat every update goes through, and says what it did.
    r = c.run("-path", "out", "-api", "api", "-changes", "changes.md", model)
    check(r.rc == 0 and r.out == "Generating gizmos (2020-01-01)...\n" + api_line(added, removed) and r.err == "",
          "the update is written and its change told", r)
    check(c.read(LISTING) == after, "the updated listing is the judge's")
    written = c.tree("out")
    check(all(written.get("out" + p[len("ref"):]) == d for p, d in c.tree("ref").items()),
          "the files written with -api are those written without")
    changes = c.read("changes.md")
    check(changes.startswith("# API changes\n\n## gizmos\n\n"), "the summary of changes names the package", changes)
    # Once more: nothing changes, no API line, and the summary is its heading alone.
    r = c.run("-compat", "-path", "out", "-api", "api", "-changes", "changes.md", model)
    check(r.rc == 0 and r.out == "Generating gizmos (2020-01-01)...\n", "an unchanged listing tells nothing", r)
    check(c.read("changes.md") == "# API changes\n", "a run without changes writes the heading alone")


def mixed_changes(smelter, judge, work):
    c = Case(smelter, judge, os.path.join(work, "mixed"))
    os.makedirs(c.root)
    model = MODEL + "/api-2.json"
    files = base_model()
    c.write_model(files)
    check(c.run("-path", "out", "-api", "api", model).rc == 0, "the first run")
    mixed_update(files)
    c.write_model(files)
    r = c.run("-check", "-path", "out", "-api", "api", "-changes", "changes.md", model)
    check(r.rc == 1 and not os.path.exists(c.path("changes.md")), "-check writes no summary", r)
    r = c.run("-path", "out", "-api", "api", "-changes", "changes.md", model)
    check(r.rc == 0, "the mixed update", r)
    check(c.read("changes.md") == MIXED_CHANGES, "the summary of a mixed update", c.read("changes.md"))
    # A summary that cannot be written: the packages are written, status 1.
    os.makedirs(c.path("dir.md"))
    r = c.run("-path", "out", "-api", "api", "-changes", "dir.md", model)
    check(r.rc == 1 and r.err.startswith("smelter: ") and "dir.md" in r.err, "an unwritable summary", r)


def bad_places(smelter, judge, work):
    """Listings that cannot be read or written, an exceptions file that cannot
    be read, and -check with no listing directory."""
    c = Case(smelter, judge, os.path.join(work, "places"))
    os.makedirs(c.root)
    model = MODEL + "/api-2.json"
    c.write_model(base_model())
    r = c.run("-check", "-path", "out", "-api", "api", model)
    check(r.rc == 1 and LISTING + "\n" in r.out and not os.path.exists(c.path("api")),
          "-check lists the listing and creates no directory", r)
    os.makedirs(c.path("api/except.txt"))
    r = c.run("-compat", "-path", "out", "-api", "api", model)
    check(r.rc == 2 and r.out == "" and r.err == "smelter: read api/except.txt: is a directory\n",
          "an exceptions file that cannot be read", r)
    r = c.run("-path", "out", "-api", "api", model)
    check(r.rc == 0, "without -compat the exceptions are not read", r)
    shutil.rmtree(c.path("out"))
    os.remove(c.path(LISTING))
    os.makedirs(c.path(LISTING))
    r = c.run("-path", "out", "-api", "api", model)
    check(r.rc == 1 and "Error generating %s\nread %s: is a directory\n" % (model, LISTING) in r.err,
          "a listing that cannot be read fails the package", r)
    check(not os.path.exists(c.path("out/gizmos/api.go")), "before any of its files is written")


def main():
    smelter, src, work = sys.argv[1:4]
    if shutil.which("go") is None:
        print("compat_cases: no go command; skipped")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, GOPROXY="off", GOSUMDB="off", GOTOOLCHAIN="local", GOFLAGS="",
               GOCACHE=os.path.join(work, "gocache"), GOPATH=os.path.join(work, "gopath"))
    judge = os.path.join(work, "api_listing")
    subprocess.run(["go", "build", "-o", judge, os.path.join(src, "tests", "tools", "api_listing.go")], env=env,
                   check=True)

    # The status of a package that fails to generate under -check: a package
    # name that is no Go identifier.
    ref = Case(smelter, judge, os.path.join(work, "failing"))
    os.makedirs(ref.root)
    bad = base_model()
    bad["api-2.json"]["metadata"]["serviceAbbreviation"] = "9Lives"
    ref.write_model(bad, "models/lives/1")
    r = ref.run("-check", "-path", "out", "models/lives/1/api-2.json")
    check("Error generating" in r.err and r.rc != 0, "a package that fails to generate", r)
    fail_status = r.rc

    def attempt(name, fn, *args):
        try:
            fn(smelter, judge, work, *args)
            return None
        except Failed as e:
            return "compat_cases: %s: %s" % (name, e)

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        runs = [(name, pool.submit(attempt, name, run_case, name, update, touches, fail_status))
                for name, update, touches in CASES]
        runs.append(("mixed", pool.submit(attempt, "mixed", mixed_changes)))
        runs.append(("places", pool.submit(attempt, "places", bad_places)))
        failed = []
        for name, run in runs:
            if run.result() is not None:
                failed.append(name)
                print(run.result(), file=sys.stderr)
    if failed:
        print("compat_cases: failed: " + ", ".join(failed), file=sys.stderr)
        return 1
    print("compat_cases: ok (%d cases)" % len(runs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
