#!/usr/bin/env bash
# Writes the standard-case examples (ieee30, ieee57, ieee118, ieee300) as the import of
# the public IEEE common data format files in data/cases. Run from the repository root
# after building tarvex-engine in ./build; the examples tests check that the committed
# documents are exactly what the import writes.
set -euo pipefail
engine=${1:-build/cli/tarvex-engine}
for n in 30 57 118 300; do
    "$engine" import "data/cases/ieee${n}cdf.txt" --output "examples/ieee${n}.tvx"
done
