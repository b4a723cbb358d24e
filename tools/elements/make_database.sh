#!/usr/bin/env bash
# Rebuilds data/SATELLIT.DAT from the shipped two-line file, as a new user's
# first import would: tarvik-cli import tle into an empty folder (the list
# starts with the sun entry of the current year), then the result is copied.
# Usage: tools/elements/make_database.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cli=${1:-$root/build}/cli/tarvik-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" --dir "$work" import tle "$root/data/amateur.tle"
cp "$work/SATELLIT.DAT" "$root/data/SATELLIT.DAT"
"$cli" --dir "$root/data" list | wc -l | xargs echo "satellites in data/SATELLIT.DAT:"
