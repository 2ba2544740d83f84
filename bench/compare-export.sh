#!/usr/bin/env bash
# tessel-cli export of 100 tables of the bundled civil template, to PDF and to .xlsx, on one and
# on two worker threads, beside LibreOffice's headless conversion of the same 100 tables (the
# .xlsx files tessel wrote) to PDF and to .xlsx in one process; and the time of one tessel-cli run
# from start to a written one-page PDF. Prints the times and the ratios (ours / LibreOffice's).
#
# usage: bench/compare-export.sh [BUILD_DIR]      (default: build)
#        RUNS=N (best of N, default 3), NO_OFFICE=1 (tessel only)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
runs="${RUNS:-3}"

office="$(command -v soffice || command -v libreoffice || true)"
if [[ ! -f "$build/build.ninja" ]]; then
    echo "no build in $build; configure it first (cmake -S . -B $build -G Ninja)" >&2
    exit 1
fi
ninja -C "$build" tessel-cli tessel_content >/dev/null
cli="$build/program/tessel-cli"
template="$build/program/模板/土建/建筑工程质量验收资料.zlpk"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
project="$work/工程.zlpk"
"$cli" new --template "$template" --out "$project" >/dev/null

# 100 tables from the lot templates in turn (templates whose directory is a 检验批).
mapfile -t templates < <("$cli" tree "$project" --json | python3 -c '
import json, sys
def walk(nodes, parent):
    for n in nodes:
        if n["type"] == "模板" and "检验批" in parent:
            print(n["id"])
        walk(n["children"], n["name"])
walk(json.load(sys.stdin), "")')
if [[ ${#templates[@]} -eq 0 ]]; then
    echo "no lot templates in $template" >&2
    exit 1
fi
count=${#templates[@]}
((count > 100)) && count=100
for j in $(seq 0 $((count - 1))); do
    names=()
    for i in $(seq "$j" "$count" 99); do names+=("$((i + 1))层"); done
    "$cli" node create-tables "$project" "${templates[$j]}" "${names[@]}" >/dev/null
done

now() { date +%s.%N; }
# Best of $runs wall times of a command, in seconds.
best() {
    local best_time=""
    for _ in $(seq "$runs"); do
        rm -rf "$work/out"
        local t0 t1
        t0=$(now)
        "$@" >/dev/null
        t1=$(now)
        local t
        t=$(echo "$t1 - $t0" | bc)
        if [[ -z "$best_time" ]] || (($(echo "$t < $best_time" | bc))); then best_time=$t; fi
    done
    echo "$best_time"
}

echo "date:        $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine:     $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "build:       $(grep -m1 'CMAKE_BUILD_TYPE:STRING' "$build/CMakeCache.txt" | cut -d= -f2)"

pdf1=$(best "$cli" export "$project" --to pdf --outdir "$work/out" --jobs 1)
pdf2=$(best "$cli" export "$project" --to pdf --outdir "$work/out" --jobs 2)
xlsx1=$(best "$cli" export "$project" --to xlsx --outdir "$work/out" --jobs 1)
xlsx2=$(best "$cli" export "$project" --to xlsx --outdir "$work/out" --jobs 2)
"$cli" export "$project" --to xlsx --outdir "$work/tables" >/dev/null
tables=("$work"/tables/*/*.xlsx)
echo "tables:      ${#tables[@]} written by tessel-cli export"

# One table, one page: start-up to a written PDF, one process per run.
one="$work/one.cll"
"$cli" convert "${tables[0]}" "$one" >/dev/null
single_runs=20
t0=$(now)
for _ in $(seq "$single_runs"); do "$cli" convert "$one" "$work/one.pdf" >/dev/null; done
t1=$(now)
single=$(echo "($t1 - $t0) / $single_runs * 1000" | bc -l)
cpu=$( { /usr/bin/time -f '%U %S' "$cli" convert "$one" "$work/one.pdf" >/dev/null; } 2>&1 | awk '{print ($1 + $2) * 1000}')

printf '\n%d tables                 tessel-cli export   --jobs 2   (x of one job)\n' "${#tables[@]}"
printf 'to .pdf               %10.2f s   %8.2f s   %6.2fx\n' "$pdf1" "$pdf2" "$(echo "$pdf2 / $pdf1" | bc -l)"
printf 'to .xlsx              %10.2f s   %8.2f s   %6.2fx\n' "$xlsx1" "$xlsx2" "$(echo "$xlsx2 / $xlsx1" | bc -l)"
printf '\none-page PDF, one tessel-cli run: %.0f ms wall (mean of %d), %.0f ms CPU\n' "$single" "$single_runs" "$cpu"

if [[ -n "${NO_OFFICE:-}" ]]; then
    exit 0
fi
if [[ -z "$office" ]]; then
    echo "LibreOffice is not installed: nothing to compare against (Debian: apt-get install libreoffice-calc)."
    exit 0
fi
profile="file://$work/lo-profile"
"$office" -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/lo-warm" "${tables[0]}" \
    >/dev/null 2>&1 || true
t0=$(now)
"$office" -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/lo-pdf" "${tables[@]}" \
    >/dev/null 2>&1
t1=$(now)
"$office" -env:UserInstallation="$profile" --headless --convert-to xlsx --outdir "$work/lo-xlsx" "${tables[@]}" \
    >/dev/null 2>&1
t2=$(now)
# A LibreOffice without its spreadsheet component "converts" nothing in a few seconds; a ratio
# against that would be meaningless.
for dir in lo-pdf lo-xlsx; do
    written=$(find "$work/$dir" -type f 2>/dev/null | wc -l)
    if ((written != ${#tables[@]})); then
        echo "LibreOffice wrote $written of ${#tables[@]} files to $dir (Debian: apt-get install libreoffice-calc-nogui)" >&2
        exit 1
    fi
done
lo_pdf=$(echo "$t1 - $t0" | bc)
lo_xlsx=$(echo "$t2 - $t1" | bc)
echo "LibreOffice: $("$office" --version 2>/dev/null | head -1), $(ls "$work/lo-pdf" | wc -l) PDF and $(ls "$work/lo-xlsx" | wc -l) .xlsx files"
printf '\n%d tables        LibreOffice   tessel --jobs 1   ratio   tessel --jobs 2   ratio\n' "${#tables[@]}"
printf 'to .pdf        %9.2f s   %13.2f s   %5.2fx   %13.2f s   %5.2fx\n' "$lo_pdf" "$pdf1" \
    "$(echo "$pdf1 / $lo_pdf" | bc -l)" "$pdf2" "$(echo "$pdf2 / $lo_pdf" | bc -l)"
printf 'to .xlsx       %9.2f s   %13.2f s   %5.2fx   %13.2f s   %5.2fx\n' "$lo_xlsx" "$xlsx1" \
    "$(echo "$xlsx1 / $lo_xlsx" | bc -l)" "$xlsx2" "$(echo "$xlsx2 / $lo_xlsx" | bc -l)"
