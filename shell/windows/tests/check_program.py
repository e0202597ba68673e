#!/usr/bin/python3
"""Checks the program file: GUI subsystem, 64-bit, the icon group 32512 with
exactly the given sizes as 32-bit PNG images, the version block, the
manifest's dependencies and DPI awareness, and imports from system DLLs only.

usage: check_program.py PROGRAM.exe SIZES(16,24,...) VERSION(0.1.3)"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

program, sizes, version = sys.argv[1], [int(s) for s in sys.argv[2].split(",")], sys.argv[3]
failures = []


def expect(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


pe = pefile.PE(program)
expect(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"], "64-bit (x86-64)")
expect(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"], "GUI subsystem, no console")

# Only DLLs every Windows has: nothing needs to ship beside the program.
system_dlls = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "ole32.dll", "shell32.dll",
               "shlwapi.dll", "msvcrt.dll"}
imports = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
print("imports: " + " ".join(imports))
expect(set(imports) <= system_dlls, "imports only system DLLs: " + ", ".join(sorted(set(imports) - system_dlls)))


def resources(kind):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == kind:
            for named in entry.directory.entries:
                for language in named.directory.entries:
                    data = language.data.struct
                    yield named.id, pe.get_memory_mapped_image()[data.OffsetToData:data.OffsetToData + data.Size]


icons = dict(resources(pefile.RESOURCE_TYPE["RT_ICON"]))
groups = dict(resources(pefile.RESOURCE_TYPE["RT_GROUP_ICON"]))
expect(list(groups) == [32512], "one icon group, 32512")
if 32512 in groups:
    group = groups[32512]
    _, _, count = struct.unpack_from("<HHH", group, 0)
    found = []
    for index in range(count):
        width, height, _, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + index * 14)
        image = icons.get(icon_id, b"")
        is_png = image[:8] == b"\x89PNG\r\n\x1a\n"
        png_width, png_height = struct.unpack(">II", image[16:24]) if is_png else (0, 0)
        depth, colour = (image[24], image[25]) if is_png else (0, 0)
        # 8 bits per channel, red, green, blue and alpha: 32-bit colour.
        expect(is_png and depth == 8 and colour == 6 and bits == 32,
               f"image {icon_id} is a 32-bit PNG ({png_width}x{png_height})")
        found.append(png_width)
        expect(png_width == png_height == (width or 256) == (height or 256), f"image {icon_id} is square, as listed")
    expect(sorted(found) == sorted(sizes), f"icon sizes {sorted(found)} are {sorted(sizes)}")

pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
strings = {}
for info in getattr(pe, "FileInfo", []):
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
fixed = pe.VS_FIXEDFILEINFO[0]
numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
file_version = version + ".0"
expect(".".join(map(str, numbers)) == file_version, f"file version {file_version} in numbers")
for key, value in {"FileVersion": file_version, "ProductVersion": file_version, "ProductName": "Ambrin Tesk",
                   "FileDescription": "Ambrin Tesk", "CompanyName": "Ambrin Tesk"}.items():
    expect(strings.get(key) == value, f'{key} "{strings.get(key)}" is "{value}"')

manifests = dict(resources(pefile.RESOURCE_TYPE["RT_MANIFEST"]))
expect(list(manifests) == [1], "one manifest, for the process")
if 1 in manifests:
    manifest = ElementTree.fromstring(manifests[1])
    v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
    dependencies = [(a.get("name"), a.get("version")) for a in manifest.iter(v1 + "assemblyIdentity")][1:]
    expect(dependencies == [("Microsoft.Windows.Common-Controls", "6.0.0.0")], "common controls version 6")
    awareness = [e.text for e in manifest.iter() if e.tag.endswith("}dpiAwareness")]
    expect(awareness and awareness[0].startswith("PerMonitorV2"), "per-monitor DPI awareness")

print(f"size: {pe.OPTIONAL_HEADER.SizeOfImage} bytes in memory")
sys.exit(1 if failures else 0)
