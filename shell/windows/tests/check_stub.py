#!/usr/bin/python3
"""Checks what the stub runtime wrote down during one start of the program.

usage: check_stub.py LOG_DIR PAGE_DIR RUNTIME_MINIMUM"""
import os
import re
import sys

log, page, minimum = sys.argv[1:]
calls = open(os.path.join(log, "calls.txt"), encoding="utf-8").read().splitlines()
failures = []

ARGUMENTS = (
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection,DnsOverHttpsUpgrade,DohProviderGoogle,"
    "DohProviderGoogleDns,DohProviderCloudflare,msExperimentationAndConfigurationService,OptimizationHints,"
    "AutofillServerCommunication,MediaRouter,Translate --disable-background-networking --disable-component-update "
    "--disable-domain-reliability --disable-sync --no-pings --disable-client-side-phishing-detection "
    "--dns-prefetch-disable"
)
POLICY = (
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; font-src 'self'; "
    "connect-src 'self'; manifest-src 'self'; worker-src 'self'; object-src 'none'; base-uri 'self'; "
    "form-action 'none'"
)
ROOT = "https://garden.ambrin.invalid"


def expect(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def has(line):
    expect(line in calls, line)


def index(line):
    return calls.index(line) if line in calls else -1


has("entry check-running 1 kind 0")
folders = [c for c in calls if c.startswith("data-folder ")]
expect(len(folders) == 1 and re.fullmatch(r"data-folder C:\\users\\[^\\]+\\AppData\\Local\\net\.ambrintesk\.AmbrinTesk",
                                           folders[0]), "the data folder is the per-user one: " + str(folders))
has("browser-arguments " + ARGUMENTS)
expect(len(ARGUMENTS) == 430, "the browser arguments are 430 characters")
has("target-version " + minimum)
has("browser-extensions off")
has('environment create-controller in "Ambrin Tesk"')
for name in ("zoom-control", "dev-tools", "host-objects", "web-messages"):
    has(f"setting {name} off")
has(f"filter {ROOT}/* context all")
for name in ("resource-requested", "navigation-starting", "frame-navigation-starting", "new-window-requested",
             "download-starting"):
    has(f"handler {name}")
has("controller bounds 480x800")
has("controller visible yes")
has(f"navigate {ROOT}/index.html")
# Everything is in place before the first navigation.
expect(0 <= index(f"handler resource-requested") < index(f"navigate {ROOT}/index.html"), "handlers before the load")
has(f"navigation {ROOT}/index.html allowed")

TYPES = {".html": "text/html", ".css": "text/css", ".js": "text/javascript", ".svg": "image/svg+xml"}
answers = [c for c in calls if c.startswith("request ")]


def answered(method, path):
    prefix = f"request {method} {ROOT}{path} -> "
    found = [a[len(prefix):] for a in answers if a.startswith(prefix)]
    return found[0] if found else None


def body(answer):
    name = answer.rsplit(" body ", 1)[1].split(" ")[0]
    return open(os.path.join(log, name), "rb").read()


paths = ["/", "/index.html", "/icon.svg"] + sorted(
    "/" + os.path.relpath(os.path.join(d, f), page).replace(os.sep, "/")
    for d, _, files in os.walk(os.path.join(page, "assets")) for f in files) + ["/no/such/page"]
expect(any(p.endswith(".css") for p in paths) and sum(p.endswith(".js") for p in paths) >= 2,
       "the page has a style sheet, the program and the catalogue")
for path in paths:
    answer = answered("GET", path)
    if answer is None:
        expect(False, f"{path} answered")
        continue
    served = "/index.html" if path in ("/", "/no/such/page") else path
    kind = TYPES[os.path.splitext(served)[1]]
    headers = f"Content-Type: {kind} | X-Content-Type-Options: nosniff"
    if kind == "text/html":
        headers += f" | Content-Security-Policy: {POLICY}"
    expect(answer.startswith(f"200 OK | {headers} | body "), f"{path}: 200, {kind}, nosniff" +
           (", the content policy" if kind == "text/html" else ", no content policy") + f" ({answer[:90]}...)")
    expect(body(answer) == open(page + served, "rb").read(), f"{path}: the exact bytes of {served}")

post = answered("POST", "/index.html")
expect(post is not None and post.startswith("405 "), "a POST is refused with 405")
outside = [a for a in answers if a.startswith("request GET https://example.com/")]
expect(len(outside) == 1 and " -> 404 " in outside[0], "a request for another origin gets nothing: " + str(outside))
has("navigation https://example.com/ refused")
has("navigation file:///C:/windows/win.ini refused")
has(f"navigation {ROOT}/index.html#garden allowed")
has("new-window handled")
saves = [c for c in calls if c.startswith("download ")]
expect(len(saves) == 2 and saves[0].startswith(f"download blob:{ROOT}/6f1c2b8e-0d4e-4bb3-9b0d-3f1f6b0b8a11 -> ")
       and saves[0].endswith("\\downloads\\rose-2026-12-14 (2).json"),
       "a save of the page takes the next free name, in the engine's download list: " + str(saves[:1]))
has("download https://example.com/rose.json -> cancelled")
expect(calls[-1] == "controller close", "the web view is closed when the window is")
sys.exit(1 if failures else 0)
