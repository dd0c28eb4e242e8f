#!/usr/bin/python3
"""Checks the cross-built Windows libraries: DIR/bin/eqxcore.dll and DIR/bin/vessmod.dll.

Usage: check_pe.py DIR

- the resource directory of vessmod.dll: its four resources, each in language 2057 (English,
  United Kingdom), with their sizes, and the payloads generated into DIR embedded unchanged;
- the manifest's bytes and its entries leading to existing resources; the stylesheet parsed;
  the host package read back with olefile (tree, sizes, class identifier, times, stream bytes);
- the version record's versions, its three string fields and its translation;
- the exports: undecorated, every exported type (the 25 models and 17 structures listed below,
  the vessel's being the unprefixed four) with all four entry points and no other symbol,
  functions in code and the data in data; _Compatibility reads 6, 0;
- the imports: only each other and Windows' own libraries (the C++ runtime is linked in), and
  every symbol vessmod.dll takes from eqxcore.dll exported there.

Needs Debian's python3-pefile and python3-olefile; exits non-zero on any failure.
"""

import os
import re
import struct
import sys

import pefile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import resource_checks  # noqa: E402

LANGUAGE_UK_ENGLISH = 2057
RT_VERSION = pefile.RESOURCE_TYPE["RT_VERSION"]
WINDOWS_LIBRARIES = {"kernel32.dll", "msvcrt.dll"}
ENTRY_POINT_FORMS = (
    ("Factory", re.compile(r"^([A-Z0-9_]*)Factory$"), "code"),
    ("PropertyInfo", re.compile(r"^([A-Z0-9_]*)PropertyInfo$"), "code"),
    ("_Compatibility", re.compile(r"^_Compatibility([A-Z0-9_]*)$"), "data"),
    ("_JacData", re.compile(r"^_JacData([A-Z0-9_]*)$"), "data"),
)


def load(c, path):
    if not c.expect(os.path.isfile(path), f"{path} was not built"):
        return None
    pe = pefile.PE(path)
    c.equal(pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"], f"{path}: machine")
    c.expect(pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_DLL"],
             f"{path} is a DLL")
    return pe


def resources(pe):
    """{(type, name): [(language, bytes)]}; string ids as text, numeric ones as numbers."""
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                key = (str(kind.name) if kind.name is not None else kind.id,
                       str(name.name) if name.name is not None else name.id)
                data = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                found.setdefault(key, []).append((language.id, data))
    return found


def check_resources(c, pe, payload_dir):
    found = resources(pe)
    expected = {("CONTENT", "XML"): "manifest.xml", ("STYLESHEET", "VESSMOD"): "stylesheet.xml",
                ("HPK", "VESSMOD"): "vessmod.hpk", (RT_VERSION, 1): None}
    c.equal(sorted(map(str, found)), sorted(map(str, expected)), "resource types and names")
    data = {}
    for key, payload in expected.items():
        languages = found.get(key, [])
        c.equal([language for language, _ in languages], [LANGUAGE_UK_ENGLISH], f"resource {key}: languages")
        if not languages:
            continue
        data[key] = languages[0][1]
        if payload:
            with open(os.path.join(payload_dir, payload), "rb") as f:
                c.equal(data[key], f.read(), f"resource {key}: the generated {payload} unchanged")
    if ("CONTENT", "XML") in data:
        c.equal(len(data[("CONTENT", "XML")]), 255, "manifest resource size")
        resource_checks.check_manifest(data[("CONTENT", "XML")], c)
        for section, name in resource_checks.manifest_entries(data[("CONTENT", "XML")]):
            c.expect((section, name) in found, f"manifest entry {section}/{name} names an existing resource")
    if ("STYLESHEET", "VESSMOD") in data:
        resource_checks.check_stylesheet(data[("STYLESHEET", "VESSMOD")], c)
    if ("HPK", "VESSMOD") in data:
        c.equal(len(data[("HPK", "VESSMOD")]), 8192, "host package resource size")
        resource_checks.check_package(data[("HPK", "VESSMOD")], c)
    if (RT_VERSION, 1) in data:
        record = data[(RT_VERSION, 1)]
        c.equal(struct.unpack_from("<H", record)[0], len(record), "version record size equals its own length")


def check_version(c, pe):
    fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
    if not c.expect(fixed is not None, "version record present"):
        return
    c.equal((fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16,
             fixed.FileVersionLS & 0xFFFF), (38, 0, 0, 380), "file version")
    c.equal((fixed.ProductVersionMS >> 16, fixed.ProductVersionMS & 0xFFFF, fixed.ProductVersionLS >> 16,
             fixed.ProductVersionLS & 0xFFFF), (38, 0, 0, 0), "product version")
    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables += [(table.LangID, table.entries) for table in info.StringTable]
        elif info.Key == b"VarFileInfo":
            translations += [var.entry for var in info.Var]
    c.equal([language.upper() for language, _ in tables], [b"080904B0"], "one string table, UK English, UTF-16")
    if tables:
        c.equal(tables[0][1], {b"FileDescription": b"Vessmod", b"InternalName": b"Vessmod",
                               b"ProductName": b"Vessmod"}, "version string fields")
    c.equal(translations, [{b"Translation": "0x0809 0x04b0"}], "version translation")


def section_of(pe, rva):
    for section in pe.sections:
        if section.VirtualAddress <= rva < section.VirtualAddress + max(section.Misc_VirtualSize, section.SizeOfRawData):
            return section
    return None


# The exported types, held here rather than read from the sources, so that an export lost
# from the sources shows. The vessel's entry points carry no type name ("" below).
EXPORTED_MODELS = (
    "",  # VESSMOD: Factory, PropertyInfo, _Compatibility, _JacData
    "PROPS_VAPOR", "PROPS_LIQUID", "PROPS_SOLID", "PROPS_LWE",
    "PROPS_FLASH2", "PROPS_FLASH3", "PROPS_EFLASH",
    "ARTRXNBASECFGMODEL", "ARTRXNCFGMODEL", "ARTRXNBASEMODEL", "ARTRXNMODEL",
    "ARTRXNDISTUNION", "ARTCLSDISTUNION",
    "MF2CONC", "CALCCONC", "CALCKEQ", "CALCDHRXN",
    "POWERLAWRXNRATE", "LHHWRXNRATE", "GLHHWCLSDIST", "GLHHWRXNRATE", "EQUILRXNRATE",
    "CUSTOMRXNRATE", "USERREACTION",
)
EXPORTED_STRUCTURES = (
    "CHEMISTRY",
    "ARTRXNCFG", "ARTRXNBASECFG", "ARTRXNATTRDEF", "RXNCLSDEFSTRUCT",
    "ARTRXNPARAMUNION", "ARTCLSPARAMUNION",
    "POWERLAWRXNPARAM", "GLHHWRXNPARAM", "LHHWRXNPARAM", "ADSPARAM", "GLHHWCLSPARAM",
    "EQUILRXNPARAM", "EQUILCLSPARAM", "CUSTOMRXNPARAM", "CUSTOMVARSTRUCT", "CSTOICHPARAM",
)


def check_exports(c, pe):
    symbols = pe.DIRECTORY_ENTRY_EXPORT.symbols if hasattr(pe, "DIRECTORY_ENTRY_EXPORT") else []
    by_type = {}
    for symbol in symbols:
        name = symbol.name.decode("ascii", "replace") if symbol.name else f"#{symbol.ordinal}"
        form = next(((label, m.group(1), kind) for label, pattern, kind in ENTRY_POINT_FORMS
                     for m in [pattern.match(name)] if m), None)
        if not c.expect(form is not None, f"export {name} is an undecorated entry point of a type"):
            continue
        label, type_name, kind = form
        by_type.setdefault(type_name, {})[label] = symbol.address
        section = section_of(pe, symbol.address)
        executable = bool(section and section.Characteristics & pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_EXECUTE"])
        c.equal(executable, kind == "code", f"export {name} lies in {'code' if kind == 'code' else 'data'}")
        if label == "_Compatibility":
            c.equal(struct.unpack("<ii", pe.get_data(symbol.address, 8)), (6, 0), f"{name} reads")
    required = EXPORTED_MODELS + EXPORTED_STRUCTURES
    c.equal((len(EXPORTED_MODELS), len(EXPORTED_STRUCTURES), len(set(required))), (25, 17, 42),
            "the list of exported types: 25 models and 17 structures, each once")
    c.equal(sorted(by_type), sorted(required), "exported types")
    for type_name, forms in by_type.items():
        c.equal(sorted(forms), sorted(label for label, _, _ in ENTRY_POINT_FORMS),
                f"entry points of {type_name or 'the unprefixed set'}")


def imports(pe):
    return {entry.dll.decode().lower(): [i.name.decode() for i in entry.imports if i.name]
            for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}


def check_imports(c, eqxcore, vessmod):
    core_imports = imports(eqxcore)
    model_imports = imports(vessmod)
    c.equal(sorted(set(core_imports) - WINDOWS_LIBRARIES), [], "eqxcore.dll imports beyond Windows")
    c.equal(sorted(set(model_imports) - WINDOWS_LIBRARIES), ["eqxcore.dll"], "vessmod.dll imports beyond Windows")
    core_exports = {s.name.decode() for s in eqxcore.DIRECTORY_ENTRY_EXPORT.symbols if s.name} \
        if hasattr(eqxcore, "DIRECTORY_ENTRY_EXPORT") else set()
    missing = [name for name in model_imports.get("eqxcore.dll", []) if name not in core_exports]
    c.equal(missing, [], "symbols vessmod.dll takes from eqxcore.dll that it does not export")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build_dir = sys.argv[1]
    c = resource_checks.Checks()
    eqxcore = load(c, os.path.join(build_dir, "bin", "eqxcore.dll"))
    vessmod = load(c, os.path.join(build_dir, "bin", "vessmod.dll"))
    if vessmod:
        check_resources(c, vessmod, os.path.join(build_dir, "generated", "resources"))
        check_version(c, vessmod)
        check_exports(c, vessmod)
    if eqxcore and vessmod:
        check_imports(c, eqxcore, vessmod)
    sys.exit(resource_checks.report(c, "windows libraries"))


if __name__ == "__main__":
    main()
