#!/usr/bin/env bash
# The log pane under a flood: 100,000 entries from 4 worker threads in a
# burst into a shown pane (offscreen), twice. Prints the time until all are
# shown, the longest stall of the event loop and the resident memory.
#
#   bench/logpane-bench.sh [entries per burst, default 100000]
set -euo pipefail
cd "$(dirname "$0")/.."

. bench/common.sh
bench_build bench_logpane

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "${BUILD_DIR:-build}/bin/bench_logpane" "${1:-100000}"
