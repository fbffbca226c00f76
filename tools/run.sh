#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts graniva on its default project from the repository root.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh run
[ -f build/default/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target graniva graniva-cli
exec build/default/ui/graniva "$@"
