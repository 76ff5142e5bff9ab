#!/usr/bin/env python3
"""Prints one line a test stage from the JUnit files ctest wrote, then each test that did not
pass with why: a failure's first lines of output, a skip's last line (the reason the test gave
before it stepped aside, or GoogleTest's skip message)."""
import sys
import xml.etree.ElementTree as ET


def skip_reason(text):
    # GoogleTest writes "FILE:LINE: Skipped" and the test's own words on the lines after it.
    lines = [line.strip() for line in (text or "").splitlines() if line.strip()]
    for at, line in enumerate(lines[:-1]):
        if line.endswith(": Skipped") and not lines[at + 1].startswith("["):
            return lines[at + 1]
    return last_line(text)


def failure_reason(text):
    # GoogleTest's first "FILE:LINE: Failure" says where; other tests say why at their end.
    for line in (text or "").splitlines():
        if line.strip().endswith(": Failure"):
            return line.strip()
    return last_line(text)


def last_line(text):
    lines = [line for line in (text or "").splitlines() if line.strip()]
    return lines[-1].strip() if lines else ""


def main(stages):
    width = max(len(name) for name, _ in stages) if stages else 0
    notes = []
    any_failed = False
    for name, path in stages:
        try:
            cases = ET.parse(path).getroot().iter("testcase")
        except (OSError, ET.ParseError):
            print(f"{name:<{width}}  did not finish")
            any_failed = True
            continue
        passed = failed = skipped = 0
        for case in cases:
            out = case.findtext("system-out") or ""
            if case.find("skipped") is not None or case.get("status") == "notrun":
                skipped += 1
                notes.append(f"  skipped {case.get('name')}: {skip_reason(out) or 'no reason given'}")
            elif case.find("failure") is not None or case.get("status") == "fail":
                failed += 1
                notes.append(f"  FAILED  {case.get('name')}: {failure_reason(out) or 'see its output above'}")
            else:
                passed += 1
        any_failed |= failed > 0
        print(f"{name:<{width}}  {passed} passed, {failed} failed, {skipped} skipped")
    for note in notes:
        print(note)
    return 1 if any_failed else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    sys.exit(main(list(zip(args[0::2], args[1::2]))))
