#!/usr/bin/env python3
"""The names a COBOL program uses for statuses, flags and exception codes,
kept equal to the library's own.

  - Every CBLXML_STATUS_* and CBLXML_FILE_* of the C headers is a 78-level
    constant XMLFILE-<name> of the same value, with a comment line above it,
    in examples/xmlfile-control-block.cpy, and `XMLFILE-<name>` is in the
    README's tables.
  - examples/xmlparse-exception-codes.cpy is the copybook written from
    src/parser/exception_codes.def, and the README lists every code with its
    name.

  copybook_names.py SOURCE_DIR            check (exit 1 with the differences)
  copybook_names.py SOURCE_DIR --update   write the exception-code copybook
"""
import re
import sys
import textwrap
from pathlib import Path

COPYBOOK_HEADER = """\
      *----------------------------------------------------------------
      * The exception codes of XML PARSE: the values of XMLPARSE-CODE
      * (XML-CODE) with the "EXCEPTION" event, as 78-level names.  Copy
      * into WORKING-STORAGE and test them after an "EXCEPTION":
      *   IF XMLPARSE-CODE = XMLPARSE-MISMATCHED-END-TAG ...
      * Written from the library's table of codes
      * (src/parser/exception_codes.def); a test keeps the two equal.
      *----------------------------------------------------------------
"""


def cobol_name(prefix, words):
    return prefix + "-" + words.replace("_", "-")


def exception_codes(source):
    table = (source / "src/parser/exception_codes.def").read_text()
    rows = re.findall(r'EXCEPTION_CODE\(k(\w+),\s*(\d+),\s*"((?:[^"\\]|\\.)*)"\)', table)
    codes = []
    for camel, value, meaning in rows:
        name = "XMLPARSE-" + re.sub(r"([a-z0-9])([A-Z])", r"\1-\2", camel).upper()
        codes.append((name, int(value), meaning.replace('\\"', '"')))
    return codes


def exception_copybook(codes):
    text = COPYBOOK_HEADER
    for name, value, meaning in codes:
        for line in textwrap.wrap(meaning, 61):
            text += "      *    " + line + "\n"
        entry = "       78  %s VALUE %d." % (name, value)
        if len(entry) > 72:
            entry = "       78  %s\n%sVALUE %d." % (name, " " * 37, value)
        text += entry + "\n"
    return text


def main():
    source = Path(sys.argv[1])
    update = "--update" in sys.argv[2:]
    readme = (source / "README.md").read_text()
    failures = []

    control_block = (source / "examples/xmlfile-control-block.cpy").read_text()
    defines = []
    for header in ("cblxml.h", "cblxml_layouts.h"):
        text = (source / "include" / header).read_text()
        defines += re.findall(
            r"^#define CBLXML_(?:STATUS|FILE)_(\w+)\s+\(?(-?(?:0x[0-9A-Fa-f]+|\d+))u?\)?",
            text, re.M)
    for words, value in defines:
        name = cobol_name("XMLFILE", words)
        number = int(value, 0)
        pattern = r"\n      \*[^\n]*\n       78  %s +VALUE %d\.\n" % (re.escape(name), number)
        if not re.search(pattern, control_block):
            failures.append('xmlfile-control-block.cpy: no commented "78  %s VALUE %d."'
                            % (name, number))
        if "`%s`" % name not in readme:
            failures.append("README.md: `%s` is not in the status and flag tables" % name)
    if len(defines) < 20:
        failures.append("only %d statuses and flags read from the headers" % len(defines))

    codes = exception_codes(source)
    if len(codes) < 60:
        failures.append("only %d exception codes read from exception_codes.def" % len(codes))
    for name, value, _ in codes:
        if not re.search(r"\n\| %d \| `%s` \|" % (value, re.escape(name)), readme):
            failures.append('README.md: no row "| %d | `%s` | ..." of the exception codes'
                            % (value, name))
    copybook = source / "examples/xmlparse-exception-codes.cpy"
    expected = exception_copybook(codes)
    if update:
        copybook.write_text(expected)
        print("wrote", copybook)
    elif not copybook.exists() or copybook.read_text() != expected:
        failures.append("examples/xmlparse-exception-codes.cpy differs from exception_codes.def: "
                        "run python3 tests/examples/copybook_names.py . --update")
    if "--readme-rows" in sys.argv[2:]:
        for name, value, meaning in codes:
            print("| %d | `%s` | %s |" % (value, name, meaning))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
