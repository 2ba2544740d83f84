#!/usr/bin/env bash
# Measures, in one run, tessel and LibreOffice's headless conversion on the same 100 typical forms
# (about 60 rows x 20 columns with two pictures each, written by bench_exchange):
#   .xlsx -> .pdf    and    .xlsx -> .xlsx (import and export)
# tessel runs as tessel-cli, one process per file, and in-process (bench_exchange); LibreOffice
# converts all files in one headless process. Prints the times and the speed-up.
#
# usage: bench/compare-libreoffice.sh [BUILD_DIR]      (default: build, the README's build folder)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"

office="$(command -v soffice || command -v libreoffice || true)"
if [[ -z "$office" ]]; then
    echo "LibreOffice is not installed (no soffice or libreoffice on PATH): nothing to compare against."
    echo "Install it (Debian: apt-get install libreoffice-calc) and run this script again."
    exit 0
fi

if [[ ! -f "$build/build.ninja" ]]; then
    echo "no build in $build; configure it first (cmake -S . -B $build -G Ninja)" >&2
    exit 1
fi
ninja -C "$build" bench_exchange tessel-cli >/dev/null
if ! grep -q 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
    echo "note: $build is not a Release build; timings will be slower than they should be" >&2
fi
bench="$build/bench/bench_exchange"
cli="$build/program/tessel-cli"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/forms" "$work/lo-pdf" "$work/lo-xlsx" "$work/ts-pdf" "$work/ts-xlsx"
"$bench" --write-forms "$work/forms"
count=$(ls "$work/forms"/*.xlsx | wc -l)

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }

# LibreOffice: one warm-up so that profile creation is not counted.
profile="file://$work/lo-profile"
"$office" -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/lo-warm" \
    "$work/forms/form-001.xlsx" >/dev/null 2>&1 || true

echo "date:        $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine:     $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "LibreOffice: $("$office" --version 2>/dev/null | head -1)"

t0=$(now)
"$office" -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/lo-pdf" \
    "$work"/forms/*.xlsx >/dev/null 2>&1
t1=$(now)
"$office" -env:UserInstallation="$profile" --headless --convert-to xlsx --outdir "$work/lo-xlsx" \
    "$work"/forms/*.xlsx >/dev/null 2>&1
t2=$(now)
lo_pdf=$(elapsed "$t0" "$t1")
lo_xlsx=$(elapsed "$t1" "$t2")

t0=$(now)
for f in "$work"/forms/*.xlsx; do
    "$cli" convert "$f" "$work/ts-pdf/$(basename "${f%.xlsx}").pdf" >/dev/null
done
t1=$(now)
for f in "$work"/forms/*.xlsx; do
    "$cli" convert "$f" "$work/ts-xlsx/$(basename "$f")" >/dev/null
done
t2=$(now)
ts_pdf=$(elapsed "$t0" "$t1")
ts_xlsx=$(elapsed "$t1" "$t2")

# tessel-cli once for all files, as LibreOffice runs.
t0=$(now)
"$cli" convert --to pdf --outdir "$work/tb-pdf" "$work"/forms/*.xlsx >/dev/null
t1=$(now)
"$cli" convert --to xlsx --outdir "$work/tb-xlsx" "$work"/forms/*.xlsx >/dev/null
t2=$(now)
tb_pdf=$(elapsed "$t0" "$t1")
tb_xlsx=$(elapsed "$t1" "$t2")

lo_pdf_files=$(ls "$work/lo-pdf" | wc -l)
lo_xlsx_files=$(ls "$work/lo-xlsx" | wc -l)
ts_pdf_files=$(ls "$work/ts-pdf" | wc -l)
ts_xlsx_files=$(ls "$work/ts-xlsx" | wc -l)
if [[ $ts_pdf_files -ne $count || $ts_xlsx_files -ne $count ]]; then
    echo "tessel-cli wrote $ts_pdf_files PDF and $ts_xlsx_files .xlsx files for $count forms" >&2
    exit 1
fi

printf '\n%d forms                     LibreOffice      tessel-cli       speed-up\n' "$count"
printf '.xlsx -> .pdf           %10.2f s    %10.2f s    %8.1fx   (%d PDF files from LibreOffice)\n' \
    "$lo_pdf" "$ts_pdf" "$(echo "$lo_pdf / $ts_pdf" | bc -l)" "$lo_pdf_files"
printf '.xlsx -> .xlsx          %10.2f s    %10.2f s    %8.1fx   (%d files from LibreOffice)\n' \
    "$lo_xlsx" "$ts_xlsx" "$(echo "$lo_xlsx / $ts_xlsx" | bc -l)" "$lo_xlsx_files"

printf '\n%d forms, one tessel-cli run for all files\n' "$count"
printf '.xlsx -> .pdf           %10.2f s    %10.2f s    %8.1fx\n' "$lo_pdf" "$tb_pdf" "$(echo "$lo_pdf / $tb_pdf" | bc -l)"
printf '.xlsx -> .xlsx          %10.2f s    %10.2f s    %8.1fx\n' "$lo_xlsx" "$tb_xlsx" "$(echo "$lo_xlsx / $tb_xlsx" | bc -l)"

# The same conversions inside one tessel process: import plus export, per 100 forms.
json="$work/bench.json"
"$bench" --benchmark_filter='PdfExport|XlsxExport|XlsxImport' --benchmark_format=json >"$json" 2>/dev/null
seconds() { python3 -c "import json,sys; b={x['name'].split('/')[0]: x['real_time'] for x in json.load(open('$json'))['benchmarks']}; print(sum(b[n] for n in sys.argv[1:]) / 1000)" "$@"; }
in_pdf=$(seconds BM_XlsxImport100Forms BM_PdfExport100Forms)
in_xlsx=$(seconds BM_XlsxImport100Forms BM_XlsxExport100Forms)
printf '\n%d forms, tessel in one process (bench_exchange)\n' "$count"
printf '.xlsx -> .pdf           %10.2f s    %10.2f s    %8.1fx\n' "$lo_pdf" "$in_pdf" "$(echo "$lo_pdf / $in_pdf" | bc -l)"
printf '.xlsx -> .xlsx          %10.2f s    %10.2f s    %8.1fx\n' "$lo_xlsx" "$in_xlsx" "$(echo "$lo_xlsx / $in_xlsx" | bc -l)"
