#!/usr/bin/python3
"""Byte-level checks of the vessel's resource payloads: manifest, stylesheet and host package.

Usage: resource_checks.py PAYLOAD_DIR   (manifest.xml, stylesheet.xml, vessmod.hpk)

The expected bytes are written out here, apart from the generator. check_pe.py runs the same
checks on the resources inside the Windows library. Needs Debian's python3-olefile.
"""

import datetime
import os
import struct
import sys
import xml.etree.ElementTree as ET
from io import BytesIO

import olefile


class Checks:
    """Collects failures, so one run reports every fault it finds."""

    def __init__(self):
        self.failures = []
        self.passed = 0

    def expect(self, condition, message):
        if condition:
            self.passed += 1
        else:
            self.failures.append(message)
        return condition

    def equal(self, actual, expected, what):
        return self.expect(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")


def crlf(*lines):
    return b"".join(line + b"\r\n" for line in lines)


MANIFEST = crlf(
    b'<?xml version="1.0" encoding="UTF-8"?>',
    b"<EQXExpDLLRscContent>",
    b'  <Model Name="VessMOD">',
    b'    <Entry Name="HPK" ResSection="HPK" ResID="VESSMOD"/>',
    b'    <Entry Name="STYLESHEET" ResSection="STYLESHEET" ResID="VESSMOD"/>',
    b"  </Model>",
    b"</EQXExpDLLRscContent>",
)

INPUT_QUERY = ("( NAME = Init  OR NAME = InclSalts  OR NAME = ValidPhases  OR NAME = ModelDetail  OR "
               "NAME = ThermalSpecShortcut  OR NAME = T  OR NAME = TR  OR NAME = Q  OR NAME = QR  OR "
               "NAME = QCum  OR NAME = TCool  OR NAME = UCool  OR NAME = ACool  OR NAME = PresType  OR "
               "NAME = P  OR NAME = PR  OR NAME = V  OR NAME = VR)")

SHEETS = [
    ({"Id": "SHEET_1", "Mode": "EOG_VARIABLE_EQX", "Type": "VARIABLE", "Default": "true", "View": "Input",
      "Name": "Spec", "Crc32": "0", "Autosave": "true"},
     [("Mode-8\\ColCount", "27"), ("Mode-8\\DefaultMode", "8"), ("Mode-8\\QueryString", INPUT_QUERY)]),
    ({"Id": "SHEET_2", "Mode": "EOG_PARAM_EQX", "Type": "PARAMETER", "Default": "true", "View": "Input",
      "Name": "Spec", "Crc32": "0", "Autosave": "true"},
     [("Mode-10\\ColCount", "7"), ("Mode-10\\DefaultMode", "10"), ("Mode-10\\QueryString", INPUT_QUERY)]),
    ({"Id": "SHEET_3", "Mode": "EOG_VARIABLE_EQX", "Type": "VARIABLE", "Default": "true", "View": "All",
      "Name": "AllVariables", "Crc32": "0", "Autosave": "true"},
     [("Mode-8\\ColCount", "27"), ("Mode-8\\DefaultMode", "8"), ("Mode-8\\QueryString", "( NAME = *)")]),
    ({"Id": "SHEET_4", "Mode": "EOG_PARAM_EQX", "Type": "PARAMETER", "Default": "true", "View": "All",
      "Name": "AllParameters", "Crc32": "0", "Autosave": "true"},
     [("Mode-10\\ColCount", "7"), ("Mode-10\\DefaultMode", "10"), ("Mode-10\\QueryString", "( NAME = *)")]),
]

SYSTEM_ICON = [
    "sub main", "dim P0 as new PFSPath", "''<<P0", "call P0.Box(-0.5,0.4,0.5,-0.4,2,0,1)",
    "call P0.Ellipse(0,0.4,0.5,0.25,1,2,0,1)", "call P0.Ellipse(0,-0.4,0.5,0.25,2,2,0,1)", "''>>",
    "end sub", "", "sub LabPos", "dim L1 as new PFSLabPos", "call L1.at(0,0)", "end sub", "",
    "sub [UniversalIN]", "dim P1 as new PFSPort", "call P1.at(-0.5,0)", "P1.direction = 0", "end sub", "",
    "sub [UniversalOUT]", "dim P1 as new PFSPort", "call P1.at(0.5,0)", "P1.IOtype = 1", "P1.direction = 0",
    "end sub",
]

BLOCK_ICON = [
    "sub main", "call Path.Begin", "'' <<Path:0", "call Path.Box(-0.45,-0.05,0.55,-0.6,2,25600,1)",
    "call Path.Line(-0.45,-0.05,-0.45,-0.65,0,1)", "call Path.Line(0.55,-0.05,0.55,-0.65,0,1)",
    "call Path.Ellipse(0.05,-0.6,0.5,0.3,2,2,25600,1)", "call Path.Line(-0.45,-0.25,0.55,-0.25,0,1)",
    "'' >>", "call Path.End", "end sub", "", "sub LabPos", "call Label.at(0.1,0.15)", "end sub", "",
    "sub ports",
    'call Port.name("ConFeed")', "call Port.at(-0.446921,-0.439883)", "call Port.direction(0)",
    'call Port.name("BatchFeed")', "call Port.at(-0.285044,-0.0527858)", "call Port.direction(270)",
    'call Port.name("Prod")', "call Port.at(0.0246335,-0.890323)", "call Port.IOtype(1)",
    "call Port.direction(270)",
    'call Port.name("Draw")', "call Port.at(0.559531,-0.552493)", "call Port.IOtype(1)",
    "call Port.direction(0)",
    'call Port.name("VapVent")', "call Port.at(0.559531,-0.144281)", "call Port.IOtype(1)",
    "call Port.direction(0)",
    'call Port.name("UniversalIN")', "call Port.at(-0.446921,0.00351903)", "call Port.direction(0)",
    'call Port.name("UniversalOUT")', "call Port.at(0.559531,0.00351903)", "call Port.IOtype(1)",
    "call Port.direction(0)",
    'call Port.name("Chrg_F")', "call Port.at(-0.291734,-0.0518834)", "call Port.direction(270)",
    'call Port.name("IN_F")', "call Port.at(-0.449041,-0.438773)", "call Port.direction(0)",
    'call Port.name("Chrg_P")', "call Port.at(0.0143759,-0.893687)", "call Port.IOtype(1)",
    "call Port.direction(270)",
    'call Port.name("Out_D")', "call Port.at(0.554321,-0.549313)", "call Port.IOtype(1)",
    "call Port.direction(0)",
    'call Port.name("Out_V")', "call Port.at(0.554321,-0.145417)", "call Port.IOtype(1)",
    "call Port.direction(0)",
    "end sub",
]

PORTDEF = crlf(
    b'<?xml version="1.0"?>',
    b'<PORTDEF CONSIST="0">',
    b'<SUBSTREAMS RESTRICTION="1">',
    b'<SUBSTREAM NAME="MIXED"/>',
    b"</SUBSTREAMS>",
    b'<INLETS STRMGEN="YES">',
    b'<PORT NAME="IN_F" TYPE="MATERIAL" REQUIRED="NO" MULTISTREAM="YES" WATER="NO" ARRAY="NO">',
    b"<PROMPT>Continuous charge(Optional)</PROMPT>",
    b"</PORT>",
    b'<PORT NAME="Chrg_F" TYPE="MATERIAL" REQUIRED="NO" MULTISTREAM="NO" WATER="NO" ARRAY="NO">',
    b"<PROMPT>Batch charge(Required)</PROMPT>",
    b"</PORT>",
    b"</INLETS>",
    b'<OUTLETS STRMGEN="YES">',
    b'<PORT NAME="Chrg_P" TYPE="MATERIAL" REQUIRED="NO" MULTISTREAM="NO" WATER="NO" ARRAY="NO">',
    b"<PROMPT>Reactor Product(Required)</PROMPT>",
    b"</PORT>",
    b'<PORT NAME="Out_D" TYPE="MATERIAL" REQUIRED="NO" MULTISTREAM="YES" WATER="NO" ARRAY="NO">',
    b"<PROMPT>Condensed phase(solid and liquid) Draw(Optional)</PROMPT>",
    b"</PORT>",
    b'<PORT NAME="Out_V" TYPE="MATERIAL" REQUIRED="NO" MULTISTREAM="NO" WATER="NO" ARRAY="NO">',
    b"<PROMPT>Vent Product(Optional)</PROMPT>",
    b"</PORT>",
    b"</OUTLETS>",
    b"</PORTDEF>",
)

TEMPLATE = (b"\x89\x00\x00\x00"  # 137
            b'MM "12.1" DATETIME "Fri Sep  4 06:27:06 2020"\r\n'
            b' MACHINE "WIN32"\r\n'
            b" ? BLOCK EQXMODEL ######## ? ; ENG ; \\ PARAMETERS USER-BYPASS = YES \\\r\n"
            b"\x00")

GENERATED_UTC = datetime.datetime(2020, 9, 4, 10, 27, 6)


# ---- manifest and stylesheet ---------------------------------------------------------------

def check_manifest(data, c):
    c.equal(len(data), 255, "manifest size")
    c.equal(data, MANIFEST, "manifest bytes")


def manifest_entries(data):
    """(ResSection, ResID) of each entry: where the host finds a model's resources."""
    root = ET.fromstring(data)
    return [(e.get("ResSection"), e.get("ResID")) for e in root.iter("Entry")]


def check_stylesheet(data, c):
    c.expect(data.startswith(b'<?xml version="1.0"?>\r\n'), "stylesheet: declaration without encoding")
    c.expect(data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n"),
             "stylesheet: every line ends with CR LF")
    namespaces = [ns for _, ns in ET.iterparse(BytesIO(data), events=("start-ns",))]
    c.equal(namespaces, [("", "urn:eqxsheets"), ("xsi", "http://www.w3.org/2001/XMLSchema-instance")],
            "stylesheet namespaces")
    root = ET.fromstring(data)
    ns = "{urn:eqxsheets}"
    c.equal(root.tag, ns + "Stylesheets", "stylesheet root")
    c.equal(root.get("{http://www.w3.org/2001/XMLSchema-instance}schemaLocation"),
            "urn:eqxsheets ssheet.xsd", "stylesheet schema location")
    sheets = list(root)
    c.equal(len(sheets), 4, "stylesheet views")
    for sheet, (attributes, entries) in zip(sheets, SHEETS):
        view = attributes["Id"]
        c.equal(sheet.tag, ns + "Stylesheet", f"{view} element")
        c.equal(list(sheet.attrib.items()), list(attributes.items()), f"{view} attributes in order")
        found = []
        for entry in sheet:
            c.equal([child.tag for child in entry], [ns + "Key", ns + "Value"], f"{view} entry children")
            found.append((entry.findtext(ns + "Key"), entry.findtext(ns + "Value")))
        c.equal(found, entries, f"{view} entries")


# ---- host package --------------------------------------------------------------------------

class Reader:
    """Reads a stream's little-endian integers and NUL-closed counted strings in order."""

    def __init__(self, data, c, what):
        self.data, self.at, self.c, self.what = data, 0, c, what

    def take(self, n):
        piece = self.data[self.at:self.at + n]
        self.at += n
        return piece

    def integer(self):
        return struct.unpack("<i", self.take(4))[0] if self.at + 4 <= len(self.data) else None

    def counted(self, text, count):
        n = self.integer()
        self.c.equal(n, count, f"{self.what}: count of {text!r}")
        self.c.equal(self.take(n or 0), text.encode("ascii") + b"\0", f"{self.what}: counted string")

    def expect_integer(self, value, what):
        self.c.equal(self.integer(), value, f"{self.what}: {what}")

    def end(self):
        self.c.equal(self.at, len(self.data), f"{self.what}: nothing after the last field")


def check_root_contents(data, c):
    c.equal(len(data), 54, "root CONTENTS size")  # 4 + 11 + 4 + 4 + 11 + 4 + 4 + 8 + 4
    r = Reader(data, c, "root CONTENTS")
    r.counted("EQX Models", 11)
    r.expect_integer(1, "groups in the library")
    r.counted("EQX Models", 11)
    r.expect_integer(1, "models in the group")
    r.counted("VessMOD", 8)
    r.expect_integer(0, "entries under the model")
    r.end()


def check_icon(r, name, count, lines, size):
    r.counted(name, count)
    r.expect_integer(0, f"{name} first zero")
    r.expect_integer(0, f"{name} second zero")
    r.c.equal(r.take(4), b"char", f"{name} marker")
    script = "".join(line + "\n" for line in lines).encode("ascii")
    r.c.equal(len(script), size, f"{name} script size")
    r.expect_integer(size, f"{name} script length")
    r.c.equal(r.take(size), script, f"{name} script")


def check_model_contents(data, c):
    c.equal(len(data), 2075, "model CONTENTS size")  # 109 + 440 + 1518 + 8
    r = Reader(data, c, "model CONTENTS")
    r.counted("VessMOD", 8)
    r.counted("EQXMODEL", 9)
    r.expect_integer(1, "integer after the kind")
    r.counted("EQX Model VessMOD generated by EQX 38.0 on Fri Sep  4 06:27:06 2020", 68)
    r.expect_integer(2, "icon records")
    r.expect_integer(1, "integer before the icons")
    c.equal(r.at, 109, "fields before the icons")
    check_icon(r, "System", 7, SYSTEM_ICON, 413)
    c.equal(len(BLOCK_ICON), 61, "ICON1 script lines")
    check_icon(r, "ICON1", 6, BLOCK_ICON, 1492)
    r.expect_integer(0, "first closing zero")
    r.expect_integer(0, "second closing zero")
    r.end()


def check_package(data, c):
    c.equal(len(data), 8192, "package size")
    c.equal(data[:8], bytes.fromhex("D0CF11E0A1B11AE1"), "compound file signature")
    minor, major, order, sector_shift, mini_shift = struct.unpack_from("<HHHHH", data, 24)
    c.equal((major, sector_shift, mini_shift), (3, 9, 6), "version 3 with 512-byte sectors, 64-byte mini sectors")
    c.equal(struct.unpack_from("<I", data, 56)[0], 4096, "mini-stream cutoff")
    try:
        ole = olefile.OleFileIO(data, raise_defects=olefile.DEFECT_INCORRECT)
    except Exception as error:  # olefile raises its own and struct errors on malformed files
        c.expect(False, f"package does not read back: {error}")
        return
    c.equal(ole.parsing_issues, [], "package read-back issues")
    c.equal(ole.listdir(streams=True, storages=True),
            [["CONTENTS"], ["VessMOD"], ["VessMOD", "CONTENTS"], ["VessMOD", "PORTDEF"], ["VessMOD", "TEMPLATE"]],
            "package tree")
    c.equal(ole.get_type("VessMOD"), olefile.STGTY_STORAGE, "VessMOD is a storage")
    for path, size in (("CONTENTS", 54), ("VessMOD/CONTENTS", 2075), ("VessMOD/PORTDEF", 939),
                       ("VessMOD/TEMPLATE", 141)):
        c.equal(ole.get_type(path), olefile.STGTY_STREAM, f"{path} is a stream")
        c.equal(ole.get_size(path), size, f"{path} size")
    c.equal(ole.root.clsid, "6CF01AE9-6646-4A88-8788-137353E38F9D", "root class identifier")
    c.equal(ole.root.getmtime(), GENERATED_UTC, "root modification time")
    c.equal(ole.getctime("VessMOD"), GENERATED_UTC, "model storage creation time")
    c.equal(ole.getmtime("VessMOD"), GENERATED_UTC, "model storage modification time")
    check_root_contents(ole.openstream("CONTENTS").read(), c)
    check_model_contents(ole.openstream("VessMOD/CONTENTS").read(), c)
    c.equal(ole.openstream("VessMOD/PORTDEF").read(), PORTDEF, "PORTDEF bytes")
    c.equal(ole.openstream("VessMOD/TEMPLATE").read(), TEMPLATE, "TEMPLATE bytes")
    ole.close()


def report(c, what):
    for failure in c.failures:
        print(f"FAIL {what}: {failure}")
    print(f"{what}: {c.passed} checks passed, {len(c.failures)} failed")
    return 0 if not c.failures else 1


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]

    def read(name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()

    c = Checks()
    check_manifest(read("manifest.xml"), c)
    check_stylesheet(read("stylesheet.xml"), c)
    check_package(read("vessmod.hpk"), c)
    sys.exit(report(c, "resource payloads"))


if __name__ == "__main__":
    main()
