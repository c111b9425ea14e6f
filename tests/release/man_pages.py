#!/usr/bin/env python3
"""Keeps the manual pages honest about the programs they describe.

For each program and its page (man/<program>.1):
- every option that the program's -h lists is in the page's OPTIONS, taking
  a value there exactly when -h shows one ("  -path string", "[-r rule]");
- every option of the page is accepted by the program: given alone (with a
  value when it takes one), it does not print the usage ("-h" and "-help"
  print it, with status 2, as they should);
- every environment variable and exit status that -h lists has its entry;
- the header names the version that -version prints;
- the page has its sections, and groff finds nothing to warn about.

    man_pages.py <source dir> <program>...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

REQUIRED_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"]


def run(args, cwd, stdin=b"package p\n"):
    p = subprocess.run(args, cwd=cwd, input=stdin, capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def help_options(text):
    """{name: takes_value} of the options a -h text lists."""
    found = {}
    for line in text.splitlines():
        m = re.match(r"^  -([A-Za-z][A-Za-z0-9]*)(?: ([a-z]+))?(?:\s|$)", line)
        if m:
            found[m.group(1)] = m.group(2) is not None
        if re.match(r"^[Uu]sage", line):
            for m in re.finditer(r"\[-([A-Za-z][A-Za-z0-9]*)(?: ([a-z]+))?\]", line):
                found[m.group(1)] = m.group(2) is not None
    return found


def help_section(text, title):
    """The lines of a -h section ("Environment:") up to the next blank line."""
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.strip() == title:
            out = []
            for l in lines[i + 1:]:
                if not l.strip():
                    break
                out.append(l)
            return out
    return []


def page_sections(page):
    sections = {}
    current = None
    for line in page.splitlines():
        m = re.match(r'^\.SH\s+"?([^"]*)"?\s*$', line)
        if m:
            current = m.group(1)
            sections[current] = []
        elif current is not None:
            sections[current].append(line)
    return sections


def unescape(word):
    return word.replace("\\-", "-").replace("\\&", "")


def tagged(lines):
    """The lines that follow a .TP: the tags of its entries."""
    return [lines[i + 1] for i, l in enumerate(lines[:-1]) if l.strip() == ".TP"]


def page_options(lines):
    """{name: takes_value} of the options in a page's OPTIONS section."""
    found = {}
    for tag in tagged(lines):
        m = re.match(r"^\.(B|BI|BR)\s+(.*)$", tag)
        if not m:
            continue
        words = re.findall(r'"[^"]*"|\S+', m.group(2))
        for j, w in enumerate(words):
            w = unescape(w.strip('"'))
            if m.group(1) == "BR" and j % 2 == 1:
                continue  # the roman words between the options
            for name in re.findall(r"(?:^|\s|,)-([A-Za-z][A-Za-z0-9]*)", " " + w):
                found[name] = m.group(1) == "BI" and len(words) > 1
    return found


def main():
    src = sys.argv[1]
    failures = []
    for program in [os.path.abspath(p) for p in sys.argv[2:]]:
        name = os.path.basename(program)
        page_path = os.path.join(src, "man", name + ".1")
        page = open(page_path, encoding="utf-8").read()
        sections = page_sections(page)
        work = tempfile.mkdtemp()
        try:
            status, out, err = run([program, "-h"], work)
            help_text = out + err
            usage_line = help_text.splitlines()[0] if help_text.strip() else None

            def fail(what):
                failures.append(f"{page_path}: {what}")

            for s in REQUIRED_SECTIONS:
                if s not in sections:
                    fail(f"no section {s}")
            listed = help_options(help_text)
            documented = page_options(sections.get("OPTIONS", []))
            if not listed:
                fail(f"{name} -h lists no option")
            for opt, takes_value in sorted(listed.items()):
                if opt not in documented:
                    fail(f"-{opt}, listed by {name} -h, is not in OPTIONS")
                elif documented[opt] != takes_value:
                    fail(f"-{opt} takes a value in {'-h' if takes_value else 'the page'} only")
            for opt, takes_value in sorted(documented.items()):
                args = [program, "-" + opt] + (["x"] if takes_value else [])
                s, o, e = run(args, work)
                if opt in ("h", "help"):
                    if s != 2 or (o + e) != help_text:
                        fail(f"-{opt} does not print the help with status 2")
                elif usage_line and usage_line in (o + e):
                    fail(f"-{opt} is in the page, but {name} rejects it: {(o + e).splitlines()[0]}")

            env_entries = [unescape(t) for t in tagged(sections.get("ENVIRONMENT", []))]
            for line in help_section(help_text, "Environment:"):
                m = re.match(r"^  ([A-Z][A-Z0-9_]*)\s", line)
                if m and f".B {m.group(1)}" not in env_entries:
                    fail(f"environment variable {m.group(1)} has no entry in ENVIRONMENT")
            status_entries = [unescape(t) for t in tagged(sections.get("EXIT STATUS", []))]
            for line in help_section(help_text, "Exit status:"):
                m = re.match(r"^  ([0-9]+)\b", line)
                if m and not any(re.match(rf"^\.B {m.group(1)}\b", t) for t in status_entries):
                    fail(f"exit status {m.group(1)} has no entry in EXIT STATUS")

            s, o, e = run([program, "-version"], work)
            version = " ".join(o.split()[:2])
            th = re.search(r'^\.TH\s+\S+\s+\S+\s+\S+\s+"([^"]*)"', page, re.M)
            if not th or th.group(1) != version:
                fail(f'.TH names "{th.group(1) if th else ""}", -version prints "{version}"')
        finally:
            shutil.rmtree(work)

        if shutil.which("groff"):
            p = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", page_path], capture_output=True)
            if p.returncode != 0 or p.stdout or p.stderr:
                failures.append(f"{page_path}: groff -man -ww -z: {p.stderr.decode(errors='replace').strip()}")
        else:
            print(f"man_pages: no groff; {page_path} not linted")

    for f in failures:
        print(f, file=sys.stderr)
    if failures:
        return 1
    print("man_pages: the pages agree with " + ", ".join(os.path.basename(p) for p in sys.argv[2:]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
