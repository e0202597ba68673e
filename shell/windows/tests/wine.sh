#!/bin/bash
# Runs a Windows program under Wine in the suite's prefix (WINEPREFIX, made
# once by suite.sh), quietly, with Wine's own Mono and Gecko never installed.
set -euo pipefail
: "${WINEPREFIX:?run the Windows tests through shell/windows/tests/suite.sh (it sets WINEPREFIX)}"
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
