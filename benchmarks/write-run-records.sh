#!/usr/bin/env bash
# Writes to standard output one run record a run of the logs, as the plug-in
# writes Kalvor.runs.jsonl: the run's first and last timestamps, the texts
# of a record of one machine. Summaries end with their third rule.
# Usage: benchmarks/write-run-records.sh LOG...
set -euo pipefail
LC_ALL=C awk '
  function iso(line, f) {
    split(line, f, /[^0-9]+/)
    return sprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", f[4], f[3], f[2], f[5], f[6], f[7], f[8])
  }
  /[0-9]+\/[0-9]+\/[0-9]+ .*[0-9]+:[0-9]+:[0-9]+:[0-9]+/ { end = iso($0); if (start == "") start = end }
  /^========================/ && ++rules % 3 == 0 {
    printf "{\"kalvor\":\"1.0.0\",\"start\":{\"iso\":\"%s\"},\"end\":{\"iso\":\"%s\"},", start, end
    printf "\"model\":{\"name\":\"/work/sample/gearbox-assembly.stp\",\"size\":48213771},"
    printf "\"counts\":{\"RotateEdge\":3,\"Render\":4,\"RotateSolid\":3,\"from\":\"Kalvor.ini\"},"
    printf "\"log\":{\"opened\":true,\"given\":1200,\"accepted\":1200},"
    printf "\"system\":{\"name\":\"Debian GNU/Linux 12 (bookworm)\",\"version\":\"Linux 6.18.44 x86_64\"},"
    printf "\"processor\":{\"name\":\"AMD EPYC 9454P 48-Core Processor\",\"logical\":15},"
    printf "\"host\":{\"path\":\"/work/occthost/kalvor-occt-host\",\"version\":\"7.7.2\"},"
    printf "\"opengl\":{\"renderer\":\"llvmpipe (LLVM 15.0.6, 256 bits)\",\"vendor\":\"Mesa\",\"version\":\"4.5 (Core Profile) Mesa 22.3.6\"}}\n"
    start = ""
  }' "$@"
