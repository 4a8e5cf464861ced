#!/usr/bin/env python3
"""The README's cookbook shows what its programs print and write: every
expected output of tests/examples/cookbook/ (which the cookbook tests compare
with what the programs print and write) stands in README.md as it is, the
written files without their CR before each LF.

  readme_cookbook.py SOURCE_DIR
"""
import sys
from pathlib import Path


def main():
    source = Path(sys.argv[1])
    readme = (source / "README.md").read_text(encoding="utf-8")
    failures = []
    for expected in sorted((source / "tests/examples/cookbook").iterdir()):
        text = expected.read_text(encoding="utf-8").replace("\r\n", "\n").rstrip("\n")
        if expected.name == "updated.xml":
            text = text[text.index("<Stmt"):]  # the README shows the part after the DTD
        if expected.name == "written-no-dtd.xml":
            continue  # the README names its length and first element only
        if text not in readme:
            failures.append("README.md does not show %s as it is" % expected.name)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
