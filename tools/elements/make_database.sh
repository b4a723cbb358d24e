#!/usr/bin/env bash
# Rebuilds data/SATELLIT.DAT and its SGP4 companion data/SATELLIT.SGP from the
# shipped two-line file, as a new user's first import would: tarvik-cli import
# tle into an empty folder (the list starts with the sun entry of the current
# year), then both files are copied.
# Usage: tools/elements/make_database.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cli=${1:-$root/build}/cli/tarvik-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" --dir "$work" import tle "$root/data/amateur.tle"
cp "$work/SATELLIT.DAT" "$root/data/SATELLIT.DAT"
cp "$work/SATELLIT.SGP" "$root/data/SATELLIT.SGP"
"$cli" --dir "$root/data" list | wc -l | xargs echo "satellites in data/SATELLIT.DAT:"
