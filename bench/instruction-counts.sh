#!/bin/sh
# instruction-counts.sh BUILD_DIR
# Instruction counts under callgrind (Debian valgrind), which do not move
# with the machine's load, printed as two markdown tables:
#  1. a whole batch run of kade on a fresh copy of machines/sample-tcpip,
#     split by part (inclusive counts of the functions that do each part);
#  2. the configuration file reader against inih on the full-table file
#     (kade_counts: one warm call each).
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v valgrind > /dev/null; then
  echo "valgrind is missing: no instruction counts" >&2
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -R "$source/machines/sample-tcpip" "$work/machine"
"$source/resources/install-resources.sh" "$work/machine/C/KADE" "$build"
valgrind --tool=callgrind --callgrind-out-file="$work/batch.out" \
  "$build/bin/kade" configure "$work/machine" --mode batch > /dev/null 2> "$work/valgrind.log"
callgrind_annotate --inclusive=yes --threshold=100 "$work/batch.out" > "$work/batch.txt" 2> /dev/null

# The inclusive count of the first line that names one of the functions
# (as file:function, not an inlined piece from a header), summed over them.
awk '
  function count(line) { gsub(",", "", line); split(line, f, " "); return f[1] + 0 }
  function part(name, functions,    n, list, i, total, line) {
    n = split(functions, list, " ")
    total = 0
    for (i = 1; i <= n; i++) if (list[i] in seen) total += seen[list[i]]
    parts[++count_parts] = name; value[name] = total; used += total
  }
  /PROGRAM TOTALS/ { total = count($0); next }
  {
    if (match($0, /^ *[0-9,]+ /) == 0) next
    if ($0 ~ /\?\?\?:/ || $0 ~ /\/usr\/include\//) next
    line = $0
    n = split("_dl_start dlopen@@GLIBC_2.34 exit kernel::MountMachine DosLoadModule WinLoadString WinDlgBox WinCreateHelpInstance WinLoadHelpTable WinAssociateHelpInstance WinDestroyHelpInstance ReadConfigFile SaveConfiguration host::History::Recorder", names, " ")
    for (i = 1; i <= n; i++) {
      if (names[i] in seen) continue
      if (index(line, ":" names[i] "(") || index(line, ":" names[i] " ") || index(line, ":" names[i] "'"'"'")) seen[names[i]] = count(line)
    }
  }
  END {
    part("start and loading (loader, libraries, the module, exit)", "_dl_start dlopen@@GLIBC_2.34 exit")
    part("machine description (machine.toml, mount)", "kernel::MountMachine")
    part("resource module (load, strings, templates)", "DosLoadModule WinLoadString WinDlgBox")
    part("help library (instance, table)", "WinCreateHelpInstance WinLoadHelpTable WinAssociateHelpInstance WinDestroyHelpInstance")
    part("reading QELCONFG.INI", "ReadConfigFile")
    part("saving (every file the run writes)", "SaveConfiguration")
    printf "| part of a batch run (sample-tcpip) | instructions | share |\n|---|---:|---:|\n"
    for (i = 1; i <= count_parts; i++) printf "| %s | %d | %.1f %% |\n", parts[i], value[parts[i]], 100 * value[parts[i]] / total
    printf "| everything else (drive table, product search, start-up checks, kade itself) | %d | %.1f %% |\n", total - used, 100 * (total - used) / total
    printf "| **whole run** | **%d** | 100 %% |\n", total
    if ("host::History::Recorder" in seen)
      printf "| of which the history entries of the commits (libgit2), inside saving and the end of the call | %d | %.1f %% |\n", seen["host::History::Recorder"], 100 * seen["host::History::Recorder"] / total
  }' "$work/batch.txt"

echo
( cd "$work" && valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/counts.%p" \
    "$build/bin/kade_counts" > /dev/null 2>> "$work/valgrind.log" )
for dump in "$work"/counts.*; do
  name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
  [ -n "$name" ] && echo "$name $(sed -n 's/^totals: //p' "$dump")"
done > "$work/counts.txt"
awk '
  { n[$1] = $2 }
  END {
    printf "| reader on the full-table file (3,071 bytes) | instructions | inih | ratio | target | result |\n"
    printf "|---|---:|---:|---:|---|---|\n"
    r = n["reader-text"] / n["inih-string"]
    printf "| `ParseConfigText` against `ini_parse_string` | %d | %d | %.2f | <= 0.80 | %s |\n", n["reader-text"], n["inih-string"], r, r <= 0.8 ? "met" : "MISSED"
    r = n["reader-file"] / n["inih-parse-file"]
    printf "| `ReadConfigFile` (kernel services) against `ini_parse_file` | %d | %d | %.2f | <= 1.00 | %s |\n", n["reader-file"], n["inih-parse-file"], r, r <= 1 ? "met" : "MISSED"
    printf "| `ini_parse` (fopen, ini_parse_file, fclose), for comparison | %d | - | - | - | |\n", n["inih-parse-path"]
  }' "$work/counts.txt"

# kade show and an apply with nothing to do, against a batch run that
# changes nothing, on the same machine (sample-tcpip after one batch save).
echo
"$build/bin/kade" configure "$work/machine" --mode batch > /dev/null
"$build/bin/kade" show "$work/machine" > "$work/held.toml"
counted() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cmd.out" "$build/bin/kade" "$@" > /dev/null 2> "$work/cmd.log"
  sed -n 's/^totals: //p' "$work/cmd.out"
}
batch=$(counted configure "$work/machine" --mode batch)
before=$(cd "$work/machine" && find . -type f -newer "$work/held.toml" | wc -l)
show=$(counted show "$work/machine")
apply=$(counted apply "$work/machine" "$work/held.toml")
after=$(cd "$work/machine" && find . -type f -newer "$work/held.toml" | wc -l)
printf "| settings (sample-tcpip, after a save) | instructions | batch run that changes nothing | ratio | target | result |\n"
printf "|---|---:|---:|---:|---|---|\n"
awk -v s="$show" -v a="$apply" -v b="$batch" -v w="$((after - before))" 'BEGIN {
  printf "| `kade show` | %d | %d | %.2f | <= 1.00 | %s |\n", s, b, s / b, s <= b ? "met" : "MISSED"
  printf "| `kade apply` of what the machine holds (files written: %d) | %d | %d | %.2f | writes nothing | %s |\n", w, a, b, a / b, w == 0 ? "met" : "MISSED"
}'
