#!/bin/bash
# A whole visit played in the real window, through the probe's hook:
#   visit.sh PROBE
# From an empty data folder: choose a gardener, a town by search, pour water,
# touch her, open her numbers, sit in the chair and leave it, save her to a
# file. Close the program, start it again, find everything kept and the file
# saved, and bring the file back. No content-policy report and no
# connection off the machine over the whole visit.
set -uo pipefail

probe=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=session.sh
source "$here/session.sh"
# shellcheck source=save_dialog.sh
source "$here/save_dialog.sh"

for tool in strace python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -x $probe ]] || fail "the probe is not built: $probe"

session visit
# Downloads go to a folder of this run, named both ways the desktop names it.
mkdir -p "$work/downloads"
printf 'XDG_DOWNLOAD_DIR="%s"\n' "$work/downloads" >"$XDG_CONFIG_HOME/user-dirs.dirs"
export XDG_DOWNLOAD_DIR=$work/downloads

# One start of the program, traced for connections, playing SCRIPT (the
# helpers first) with the policy reports kept from the first document on.
play() { # name script-file [more probe arguments]
  local name=$1 script=$2
  shift 2
  prefix="strace -f -qq -e trace=connect,sendto,sendmsg -o $work/$name.trace" probe_timeout=120000 \
    probe_run "$name" "$script" --init-script "$here/watch.js" "$@"
}

cat "$here/drive.js" "$here/visit-first.js" >"$work/first.js"
# Saving her opens the save dialog near the end of the first start: Enter
# keeps the download folder and the page's name. The window stays a while
# after the script, for the dialog and the download.
accept_save() {
  local dialog
  dialog=$(save_dialog 120)
  [[ -n $dialog ]] && press_in "$dialog" Return
}
accept_save &
accepting=$!
first=$(play first "$work/first.js" --hold 8000) || exit 1
wait "$accepting"
expect_json "first start" "$first" expected/visit-first.json
note "her words after the pour: $(json "$first" 'r["poured"]')"
note "her answer to a touch: $(json "$first" 'r["touched"]')"

saved=$(find "$work/downloads" -maxdepth 1 -name 'rose-*.json' | head -n 1)
[[ -n $saved ]] || fail "no rose file in the downloads folder: $(find "$work" -name 'rose-*' | tr '\n' ' ')"
expect "saved file" "$(python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); print(d["format"], [e["act"] for e in d["events"]])' "$saved")" \
  "ambrin-rose ['water']"

python3 -c 'import json, sys; print("const savedName = %s;\nconst savedText = %s;" % (json.dumps(sys.argv[1]), json.dumps(open(sys.argv[2]).read())))' \
  "$(basename "$saved")" "$saved" >"$work/again.js"
cat "$here/drive.js" "$here/visit-again.js" >>"$work/again.js"
again=$(play again "$work/again.js") || exit 1
expect_json "second start" "$again" expected/visit-again.json

# The check must see a connection when there is one.
strace -f -qq -e trace=connect,sendto,sendmsg -o "$work/control.trace" \
  timeout 2 bash -c 'exec 3<>/dev/tcp/192.0.2.1/80' 2>/dev/null
[[ -n $(outside "$work/control.trace") ]] || fail "the trace check misses a plain connection"
for name in first again; do
  processes=$(cut -d' ' -f1 "$work/$name.trace" | sort -u | wc -l)
  ((processes >= 3)) || fail "$name: the trace followed only $processes processes"
  found=$(outside "$work/$name.trace")
  [[ -z $found ]] || fail "$name: connections off the machine: $found"
  note "$name start: no connection off the machine in $(wc -l <"$work/$name.trace") traced calls of $processes processes"
done
echo "visit: passed"
