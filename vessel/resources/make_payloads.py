#!/usr/bin/env python3
"""Writes the payloads of the Windows library's resources into OUTDIR.

Usage: make_payloads.py OUTDIR

  manifest.xml    the resource manifest (type "CONTENT", name "XML")
  stylesheet.xml  the vessel's four table views (type "STYLESHEET", name "VESSMOD")
  vessmod.hpk     the host package of the vessel block (type "HPK", name "VESSMOD"): a compound
                  file holding the block's kind, description, icons, port definitions and input
                  template

Every byte is fixed: the one moment recorded in the package is the time the package was first
generated, never the build's. Standard library only, so the native and the cross build run it
alike; vessmod.rc compiles the files into the library.
"""

import datetime
import os
import struct
import sys

MODEL = "VessMOD"  # the model's name in the model source
CRLF = "\r\n"

# The moment the package was generated: local time in the texts, UTC in the compound file.
GENERATED_LOCAL = "Fri Sep  4 06:27:06 2020"
GENERATED_UTC = datetime.datetime(2020, 9, 4, 10, 27, 6)

PACKAGE_CLSID = "6CF01AE9-6646-4A88-8788-137353E38F9D"
PACKAGE_SIZE = 8192


def crlf_lines(lines):
    return "".join(line + CRLF for line in lines).encode("utf-8")


# ---- manifest and stylesheet ---------------------------------------------------------------

def manifest():
    return crlf_lines([
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<EQXExpDLLRscContent>",
        f'  <Model Name="{MODEL}">',
        '    <Entry Name="HPK" ResSection="HPK" ResID="VESSMOD"/>',
        '    <Entry Name="STYLESHEET" ResSection="STYLESHEET" ResID="VESSMOD"/>',
        "  </Model>",
        "</EQXExpDLLRscContent>",
    ])


INPUT_QUERY = "( " + "  OR ".join(
    f"NAME = {name}" for name in (
        "Init", "InclSalts", "ValidPhases", "ModelDetail", "ThermalSpecShortcut", "T", "TR", "Q",
        "QR", "QCum", "TCool", "UCool", "ACool", "PresType", "P", "PR", "V", "VR")) + ")"

# Id, Mode, Type, View, Name, the mode number, its column count and the query of each view.
SHEETS = [
    ("SHEET_1", "EOG_VARIABLE_EQX", "VARIABLE", "Input", "Spec", 8, 27, INPUT_QUERY),
    ("SHEET_2", "EOG_PARAM_EQX", "PARAMETER", "Input", "Spec", 10, 7, INPUT_QUERY),
    ("SHEET_3", "EOG_VARIABLE_EQX", "VARIABLE", "All", "AllVariables", 8, 27, "( NAME = *)"),
    ("SHEET_4", "EOG_PARAM_EQX", "PARAMETER", "All", "AllParameters", 10, 7, "( NAME = *)"),
]


def stylesheet():
    lines = [
        '<?xml version="1.0"?>',
        '<Stylesheets xmlns="urn:eqxsheets" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"'
        ' xsi:schemaLocation="urn:eqxsheets ssheet.xsd">',
    ]
    for sheet_id, mode, kind, view, name, number, columns, query in SHEETS:
        lines.append(f'  <Stylesheet Id="{sheet_id}" Mode="{mode}" Type="{kind}" Default="true"'
                     f' View="{view}" Name="{name}" Crc32="0" Autosave="true">')
        for key, value in (("ColCount", columns), ("DefaultMode", number), ("QueryString", query)):
            lines += ["    <Entry>",
                      f"      <Key>Mode-{number}\\{key}</Key>",
                      f"      <Value>{value}</Value>",
                      "    </Entry>"]
        lines.append("  </Stylesheet>")
    lines.append("</Stylesheets>")
    return crlf_lines(lines)


# ---- the package's streams -----------------------------------------------------------------

def integer(value):
    return struct.pack("<i", value)


def counted(text):
    data = text.encode("ascii") + b"\0"
    return integer(len(data)) + data


def root_contents():
    # Library, group, model: each name followed by the number of entries under it.
    return (counted("EQX Models") + integer(1) + counted("EQX Models") + integer(1)
            + counted(MODEL) + integer(0))


SYSTEM_ICON = [
    "sub main", "dim P0 as new PFSPath", "''<<P0", "call P0.Box(-0.5,0.4,0.5,-0.4,2,0,1)",
    "call P0.Ellipse(0,0.4,0.5,0.25,1,2,0,1)", "call P0.Ellipse(0,-0.4,0.5,0.25,2,2,0,1)", "''>>",
    "end sub", "", "sub LabPos", "dim L1 as new PFSLabPos", "call L1.at(0,0)", "end sub", "",
    "sub [UniversalIN]", "dim P1 as new PFSPort", "call P1.at(-0.5,0)", "P1.direction = 0", "end sub", "",
    "sub [UniversalOUT]", "dim P1 as new PFSPort", "call P1.at(0.5,0)", "P1.IOtype = 1",
    "P1.direction = 0", "end sub",
]

# Port name, x, y (as written), outlet, direction.
ICON_PORTS = [
    ("ConFeed", "-0.446921", "-0.439883", False, 0),
    ("BatchFeed", "-0.285044", "-0.0527858", False, 270),
    ("Prod", "0.0246335", "-0.890323", True, 270),
    ("Draw", "0.559531", "-0.552493", True, 0),
    ("VapVent", "0.559531", "-0.144281", True, 0),
    ("UniversalIN", "-0.446921", "0.00351903", False, 0),
    ("UniversalOUT", "0.559531", "0.00351903", True, 0),
    ("Chrg_F", "-0.291734", "-0.0518834", False, 270),
    ("IN_F", "-0.449041", "-0.438773", False, 0),
    ("Chrg_P", "0.0143759", "-0.893687", True, 270),
    ("Out_D", "0.554321", "-0.549313", True, 0),
    ("Out_V", "0.554321", "-0.145417", True, 0),
]


def block_icon():
    lines = [
        "sub main", "call Path.Begin", "'' <<Path:0", "call Path.Box(-0.45,-0.05,0.55,-0.6,2,25600,1)",
        "call Path.Line(-0.45,-0.05,-0.45,-0.65,0,1)", "call Path.Line(0.55,-0.05,0.55,-0.65,0,1)",
        "call Path.Ellipse(0.05,-0.6,0.5,0.3,2,2,25600,1)", "call Path.Line(-0.45,-0.25,0.55,-0.25,0,1)",
        "'' >>", "call Path.End", "end sub", "", "sub LabPos", "call Label.at(0.1,0.15)", "end sub", "",
        "sub ports",
    ]
    for name, x, y, outlet, direction in ICON_PORTS:
        lines.append(f'call Port.name("{name}")')
        lines.append(f"call Port.at({x},{y})")
        if outlet:
            lines.append("call Port.IOtype(1)")
        lines.append(f"call Port.direction({direction})")
    lines.append("end sub")
    return lines


def icon_record(name, script_lines):
    script = "".join(line + "\n" for line in script_lines).encode("ascii")
    return counted(name) + integer(0) + integer(0) + b"char" + integer(len(script)) + script


def model_contents():
    description = f"EQX Model {MODEL} generated by EQX 38.0 on {GENERATED_LOCAL}"
    return (counted(MODEL) + counted("EQXMODEL") + integer(1) + counted(description)
            + integer(2) + integer(1)
            + icon_record("System", SYSTEM_ICON) + icon_record("ICON1", block_icon())
            + integer(0) + integer(0))


# Group, NAME, MULTISTREAM, PROMPT; every port is a material port that is not required.
PORTS = [
    ("INLETS", "IN_F", "YES", "Continuous charge(Optional)"),
    ("INLETS", "Chrg_F", "NO", "Batch charge(Required)"),
    ("OUTLETS", "Chrg_P", "NO", "Reactor Product(Required)"),
    ("OUTLETS", "Out_D", "YES", "Condensed phase(solid and liquid) Draw(Optional)"),
    ("OUTLETS", "Out_V", "NO", "Vent Product(Optional)"),
]


def portdef():
    lines = ['<?xml version="1.0"?>', '<PORTDEF CONSIST="0">',
             '<SUBSTREAMS RESTRICTION="1">', '<SUBSTREAM NAME="MIXED"/>', "</SUBSTREAMS>"]
    for group in ("INLETS", "OUTLETS"):
        lines.append(f'<{group} STRMGEN="YES">')
        for port_group, name, multistream, prompt in PORTS:
            if port_group == group:
                lines += [f'<PORT NAME="{name}" TYPE="MATERIAL" REQUIRED="NO" MULTISTREAM="{multistream}"'
                          ' WATER="NO" ARRAY="NO">',
                          f"<PROMPT>{prompt}</PROMPT>", "</PORT>"]
        lines.append(f"</{group}>")
    lines.append("</PORTDEF>")
    return crlf_lines(lines)


def template():
    text = crlf_lines([
        f'MM "12.1" DATETIME "{GENERATED_LOCAL}"',
        ' MACHINE "WIN32"',
        " ? BLOCK EQXMODEL ######## ? ; ENG ; \\ PARAMETERS USER-BYPASS = YES \\",
    ]) + b"\0"
    return integer(len(text)) + text


# ---- compound file -------------------------------------------------------------------------
# Version 3: 512-byte sectors, 64-byte mini sectors, streams below 4,096 bytes in the mini
# stream. Layout: FAT, directory, mini FAT, mini stream, then free sectors up to the size.

SECTOR = 512
MINI_SECTOR = 64
MINI_CUTOFF = 4096
FREESECT, ENDOFCHAIN, FATSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
EMPTY, STORAGE, STREAM, ROOT = 0, 1, 2, 5
BLACK = 1


def filetime(moment):
    return (moment - datetime.datetime(1601, 1, 1)) // datetime.timedelta(microseconds=1) * 10


def clsid_bytes(text):
    parts = text.split("-")
    return (struct.pack("<IHH", int(parts[0], 16), int(parts[1], 16), int(parts[2], 16))
            + bytes.fromhex(parts[3] + parts[4]))


def sectors(size, unit):
    return (size + unit - 1) // unit


def chain(table, start, count):
    for i in range(start, start + count):
        table[i] = i + 1 if i + 1 < start + count else ENDOFCHAIN


def compound_file(entries, root_clsid, root_mtime, size):
    """entries: (path, data or None for a storage, creation, modification) in directory order."""
    # Directory entries: root first, then the given ones; siblings form a tree ordered by name
    # length, then by upper-case name, all nodes black (a valid red-black colouring).
    nodes = [{"name": "Root Entry", "type": ROOT, "path": (), "data": None,
              "ctime": 0, "mtime": filetime(root_mtime), "clsid": clsid_bytes(root_clsid)}]
    for path, data, ctime, mtime in entries:
        assert data is None or len(data) < MINI_CUTOFF, "only mini-stream sized streams are laid out"
        nodes.append({"name": path[-1], "type": STORAGE if data is None else STREAM, "path": tuple(path),
                      "data": data, "ctime": filetime(ctime) if ctime else 0,
                      "mtime": filetime(mtime) if mtime else 0, "clsid": bytes(16)})
    for node in nodes:
        node["left"] = node["right"] = node["child"] = NOSTREAM

    def tree(ids):
        if not ids:
            return NOSTREAM
        middle = len(ids) // 2
        nodes[ids[middle]]["left"] = tree(ids[:middle])
        nodes[ids[middle]]["right"] = tree(ids[middle + 1:])
        return ids[middle]

    for parent_id, parent in enumerate(nodes):
        if parent["type"] in (ROOT, STORAGE):
            children = [i for i, n in enumerate(nodes)
                        if n["type"] != ROOT and n["path"][:-1] == parent["path"]]
            children.sort(key=lambda i: (len(nodes[i]["name"]), nodes[i]["name"].upper()))
            parent["child"] = tree(children)

    # The mini stream, stream by stream in directory order.
    mini_stream = bytearray()
    mini_fat = []
    for node in nodes:
        if node["type"] == STREAM:
            count = sectors(len(node["data"]), MINI_SECTOR)
            node["start"] = len(mini_fat) if count else ENDOFCHAIN
            mini_fat += [0] * count
            chain(mini_fat, node["start"], count)
            mini_stream += node["data"].ljust(count * MINI_SECTOR, b"\0")
        else:
            node["start"] = 0
    directory_sectors = sectors(len(nodes) * 128, SECTOR)
    mini_fat_sectors = sectors(len(mini_fat) * 4, SECTOR)
    mini_stream_sectors = sectors(len(mini_stream), SECTOR)
    total_sectors = (size - SECTOR) // SECTOR
    assert total_sectors <= SECTOR // 4, "one FAT sector holds the whole file"
    first_directory = 1
    first_mini_fat = first_directory + directory_sectors
    first_mini_stream = first_mini_fat + mini_fat_sectors
    assert first_mini_stream + mini_stream_sectors <= total_sectors, "the package outgrew its size"
    nodes[0]["start"] = first_mini_stream if mini_stream else ENDOFCHAIN
    nodes[0]["data"] = mini_stream

    fat = [FREESECT] * (SECTOR // 4)
    fat[0] = FATSECT
    chain(fat, first_directory, directory_sectors)
    chain(fat, first_mini_fat, mini_fat_sectors)
    chain(fat, first_mini_stream, mini_stream_sectors)

    header = bytearray(SECTOR)
    struct.pack_into("<8s16sHHHHH6xIIIIIIIII", header, 0,
                     bytes.fromhex("D0CF11E0A1B11AE1"), bytes(16), 0x003E, 3, 0xFFFE, 9, 6,
                     0, 1, first_directory, 0, MINI_CUTOFF, first_mini_fat, mini_fat_sectors,
                     ENDOFCHAIN, 0)
    difat = [0] + [FREESECT] * 108
    struct.pack_into("<109I", header, 76, *difat)

    directory = bytearray()
    for node in nodes:
        name = node["name"].encode("utf-16-le") + b"\0\0"
        directory += struct.pack("<64sHBBIII16sIQQIQ", name, len(name), node["type"], BLACK,
                                 node["left"], node["right"], node["child"], node["clsid"], 0,
                                 node["ctime"], node["mtime"], node["start"],
                                 len(node["data"]) if node["data"] is not None else 0)
    while len(directory) < directory_sectors * SECTOR:
        directory += struct.pack("<64sHBBIII16sIQQIQ", b"", 0, EMPTY, 0,
                                 NOSTREAM, NOSTREAM, NOSTREAM, bytes(16), 0, 0, 0, 0, 0)

    mini_fat += [FREESECT] * (mini_fat_sectors * SECTOR // 4 - len(mini_fat))
    body = (struct.pack(f"<{len(fat)}I", *fat) + bytes(directory)
            + struct.pack(f"<{len(mini_fat)}I", *mini_fat)
            + bytes(mini_stream).ljust(mini_stream_sectors * SECTOR, b"\0"))
    data = bytes(header) + body.ljust(total_sectors * SECTOR, b"\0")
    assert len(data) == size
    return data


def host_package():
    return compound_file([
        (["CONTENTS"], root_contents(), None, None),
        ([MODEL], None, GENERATED_UTC, GENERATED_UTC),
        ([MODEL, "CONTENTS"], model_contents(), None, None),
        ([MODEL, "PORTDEF"], portdef(), None, None),
        ([MODEL, "TEMPLATE"], template(), None, None),
    ], PACKAGE_CLSID, GENERATED_UTC, PACKAGE_SIZE)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name, data in (("manifest.xml", manifest()), ("stylesheet.xml", stylesheet()),
                       ("vessmod.hpk", host_package())):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
