#!/usr/bin/env python3
"""Expands script_records.txt into the type-source records of the vessel's script table.

Usage: make_script_records.py TABLE LINES_INC ENTRIES_INC FIRST_LINE

Writes two C++ fragments:
  LINES_INC    the records' slots of the line table: per record its header line
               "<name> <number>", its text in lines of 256 characters (the last 1 to 256),
               and a null line;
  ENTRIES_INC  one {first line, length} pair per record, the first record starting at
               FIRST_LINE of the line table.

A record's text is Base64 of bytes drawn from SHA-256 in counter mode over the source name,
so every build produces the same texts. Standard library only: runs wherever the build runs.
"""

import base64
import hashlib
import sys

LINE_WIDTH = 256


def read_table(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            if len(fields) != 3:
                sys.exit(f"{path}:{number}: expected 'name number length'")
            name, header, length = fields[0], int(fields[1]), int(fields[2])
            if not -2**31 <= header < 2**31:
                sys.exit(f"{path}:{number}: header number {header} is not a 32-bit integer")
            if length <= 0 or length % 4:
                sys.exit(f"{path}:{number}: a Base64 text length is a positive multiple of 4")
            rows.append((name, header, length))
    return rows


def record_text(name, length):
    """Base64 text of exactly `length` characters; the name picks 0, 1 or 2 padding bytes."""
    padding = len(name) % 3 if length > 4 else 0
    size = length // 4 * 3 - padding
    stream = bytearray()
    counter = 0
    while len(stream) < size:
        stream += hashlib.sha256(f"{name}:{counter}".encode("ascii")).digest()
        counter += 1
    text = base64.b64encode(bytes(stream[:size])).decode("ascii")
    assert len(text) == length
    return text


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    table, lines_inc, entries_inc, first_line = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    banner = f"// Generated from {table.rsplit('/', 1)[-1]} by make_script_records.py; do not edit.\n"
    lines = [banner]
    entries = [banner]
    slot = first_line
    for name, header, length in read_table(table):
        text = record_text(name, length)
        pieces = [text[i:i + LINE_WIDTH] for i in range(0, length, LINE_WIDTH)]
        entries.append(f"{{{slot}, {length}}},  // {name}\n")
        lines.append(f'"{name} {header}",\n')
        lines.extend(f'"{piece}",\n' for piece in pieces)
        lines.append("nullptr,\n")
        slot += len(pieces) + 2
    for path, content in ((lines_inc, lines), (entries_inc, entries)):
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.writelines(content)


if __name__ == "__main__":
    main()
