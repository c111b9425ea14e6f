#!/usr/bin/env python3
"""End-to-end cases of `smelter -vet` on the broken models of tests/fixtures/vet.

Each fixture is one small service with one mistake. For each, the table
gives the findings -vet must report: the file, a needle whose first byte (its
n-th occurrence) is where the finding points, the severity, the rule and the
message. The report is checked line for line in the three forms, and the
same model goes through a normal run:
- "fail": the run fails with that reason, followed by one `  at` frame per
  finding the run meets, before the `in` frames (a syntax error has its
  position in the reason);
- "twin": the mistake is one generation skips; the model with the mistake
  taken out (the text `old` replaced by `new`) generates the same files;
- "run": generation succeeds without a located frame.

    vet_cases.py <smelter> <source dir> <work dir>
"""

import json
import os
import shutil
import subprocess
import sys

FIX = "tests/fixtures/vet"
UNDEFINED = ('missing shape definition on reference for api.ShapeRef{API:(*api.API)(nil), Shape:(*api.Shape)(nil), '
             'Documentation:"// The id.\\n", ShapeName:"Strin", Location:"", LocationName:"", QueryName:"", '
             'Flattened:false, Streaming:false, XMLAttribute:false, XMLNamespace:api.XMLInfo{Prefix:"", URI:""}, '
             'Payload:""}')
OP_CLASH = ('the request builder of operation "GetThing" and operation "GetThingRequest" both declare '
            'GetThingRequest in the methods of the client type Vt')
ENUM_TWICE = ('enumeration constant "StatusReady" of shape "Status" and enumeration constant "StatusReady" of shape '
              '"Status" both declare StatusReady in package vt')

A, D, P, W = "api-2.json", "docs-2.json", "paginators-1.json", "waiters-2.json"
E, WARN, N = "error", "warning", "note"

# case: (findings [(file, needle, occurrence, severity, rule, message)], normal run)
CASES = {
    "clean": ([], ("run",)),
    # The run stops at the first; the checks find the other.
    "undefined-shape": ([(A, '"Strin"', 1, E, "generate", UNDEFINED),
                         (A, '"Intege"', 1, E, "undefined-shape", 'shape "Intege" is not defined in the model'),
                         (A, '"Integer": {', 1, N, "unused-shape",
                          'shape "Integer" is used by no operation or shape; the package leaves it out')],
                        ("fail", 1, UNDEFINED)),
    "unknown-type": ([(A, '"decimal"', 1, E, "generate", "Unsupported shape type: decimal"),
                      (A, '"real"', 1, E, "unknown-type", 'shape "Odder" has the unknown type "real"')],
                     ("fail", 1, "Unsupported shape type: decimal")),
    "unsupported-type": ([(A, '"int"', 1, E, "generate", "Unsupported shape type: int")],
                         ("fail", 1, "Unsupported shape type: int")),
    "refused-shape-name": ([(A, '"Thing-Info": {', 1, E, "generate",
                             'shape "Thing-Info": name is not a valid Go identifier')],
                           ("fail", 1, 'shape "Thing-Info": name is not a valid Go identifier')),
    "refused-member-name": ([(A, '"Bad Name"', 1, E, "generate",
                              'member "Bad Name" of shape "GetThingOutput": name is not a valid Go identifier')],
                            ("fail", 1, 'member "Bad Name" of shape "GetThingOutput": name is not a valid Go identifier')),
    "refused-operation-name": ([(A, '"Get_Other": {', 1, E, "generate",
                                 'operation "Get_Other": an underscore in the name would make the names of the '
                                 'example functions ambiguous')],
                               ("fail", 1, 'operation "Get_Other": an underscore in the name would make the names '
                                'of the example functions ambiguous')),
    "refused-waiter-name": ([(W, '"Thing-Gone"', 1, E, "generate",
                              'waiter name "Thing-Gone" does not make a Go identifier')],
                            ("fail", 1, 'waiter name "Thing-Gone" does not make a Go identifier')),
    "self-containing-shape": ([(A, '"Loop": {', 1, E, "generate", "shape Loop contains itself through lists or maps")],
                              ("fail", 1, "shape Loop contains itself through lists or maps")),
    "enum-constant-twice": ([(A, '"ready"', 1, E, "generate", ENUM_TWICE), (A, '"READY"', 1, E, "generate", ENUM_TWICE)],
                            ("fail", 1, ENUM_TWICE)),
    # Both operations are told, once: the interface file's clash is the API file's.
    "operation-name-clash": ([(A, '"GetThing": {', 1, E, "generate", OP_CLASH),
                              (A, '"GetThingRequest": {', 1, E, "generate", OP_CLASH)],
                             ("fail", 1, OP_CLASH)),
    "companion-unknown-operation": ([(W, '"ThingReady"', 1, E, "load", "unknown operation GetThang for waiter ThingReady")],
                                    ("fail", 2, "{dir}/waiters-2.json: unknown operation GetThang for waiter ThingReady")),
    "companion-unknown-paginator": ([(P, '"ListThings"', 1, E, "load", "unknown operation for paginator ListThings")],
                                    ("fail", 2, "{dir}/paginators-1.json: unknown operation for paginator ListThings")),
    "companion-wrong-kind": ([(W, '"5"', 1, E, "load",
                               "entry ThingReady: json: cannot unmarshal string into field Waiter.Delay of type int64")],
                             ("fail", 2, "{dir}/waiters-2.json: entry ThingReady: json: cannot unmarshal string into "
                              "field Waiter.Delay of type int64")),
    # The position is in the reason itself.
    "json-syntax": ([(D, '{\n    "GetThing"', 1, E, "load", "json: invalid character '{' after object key")],
                    ("fail", 2, "{dir}/docs-2.json:4:16: json: invalid character '{' after object key", "no frame")),
    "wrong-kind-required": ([(A, '"Id",', 1, WARN, "wrong-kind",
                              '"required" is a string, where a list of strings belongs; it is skipped')],
                            ("twin", A, '"required": "Id",', '')),
    "wrong-kind-members": ([(A, '[\n        {\n          "shape": "String"', 1, WARN, "wrong-kind", '"members" is a list, where an object belongs; it is skipped'),
                            (A, '"Status": {', 1, N, "unused-shape",
                             'shape "Status" is used by no operation or shape; the package leaves it out'),
                            (A, '"ThingList": {', 1, N, "unused-shape",
                             'shape "ThingList" is used by no operation or shape; the package leaves it out'),
                            (P, '"NextToken"', 2, WARN, "paginator-path",
                             'output_token "NextToken" of paginator "GetThing": "NextToken" is no member of shape '
                             '"GetThingResponse"'),
                            (P, '"Things"', 1, WARN, "paginator-path",
                             'result_key "Things" of paginator "GetThing": "Things" is no member of shape '
                             '"GetThingResponse"'),
                            (W, '"Status"', 1, WARN, "waiter-path",
                             'argument "Status" of waiter "ThingReady" does not start with a member of shape '
                             '"GetThingResponse"')],
                           ("twin", A, '"members": [\n        {\n          "shape": "String"\n        }\n      ]\n',
                            '"members": {}\n')),
    "wrong-kind-enum-value": ([(A, '7', 1, WARN, "wrong-kind",
                                'an element of "enum" is the number 7, where a string belongs; it is skipped')],
                              ("run",)),
    "unknown-key": ([(A, '"requried"', 1, WARN, "unknown-key", '"requried": did you mean "required"? the key is not read')],
                    ("twin", A, '"requried": [\n        "Id"\n      ],', '')),
    "duplicate-key": ([(A, '"Id": {', 2, WARN, "duplicate-key", '"Id" is given again (first at 35:9)')],
                      ("twin", A, '"Id": {\n          "shape": "Integer"\n        },\n', '')),
    # A null entry leaves the earlier one in place; a table given twice is
    # read twice, the later adding to the earlier.
    "null-entry": ([(A, '"Id": null', 1, WARN, "duplicate-key", '"Id" is given again (first at 35:9)'),
                    (A, '"String": null', 1, WARN, "duplicate-key", '"String" is given again (first at 71:5)')],
                   ("twin", A, '\n    "String": null,', '')),
    "table-twice": ([(A, '"shapes": {', 2, WARN, "duplicate-key", '"shapes" is given again (first at 28:3)'),
                     (A, '"members": {', 2, WARN, "duplicate-key", '"members" is given again (first at 34:7)')],
                    ("twin", A, '"integer"\n    }\n  },\n  "shapes": {', '"integer"\n    },')),
    "unknown-protocol": ([(A, '"grpc"', 1, WARN, "unknown-protocol",
                           'protocol "grpc" has no runtime package; the known ones are "json", "query", "rest-json", '
                           '"rest-xml" or "tarn"')], ("run",)),
    "required-member": ([(A, '"Idd"', 1, WARN, "required-member", 'required "Idd" names no member of shape "GetThingRequest"')],
                        ("twin", A, ',\n        "Idd"', '')),
    "paginator-path": ([(P, '"NextTokn"', 1, WARN, "paginator-path",
                         'output_token "NextTokn" of paginator "GetThing": "NextTokn" is no member of shape '
                         '"GetThingResponse"'),
                        (P, '"Items.Name"', 1, WARN, "paginator-path",
                         'result_key "Items.Name" of paginator "GetThing": "Items" is no member of shape '
                         '"GetThingResponse"')], ("run",)),
    "waiter-path": ([(W, '"Stat"', 1, WARN, "waiter-path",
                      'argument "Stat" of waiter "ThingReady" does not start with a member of shape "GetThingResponse"')],
                    ("run",)),
    "waiter-state": ([(W, '"sucess"', 1, WARN, "waiter-path",
                       'state "sucess" of waiter "ThingReady" is none of "success", "failure" or "retry"'),
                      (W, '"paths"', 1, WARN, "waiter-path",
                       'matcher "paths" of waiter "ThingReady" is none of "path", "pathAll", "pathAny", "status" or '
                       '"error"')], ("run",)),
    "docs-target": ([(D, '"GetThang"', 1, WARN, "docs-target",
                      'documentation for operation "GetThang", which the model does not define'),
                     (D, '"GetThingRequest$Idd"', 1, WARN, "docs-target",
                      'documentation for member "Idd" of shape "GetThingRequest", which it does not have')],
                    ("twin", D, ',\n    "GetThang": "<p>Gone.</p>"', '')),
    "unused-shape": ([(A, '"Orphan"', 1, N, "unused-shape",
                       'shape "Orphan" is used by no operation or shape; the package leaves it out')],
                     ("twin", A, ',\n    "Orphan": {\n      "type": "structure",\n      "members": {}\n    }', '')),
    "payload-member": ([(A, '"Body"', 1, WARN, "payload-member", 'payload "Body" names no member of shape "GetThingResponse"')],
                       ("run",)),
}

failures = []


def check(ok, what, detail=""):
    if not ok:
        failures.append(what + ("\n" + detail if detail else ""))


def position(text, needle, occurrence):
    at = -1
    for _ in range(occurrence):
        at = text.index(needle, at + 1)
    line = text.count("\n", 0, at) + 1
    return line, at - (text.rfind("\n", 0, at) + 1) + 1


def tree(root):
    """Every file below root, by relative path, with its bytes."""
    out = {}
    for d, _, files in os.walk(root):
        for f in files:
            with open(os.path.join(d, f), "rb") as fh:
                out[os.path.relpath(os.path.join(d, f), root)] = fh.read()
    return out


def run(smelter, args, cwd, env=None):
    e = dict(os.environ)
    e.pop("SERVICES", None)
    e.update(env or {})
    return subprocess.run([smelter] + args, cwd=cwd, env=e, capture_output=True)


def github_escape(s, prop):
    s = s.replace("%", "%25").replace("\r", "%0D").replace("\n", "%0A")
    return s.replace(":", "%3A").replace(",", "%2C") if prop else s


def main():
    smelter, src, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copytree(os.path.join(src, FIX), os.path.join(work, "vet"))
    on_disk = sorted(os.listdir(os.path.join(work, "vet")))
    check(on_disk == sorted(CASES), "every fixture has a case and every case a fixture", repr(on_disk))
    expected_all = []
    for name, (findings, normal) in sorted(CASES.items()):
        d = "vet/%s/2020-01-01" % name
        model = d + "/api-2.json"
        texts = {}
        for f in (A, D, P, W):
            with open(os.path.join(work, d, f), encoding="utf-8") as fh:
                texts[f] = fh.read()
        want = []
        for f, needle, n, sev, rule, msg in findings:
            line, col = position(texts[f], needle, n)
            want.append((d + "/" + f, line, col, sev, rule, msg))
        want.sort(key=lambda w: (w[0], w[1], w[2]))
        expected_all += want
        bad = any(w[3] != N for w in want)

        r = run(smelter, ["-vet", "-path", "out", model], work)
        text = "".join("%s:%d:%d: %s: %s [%s]\n" % (f, l, c, sev, msg, rule) for f, l, c, sev, rule, msg in want)
        check(r.stdout.decode() == text and r.returncode == (1 if bad else 0) and r.stderr == b"",
              "%s: the text report and status" % name,
              "status %d\n--- got\n%s--- want\n%s--- stderr\n%s" % (r.returncode, r.stdout.decode(), text,
                                                                   r.stderr.decode()))
        check(not os.path.exists(os.path.join(work, "out")), "%s: -vet creates no directory" % name)
        r = run(smelter, ["-vet", "-format=json", model], work)
        got = [json.loads(l) for l in r.stdout.decode().splitlines()]
        keys = ("file", "line", "column", "severity", "rule", "message")
        check(got == [dict(zip(keys, w)) for w in want] and r.returncode == (1 if bad else 0),
              "%s: the json report" % name, r.stdout.decode())
        check(all(list(o) == list(keys) for o in got), "%s: json fields in order" % name)
        r = run(smelter, ["-vet", "-format", "github", model], work)
        gh = "".join("::%s file=%s,line=%d,col=%d,title=%s::%s\n" %
                     ("notice" if w[3] == N else w[3], github_escape(w[0], True), w[1], w[2],
                      github_escape(w[4], True), github_escape(w[5], False)) for w in want)
        check(r.stdout.decode() == gh, "%s: the github report" % name, r.stdout.decode() + "--- want\n" + gh)

        # The normal run.
        out = os.path.join(work, "gen", name)
        r = run(smelter, ["-path", out, model], work)
        err = r.stderr.decode()
        if normal[0] == "fail":
            reason = normal[2].replace("{dir}", d)
            frames = "".join("  at %s:%d:%d\n" % (w[0], w[1], w[2]) for w in want
                             if w[3] == E and w[4] in ("generate", "load") and len(normal) < 4)
            check(r.returncode == normal[1] and (reason + "\n" + frames) in err,
                  "%s: the run fails with the reason, then the located frames" % name,
                  "status %d\n%s--- want\n%s\n%s" % (r.returncode, err, reason, frames))
            check(("\n" + err).count("\n  at ") == frames.count("  at "), "%s: no other located frame" % name, err)
            continue
        check(r.returncode == 0 and "  at " not in err, "%s: the run generates" % name, err)
        if normal[0] == "twin":
            _, f, old, new = normal
            twin = os.path.join(work, "twin", name, "2020-01-01")
            shutil.copytree(os.path.join(work, d), twin)
            check(old in texts[f], "%s: the twin's text is in the fixture" % name)
            with open(os.path.join(twin, f), "w", encoding="utf-8") as fh:
                fh.write(texts[f].replace(old, new, 1))
            tout = os.path.join(work, "gen-twin", name)
            rt = run(smelter, ["-path", tout, os.path.join(twin, "api-2.json")], work)
            check(rt.returncode == 0, "%s: the twin generates" % name, rt.stderr.decode())
            check(tree(out) == tree(tout) and tree(out),
                  "%s: the model without its mistake generates the same files" % name)

    # Patterns and SERVICES: the whole table in one run, path order kept;
    # every fixture names package vt, so all but the first are skipped.
    r = run(smelter, ["-vet", "vet/*/*/api-2.json"], work)
    lines = r.stdout.decode().splitlines()
    located = [l for l in lines if not l.endswith("[duplicate-package]")]
    want = ["%s:%d:%d: %s: %s [%s]" % (f, l, c, sev, msg, rule)
            for f, l, c, sev, rule, msg in sorted(expected_all, key=lambda w: (w[0], w[1], w[2]))]
    check(located == want and r.returncode == 1, "a pattern vets every model, in path order",
          "\n".join(l for l in located if l not in want))
    check(len(lines) - len(located) == len(CASES) - 1, "the later models of one package are named", r.stdout.decode())
    r = run(smelter, ["-vet", "vet/*/*/api-2.json"], work, {"SERVICES": "other"})
    check(r.stdout == b"" and r.returncode == 0, "SERVICES leaves the other packages out", r.stdout.decode())
    r = run(smelter, ["-vet", "-format=xml", "vet/clean/2020-01-01/api-2.json"], work)
    check(r.returncode == 2 and r.stderr.decode().startswith(
        'invalid value "xml" for flag -format: not text, json or github\nUsage of smelter:'), "a bad -format", r.stderr)

    # Rules about a model among others, on the fixtures of the other tests.
    others = [
        (["tests/fixtures/models/streams.tabulon/2012-08-10/api-2.json"], [
            (13, 5, WARN, 'the input of operation "GetRecords" reaches structure "AttributeValue", which '
             'qor.example/sdk/service/tabulon declares', "sibling-input"),
            (19, 5, WARN, 'the input of operation "GetItem" reaches structure "AttributeValue", which '
             'qor.example/sdk/service/tabulon declares', "sibling-input"),
            (19, 5, WARN, 'the input of operation "GetItem" reaches structure "GetItemInput", which '
             'qor.example/sdk/service/tabulon declares', "sibling-input"),
            (19, 5, WARN, 'structure "GetItemOutput" has other members than the one of '
             'qor.example/sdk/service/tabulon, which the package uses', "sibling-shape")]),
        (["tests/fixtures/models/blobstore/2020-01-01/api-2.json"], [
            (67, 18, WARN, 'shape "BlobUpload" streams its payload "Body" but 2 references use it; a stream can be '
             'read once', "streaming-payload"),
            (122, 5, N, 'shape "RestoreBlobInput" is used by no operation or shape; the package leaves it out',
             "unused-shape")]),
        (["tests/fixtures/cli/models/dup/1/api-2.json", "tests/fixtures/cli/models/dup2/1/api-2.json"], [
            (0, 0, WARN, 'package "dup" is generated from tests/fixtures/cli/models/dup/1/api-2.json already; this '
             'model is skipped', "duplicate-package")]),
        (["tests/fixtures/cli/models/cargomir/1/api-2.json"], [
            (0, 0, N, 'package "cargomir" is never generated; the run passes it over', "excluded-service")]),
    ]
    for paths, lines in others:
        r = run(smelter, ["-vet"] + paths, src)
        file = paths[-1]
        text = "".join("%s%s: %s: %s [%s]\n" % (file, ":%d:%d" % (l, c) if l else "", sev, msg, rule)
                       for l, c, sev, msg, rule in lines)
        check(r.stdout.decode() == text and r.returncode == (1 if any(x[2] != N for x in lines) else 0),
              "-vet " + " ".join(paths), r.stdout.decode() + "--- want\n" + text)
        r = run(smelter, ["-vet", "-format=json"] + paths, src)
        check([(o["line"], o["column"]) for o in map(json.loads, r.stdout.decode().splitlines())] ==
              [(l, c) for l, c, _, _, _ in lines], "-vet -format=json " + " ".join(paths), r.stdout.decode())
        r = run(smelter, ["-vet", "-format=github"] + paths, src)
        check(all((",line=" in l) == (x[0] > 0) for l, x in zip(r.stdout.decode().splitlines(), lines)),
              "-vet -format=github leaves out the line of a finding without a place", r.stdout.decode())

    for f in failures:
        print("FAILED " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
