#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bench: orvanta-cli (files listed, and the folder given with -r) beside
# ripgrep (the same two forms), GNU grep and a floor program (every file read whole on all processors and
# scanned once with memchr), on logbooks of every shape; the statistics
# beside awk counting sightings per model with one process per processor;
# replace beside sed -i. Every output goes to a file on tmpfs, the commands
# of a round take turns (their order reversed every other round), and each
# figure is the median of the rounds. Peak resident sizes by /usr/bin/time.
#
#   bench/run.sh            (or: make bench, make bench ROUNDS=5)
#
# Last, the statistics window from Run to its tables shown over 360 monthly
# files (bench/stats_window_bench.cpp).
#
# Settings from the environment: BUILD (build folder, default build), ROUNDS
# (3), SHAPES (all: bench small mb1 mb10 mb200 gb1), SEED (1997), OUT (a
# folder on tmpfs for the outputs, default /dev/shm/orvanta-bench).
# The corpora are made once and kept under BUILD/bench-corpus.
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${BUILD:-$ROOT/build}
ROUNDS=${ROUNDS:-3}
SEED=${SEED:-1997}
SHAPES=${SHAPES:-bench small mb1 mb10 mb200 gb1}
OUT=${OUT:-/dev/shm/orvanta-bench}
CORPUS=$BUILD/bench-corpus

TERM1=selkirk
NONE=zqxj
EVERY=/  # every report line has a date
QUERY4=(selkirk --and sd40-2 --or c40-8w --and --not "(pc)")
PAIRS_OV=(--pair "CR " "NS " --pair "SD40-2" "SD40-3")
PAIRS_SED=(-e 's/CR /NS /' -e 's/SD40-2/SD40-3/')

say() { printf '%s\n' "$*"; }
failed=0
fail() { say "  FAILED: $*"; failed=1; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

for tool in rg /usr/bin/time awk xargs; do
    command -v "$tool" >/dev/null || { say "bench: $tool is missing (make bench installs ripgrep and time)"; exit 1; }
done
case $(stat -f -c %T "$(dirname "$OUT")" 2>/dev/null) in
    tmpfs|ramfs) ;;
    *) say "bench: OUT=$OUT is not on tmpfs; outputs must not go to a disk or a pipe"; exit 1 ;;
esac

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j6 --target orvanta-cli gen_reports floor >/dev/null
OV=$BUILD/orvanta-cli
GEN=$BUILD/bench/gen_reports
FLOOR=$BUILD/bench/floor
rm -rf "$OUT"
mkdir -p "$OUT" "$CORPUS"
trap 'rm -rf "$OUT"' EXIT

# ---- corpora, made again only when the generator or the seed changes
stamp="seed $SEED generator $(md5sum < "$GEN" | cut -c1-12)"
made() { [ "$(cat "$CORPUS/$1/.stamp" 2>/dev/null)" = "$stamp" ]; }
mark() { printf '%s' "$stamp" > "$CORPUS/$1/.stamp"; }
generate() {  # name files size
    made "$1" && return 0
    rm -rf "${CORPUS:?}/$1"
    "$GEN" --seed "$SEED" --files "$2" --size "$3" "$CORPUS/$1" >/dev/null
    mark "$1"
}
# Larger files are months of the 1 GB logbook joined: n files of k months.
joined() {  # name files months-per-file
    made "$1" && return 0
    rm -rf "${CORPUS:?}/$1"
    mkdir -p "$CORPUS/$1"
    find "$CORPUS/gb1" -name 'REC*.TXT' | LC_ALL=C sort | sed -n "1,$(($2 * $3))p" |
        split -l "$3" -d -a 4 - "$CORPUS/$1/.part"
    for part in "$CORPUS/$1"/.part*; do
        xargs cat < "$part" > "$CORPUS/$1/REC${part##*.part}.TXT"
        rm "$part"
    done
    mark "$1"
}
generate gb1 16667 61440
generate bench 3255 61440
generate small 20000 10240
joined mb1 200 17
joined mb10 20 170
joined mb200 1 3400

declare -A TITLE=([bench]="the bench corpus: 3,255 files of 60 KB" [small]="20,000 files of 10 KB"
    [mb1]="200 files of 1 MB" [mb10]="20 files of 10 MB" [mb200]="one file of 200 MB"
    [gb1]="1 GB of monthly files (16,667 of 60 KB)")

# ---- timing
# Nanoseconds of one run, its standard output into a file on tmpfs; the file
# of the run before is removed first.
timed() {
    local out=$1
    shift
    rm -f "$out"
    local start end rc=0
    start=$(date +%s%N)
    "$@" > "$out" || rc=$?
    end=$(date +%s%N)
    [ $rc -le 1 ] || { say "  '$*' exited with $rc" >&2; exit 1; }
    echo $((end - start))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v n="$1" 'BEGIN { printf "%8.1f", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%5.2f", a / b }'; }
within() { awk -v a="$1" -v b="$2" -v limit="$3" 'BEGIN { exit !(a / b <= limit) }'; }
lesser() { if [ "$1" -lt "$2" ]; then echo "$1"; else echo "$2"; fi; }
peak_kb() { /usr/bin/time -f %M -o "$OUT/rss.txt" "$@" > "$OUT/rss.out" 2>/dev/null || true; cat "$OUT/rss.txt"; }

# Runs the commands named (functions, each given its output file) ROUNDS
# times after one round that warms the page cache, reversing their order every
# other round; leaves the median of each in MEDIAN[name].
declare -A MEDIAN
rounds() {
    local -a names=("$@") order
    local -A times=()
    local round name
    for round in $(seq 0 "$ROUNDS"); do
        if [ $((round % 2)) -eq 0 ]; then order=("${names[@]}"); else order=(); for name in "${names[@]}"; do order=("$name" "${order[@]}"); done; fi
        for name in "${order[@]}"; do
            t=$(timed "$OUT/$name.out" "$name")
            [ "$round" -eq 0 ] || times[$name]+="$t "
        done
    done
    for name in "${names[@]}"; do
        # shellcheck disable=SC2086
        MEDIAN[$name]=$(median ${times[$name]})
    done
}

# The selected lines of orvanta-cli's results: each section's four header
# lines left out.
selected_lines() { LC_ALL=C awk '/^Search Query in File: / { skip = 4 } skip > 0 { skip--; next } { print }' "$1"; }

say "Orvanta bench, $(date -u '+%Y-%m-%d %H:%M UTC'): $(nproc) processors, $(rg --version | sed -n 1p), $(grep --version | sed -n 1p)"
say "median of $ROUNDS rounds taking turns; outputs into files on $(stat -f -c %T "$(dirname "$OUT")") ($OUT); times in ms"
say ""

# ---- search, every shape
summary=()
for shape in $SHAPES; do
    dir=$CORPUS/$shape
    cd "$dir"
    mapfile -t FILES < <(find . -name 'REC*.TXT' | LC_ALL=C sort)
    say "search: ${TITLE[$shape]}   (load average before: $(load))"
    printf '  %-12s %9s %9s %9s %9s %9s %9s %9s   %6s %6s %5s\n' term orvanta ov-folder rg-files rg-folder grep floor \
        ov-4terms ov/rg ov/floor 4t/rg
    for term in "$TERM1" "$NONE" "$EVERY"; do
        ov() { "$OV" search "$term" "${FILES[@]}"; }
        ovd() { "$OV" search "$term" -r .; }
        rgl() { rg -i -F --no-filename "$term" "${FILES[@]}"; }
        rgd() { rg -i -F --no-filename --no-ignore-parent "$term" .; }
        gr() { LC_ALL=C grep -i -F -h "$term" "${FILES[@]}"; }
        fl() { "$FLOOR" "${FILES[@]}"; }
        ov4() { "$OV" search "${QUERY4[@]}" "${FILES[@]}"; }
        if [ "$term" = "$TERM1" ]; then rounds ov ovd rgl rgd gr fl ov4; else rounds ov ovd rgl rgd gr fl; MEDIAN[ov4]=; fi
        cmp -s "$OUT/ov.out" "$OUT/ovd.out" || fail "$shape '$term': the folder form wrote other sections than the files listed"
        # Each tool's faster form against the other's; the floor reads a list.
        best_rg=$(lesser "${MEDIAN[rgl]}" "${MEDIAN[rgd]}")
        best_ov=$(lesser "${MEDIAN[ov]}" "${MEDIAN[ovd]}")
        four="" four_ratio=""
        if [ -n "${MEDIAN[ov4]}" ]; then four=$(ms "${MEDIAN[ov4]}") four_ratio=$(ratio "${MEDIAN[ov4]}" "$best_rg"); fi
        printf '  %-12s %9s %9s %9s %9s %9s %9s %9s   %6s %6s %5s\n' "'$term'" "$(ms "${MEDIAN[ov]}")" "$(ms "${MEDIAN[ovd]}")" \
            "$(ms "${MEDIAN[rgl]}")" "$(ms "${MEDIAN[rgd]}")" "$(ms "${MEDIAN[gr]}")" "$(ms "${MEDIAN[fl]}")" "$four" \
            "$(ratio "$best_ov" "$best_rg")" "$(ratio "${MEDIAN[ov]}" "${MEDIAN[fl]}")" "$four_ratio"
        summary+=("$shape '$term' ov/rg $(ratio "$best_ov" "$best_rg") ov/floor $(ratio "${MEDIAN[ov]}" "${MEDIAN[fl]}")${four_ratio:+ 4t/rg $four_ratio}")
        if [ "$term" = "$TERM1" ]; then
            selected_lines "$OUT/ov.out" > "$OUT/ov.lines"
            rg -i -F --no-filename --sort path "$term" "${FILES[@]}" > "$OUT/rg.lines" || true
            cmp -s "$OUT/ov.lines" "$OUT/rg.lines" || fail "$shape: orvanta-cli and ripgrep selected different lines"
            cmp -s "$OUT/ov.lines" "$OUT/gr.out" || fail "$shape: orvanta-cli and grep selected different lines"
        fi
    done
    ovk=$(peak_kb "$OV" search "$TERM1" "${FILES[@]}") ovdk=$(peak_kb "$OV" search "$TERM1" -r .)
    rgk=$(peak_kb rg -i -F --no-filename "$TERM1" "${FILES[@]}") rgdk=$(peak_kb rg -i -F --no-filename --no-ignore-parent "$TERM1" .)
    printf '  %-12s %9s %9s %9s %9s %9s %9s %9s   %6s\n' "peak KB" "$ovk" "$ovdk" "$rgk" "$rgdk" \
        "$(peak_kb env LC_ALL=C grep -i -F -h "$TERM1" "${FILES[@]}")" "$(peak_kb "$FLOOR" "${FILES[@]}")" \
        "$(peak_kb "$OV" search "${QUERY4[@]}" "${FILES[@]}")" "$(ratio "$(lesser "$ovk" "$ovdk")" "$(lesser "$rgk" "$rgdk")")"
    summary+=("$shape peak ov/rg $(ratio "$(lesser "$ovk" "$ovdk")" "$(lesser "$rgk" "$rgdk")") (one term)")
    ovk=$(peak_kb "$OV" search "$EVERY" "${FILES[@]}") ovdk=$(peak_kb "$OV" search "$EVERY" -r .)
    rgk=$(peak_kb rg -i -F --no-filename "$EVERY" "${FILES[@]}") rgdk=$(peak_kb rg -i -F --no-filename --no-ignore-parent "$EVERY" .)
    printf '  %-12s %9s %9s %9s %9s %29s   %6s\n' "peak KB '$EVERY'" "$ovk" "$ovdk" "$rgk" "$rgdk" "" \
        "$(ratio "$(lesser "$ovk" "$ovdk")" "$(lesser "$rgk" "$rgdk")")"
    summary+=("$shape peak ov/rg $(ratio "$(lesser "$ovk" "$ovdk")" "$(lesser "$rgk" "$rgdk")") (every line)")
    say "  (load average after: $(load))"
    say ""
    cd "$ROOT"
done

# ---- statistics against awk, one process per processor
# The model counts read aloud: a line counts when it has the shape of a
# locomotive line, as the statistics read it.
MODELS_AWK='{ sub(/\r$/, "") }
length($0) >= 97 && $0 ~ /^[0-9][0-9]\/[0-9][0-9]\/[0-9][0-9] / &&
substr($0, 20, 1) == " " && substr($0, 23, 1) == " " && substr($0, 37, 1) == " " &&
substr($0, 43, 1) == " " && substr($0, 56, 1) == " " && substr($0, 59, 1) == " " &&
substr($0, 57, 2) ~ /^([0-9][0-9]|  )$/ && substr($0, 60, 9) ~ /[^ ]/ &&
substr($0, 69, 1) == " " && substr($0, 77, 1) == " " && substr($0, 84, 1) == " " && substr($0, 96, 2) == "  " {
    m = substr($0, 70, 7); sub(/^ +/, "", m); sub(/ +$/, "", m); n[m]++
}
END { for (m in n) print m "," n[m] }'
SUM_AWK='BEGIN { FS = "," } { n[$1] += $2 } END { for (m in n) print m "," n[m] }'
procs=$(nproc)
for shape in bench mb200 gb1; do
    [[ " $SHAPES " == *" $shape "* ]] || continue
    cd "$CORPUS/$shape"
    mapfile -t FILES < <(find . -name 'REC*.TXT' | LC_ALL=C sort)
    per=$(( (${#FILES[@]} + procs - 1) / procs ))
    # Every table, each into its CSV file on tmpfs.
    ost() { rm -rf "$OUT/ost-tables"; "$OV" stats --csv --out-dir "$OUT/ost-tables" "${FILES[@]}"; }
    awks() { printf '%s\n' "${FILES[@]}" | xargs -d '\n' -P "$procs" -n "$per" env LC_ALL=C awk "$MODELS_AWK" | LC_ALL=C awk "$SUM_AWK"; }
    say "statistics, every table: ${TITLE[$shape]}   (load average before: $(load))"
    rounds ost awks
    awk -F, '/^Model,Sightings,Units/ { on = 1; next } on && /^\r?$/ { on = 0 } on { k = $1; if (k == "(blank)") k = ""; print k "," $2 }' \
        "$OUT/ost-tables/model.csv" | LC_ALL=C sort > "$OUT/ost.models"
    LC_ALL=C sort "$OUT/awks.out" > "$OUT/awks.models"
    cmp -s "$OUT/ost.models" "$OUT/awks.models" || fail "$shape: the sightings per model differ from the awk count"
    printf '  %-40s %9s ms  peak %8s KB\n' "orvanta-cli stats --csv --out-dir" "$(ms "${MEDIAN[ost]}")" "$(peak_kb "$OV" stats --csv --out-dir "$OUT/ost-tables" "${FILES[@]}")"
    printf '  %-40s %9s ms  peak %8s KB (one awk)\n' "awk per model, xargs -P $procs" "$(ms "${MEDIAN[awks]}")" \
        "$(peak_kb env LC_ALL=C awk "$MODELS_AWK" "${FILES[0]}")"
    say "  orvanta-cli / awk: $(ratio "${MEDIAN[ost]}" "${MEDIAN[awks]}"); $(wc -l < "$OUT/ost.models") models, the same counts as awk's   (load average after: $(load))"
    summary+=("$shape stats/awk $(ratio "${MEDIAN[ost]}" "${MEDIAN[awks]}")")
    say ""
    cd "$ROOT"
done

# ---- replace against sed -i, on fresh copies in tmpfs
if [[ " $SHAPES " == *" gb1 "* ]]; then
    mapfile -t ALL < <(cd "$CORPUS/gb1" && find . -name 'REC*.TXT' | LC_ALL=C sort)
    for count in 1000 10000; do
        set_=("${ALL[@]:0:$count}")
        fresh() { rm -rf "$OUT/replace-$1"; mkdir -p "$OUT/replace-$1"; (cd "$CORPUS/gb1" && tar cf - "${set_[@]}") | tar xf - -C "$OUT/replace-$1"; }
        rov=() rsed=()
        say "replace, two pairs over $count files of 60 KB   (load average before: $(load))"
        for round in $(seq 1 "$ROUNDS"); do
            fresh ov
            fresh sed
            run_ov() { cd "$OUT/replace-ov" && timed "$OUT/rov.out" "$OV" replace "${PAIRS_OV[@]}" "${set_[@]}"; }
            run_sed() { cd "$OUT/replace-sed" && timed "$OUT/rsed.out" sed -i "${PAIRS_SED[@]}" "${set_[@]}"; }
            if [ $((round % 2)) -eq 1 ]; then a=$(run_ov) b=$(run_sed); else b=$(run_sed) a=$(run_ov); fi
            cd "$ROOT"
            rov+=("$a") rsed+=("$b")
            diff -rq "$OUT/replace-ov" "$OUT/replace-sed" >/dev/null || fail "replace: the files differ from sed's (round $round)"
        done
        fresh ov
        kb=$(cd "$OUT/replace-ov" && peak_kb "$OV" replace "${PAIRS_OV[@]}" "${set_[@]}")
        m_ov=$(median "${rov[@]}") m_sed=$(median "${rsed[@]}")
        printf '  orvanta-cli replace %9s ms  peak %8s KB\n  sed -i              %9s ms\n' "$(ms "$m_ov")" "$kb" "$(ms "$m_sed")"
        say "  orvanta-cli / sed -i: $(ratio "$m_ov" "$m_sed"); the same bytes as sed -i in every file   (load average after: $(load))"
        summary+=("replace $count files ov/sed $(ratio "$m_ov" "$m_sed")")
        rm -rf "$OUT/replace-ov" "$OUT/replace-sed"
        say ""
    done
fi

# ---- the statistics window over 30 years of monthly files
if cmake --build "$BUILD" -j6 --target stats_window_bench >/dev/null 2>&1; then
    generate w360 360 61440
    say "statistics window, 360 monthly files of 60 KB   (load average before: $(load))"
    line=$(QT_QPA_PLATFORM=offscreen "$BUILD/bench/stats_window_bench" --runs "$ROUNDS" "$CORPUS/w360/fan00" 2>/dev/null)
    say "  $line   (load average after: $(load))"
    summary+=("window: $line")
    say ""
fi

say "ratios: ${#summary[@]} measured"
for line in "${summary[@]}"; do say "  $line"; done
say ""
if [ $failed -eq 0 ]; then say "Every output checked was the same as the other tools'."; else say "Some checks FAILED (see above)."; fi
exit $failed
