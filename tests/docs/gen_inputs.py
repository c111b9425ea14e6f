#!/usr/bin/env python3
"""Writes documentation texts for the reference comparison to standard
output, separated by NUL bytes: the texts of the sample documentation files,
then random runs of markup, white space, character references, long words
and bytes that are not valid UTF-8.

Numeric references always end in a semicolon and stay in range: there the
reference's HTML decoder parts from the HTML standard, which this system
follows.

Usage: gen_inputs.py <models dir> <seed> <count>
"""

import glob
import json
import random
import sys

ATOMS = [
    b"<p>", b"</p>", b"<h2>", b"</h3>", b"<p class=\"x\">", b"<a href=\"x\">", b"</a>", b"<a href=\"", b"\">",
    b"<b>", b"</b>", b"<", b">", b"<>", b"<!--", b"-->", b"<fullname>", b"</fullname>", b"<fullnam>", b"</fullnam>",
    b"<example>", b"</examples>", b"\n", b"\r\n", b"\r", b" ", b"  ", b"\t", b"\f", b"\v",
    b"&amp;", b"&lt;", b"&gt;", b"&", b"&notin", b"&nbsp;", b"&ampx", b"&copy", b"&#65;", b"&#x4a;", b"&#128;",
    b"&#0;", b"&#xD800;", b"\xc2\xa0", b"\xe3\x80\x80", b"\xe2\x80\xa8", b"\xc2\x85", b"\xc3\xa9",
    b"\xff", b"\xc3", b"\xe2\x80", b"\xed\xa0\x80", b"\xf4\x90\x80\x80",
    b"word", b"x", b"ab", b"$", b";", b"a" * 70,
]


def main() -> None:
    models, seed, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    texts = []

    def walk(value):
        if isinstance(value, str):
            texts.append(value.encode("utf-8"))
        elif isinstance(value, dict):
            for v in value.values():
                walk(v)

    for path in sorted(glob.glob(models + "/*/*/docs-2.json")):
        with open(path, "rb") as f:
            walk(json.loads(f.read().decode("utf-8", "replace")))
    rng = random.Random(seed)
    for _ in range(count):
        texts.append(b"".join(rng.choice(ATOMS) for _ in range(rng.randint(0, 40))))
    sys.stdout.buffer.write(b"".join(t.replace(b"\0", b"") + b"\0" for t in texts))


if __name__ == "__main__":
    main()
