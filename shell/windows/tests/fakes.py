#!/usr/bin/env python3
"""Writes, from the SDK's own WebView2.h, a base class for each named
interface that answers every method of it (and of the interfaces it extends)
with E_NOTIMPL. The stub runtime's fakes derive from these and override only
what they play, so no interface is ever declared by hand.

usage: fakes.py WebView2.h OUTPUT.hpp INTERFACE..."""
import re
import sys

header, output, *wanted = sys.argv[1:]
text = open(header, encoding="utf-8").read()

interfaces = {}
for match in re.finditer(
    r'MIDL_INTERFACE\("[0-9a-fA-F-]+"\)\s*(\w+)\s*:\s*public\s+(\w+)\s*\{\s*public:(.*?)\n\s*\};', text, re.S
):
    name, base, body = match.groups()
    body = re.sub(r"/\*.*?\*/", " ", body, flags=re.S)
    methods = [
        (method, " ".join(parameters.split()))
        for method, parameters in re.findall(r"virtual\s+HRESULT\s+STDMETHODCALLTYPE\s+(\w+)\s*\((.*?)\)\s*=\s*0\s*;", body, re.S)
    ]
    interfaces[name] = (base, methods)


def chain(name):
    while name in interfaces:
        yield name
        name = interfaces[name][0]


lines = ["// Made by fakes.py from the WebView2 SDK's header; do not edit.", "#pragma once", "", "#include <WebView2.h>", ""]
for name in wanted:
    if name not in interfaces:
        sys.exit(f"fakes.py: no interface {name} in {header}")
    lines.append(f"class Unanswered{name} : public {name} {{")
    lines.append(" public:")
    for each in chain(name):
        for method, parameters in interfaces[each][1]:
            lines.append(f"  HRESULT STDMETHODCALLTYPE {method}({parameters}) override {{ return E_NOTIMPL; }}")
    lines.append("};")
    lines.append("")
open(output, "w", encoding="utf-8").write("\n".join(lines))
