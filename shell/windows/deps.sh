#!/bin/bash
# Fetches what the Windows program is built from, into OUT (build/windows/deps):
#   brotli/   Brotli's sources from Debian's own source package, the version
#             the Linux program links, fetched with apt's `source` verb through
#             a private source list and state folder (the machine's apt setup
#             is left as it is)
#   webview2/ the WebView2 SDK's WebView2.h, its licence beside it, and the
#             runtime version the SDK targets, restored by the .NET SDK's
#             package client from the pinned package in sdk/webview2.csproj
# Each part is fetched once; delete its folder to fetch it again.
set -euo pipefail

out=$(realpath -m "${1:?usage: deps.sh OUT}")
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"

fetch_brotli() {
  [ -e "$out/brotli/.fetched" ] && return
  local version apt="$out/apt"
  version=$(dpkg-query -W -f='${source:Version}' libbrotli-dev)
  rm -rf "$apt" "$out/brotli"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/source"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
    >"$apt/sources.list"
  local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State=$apt" -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
    -o Dir::State::status=/var/lib/dpkg/status -o APT::Sandbox::User=root -qq)
  echo "windows: fetching Debian's brotli $version source package"
  apt-get "${options[@]}" update
  (cd "$apt/source" && apt-get "${options[@]}" source --download-only "brotli=$version")
  dpkg-source --no-check -x "$apt/source/brotli_${version#*:}.dsc" "$out/brotli" >/dev/null
  touch "$out/brotli/.fetched"
}

fetch_webview2() {
  [ -e "$out/webview2/.fetched" ] && return
  command -v dotnet >/dev/null || { echo "windows: dotnet (the .NET SDK) is needed to fetch the WebView2 SDK" >&2; exit 1; }
  local project="$here/sdk/webview2.csproj" work="$out/webview2-restore"
  local version
  version=$(sed -n 's/.*Include="Microsoft.Web.WebView2" Version="\[\([^]]*\)\]".*/\1/p' "$project")
  rm -rf "$out/webview2" "$work"
  echo "windows: fetching the WebView2 SDK $version"
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1 \
    dotnet restore "$project" --packages "$work/packages" -p:BaseIntermediateOutputPath="$work/obj/" >/dev/null
  local package="$work/packages/microsoft.web.webview2/$version"
  mkdir -p "$out/webview2/include"
  cp "$package/build/native/include/WebView2.h" "$out/webview2/include/"
  cp "$package/LICENSE.txt" "$out/webview2/LICENSE.txt"
  # The newest runtime version the SDK was made against: the oldest it accepts.
  sed -n 's/^#define CORE_WEBVIEW_TARGET_PRODUCT_VERSION L"\([0-9.]*\)"/\1/p' \
    "$package/build/native/include/WebView2EnvironmentOptions.h" >"$out/webview2/runtime-minimum.txt"
  [ -s "$out/webview2/runtime-minimum.txt" ] || { echo "windows: the SDK names no runtime version" >&2; exit 1; }
  echo "$version" >"$out/webview2/sdk-version.txt"
  rm -rf "$work"
  touch "$out/webview2/.fetched"
}

fetch_brotli
fetch_webview2
