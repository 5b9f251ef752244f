#!/usr/bin/env bash
# Builds Ratebox and starts it with the arguments given.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" >/dev/null
exec "$top/build/ratebox" "$@"
