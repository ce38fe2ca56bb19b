#!/usr/bin/env bash
# Runs the tavrel tool on the bundled samples and on bad input, and checks its
# exit status, standard output and messages case by case.
# Usage: cli_test.sh TAVREL EXAMPLES_DIR EXPECTED_DIR WORK_DIR VERSION
set -uo pipefail
# The last command of a pipeline runs in this shell, so `... | check` counts its failures.
shopt -s lastpipe
tavrel=$1 examples=$2 expected=$3 work=$4 version=$5

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
# Standard output goes to a file, so the grid takes its width from COLUMNS.
export COLUMNS=60

# Bad input, made here.
: >empty.csv
printf '\xEF\xBB\xBF' >mark-only.csv
printf '\xFF\xFE' >utf16-mark-only.csv
printf 'a;b\nc;d\ne;f;g\n' >wider.csv
mkdir folder.csv
mkfifo fifo.csv
# UTF-16LE cells holding an unpaired surrogate and a control character.
printf '\xFF\xFEa\x00\x00\xD8;\x00\x07\x00\r\x00' >odd.csv
# An opened quotation mark never closed, over doubled quotation marks: more
# than the regular-expression library's complexity limit allows.
{ printf '"'; printf 'a""%.0s' $(seq 10000); } >runaway.csv

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# check STATUS STDOUT STDERR ARGS...: runs tavrel ARGS. STDOUT is '-' (not
# checked), '~TEXT' (contains TEXT) or the name of a file in EXPECTED_DIR that
# it must equal; STDERR is '-' or text that the messages must contain.
check() {
  local status=$1 stdout=$2 stderr=$3
  shift 3
  local name="tavrel $*"
  "$tavrel" "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, expected $status; stderr: $(cat err.txt)"
  case "$stdout" in
    -) ;;
    '~'*) grep -qF -- "${stdout#\~}" out.txt || fail "$name: output lacks '${stdout#\~}': $(cat out.txt)" ;;
    *) diff -u "$expected/$stdout" out.txt >diff.txt || fail "$name: output differs from $stdout:
$(cat diff.txt)" ;;
  esac
  [ "$stderr" = - ] || grep -qF -- "$stderr" err.txt || fail "$name: messages lack '$stderr': $(cat err.txt)"
}

cities=$examples/cities-utf8.csv
orders=$examples/orders-utf16le.csv
tasks=$examples/tasks-utf16be.csv
prices=$examples/prices-cp1252.csv

# The samples, one per input encoding.
check 0 show-cities.txt - show "$cities"
check 0 show-cities-full.txt - show --full "$cities"
check 0 show-cities-rows.txt - show --rows 2 --full "$cities"
check 0 show-cities.json - show --json "$cities"
check 0 show-orders.txt - show --full --separator tab "$orders"
check 0 show-orders.txt - show --full -s 5 "$orders"
check 0 show-tasks.txt - show --full --separator '|' "$tasks"
check 0 show-prices.txt - show --full --separator , "$prices"
check 0 show-prices-rows.txt - show "$prices" -s 0 --rows 3
COLUMNS=30 check 0 show-cities-narrow.txt - show "$cities"
check 0 info-cities.txt - info "$cities"
check 0 info-orders.txt - info -s tab "$orders"
check 0 info-tasks.txt - info -s 2 "$tasks"
check 0 info-prices.txt - info -s , "$prices"
check 0 show-odd.txt - show --full odd.csv
check 0 "~[\"a"$'\xEF\xBF\xBD'"\",\"\\u0007\"]" - show --json odd.csv

# The samples are what the script beside them writes.
mkdir samples && bash "$examples/make-samples.sh" "$PWD/samples"
for sample in samples/*.csv; do
  cmp -s "$sample" "$examples/${sample#samples/}" || fail "$sample differs from the one in $examples"
done

# On a terminal the grid takes the terminal's width, whatever COLUMNS says.
COLUMNS=200 script -qec "stty cols 30; $(printf '%q show %q' "$tavrel" "$cities")" /dev/null | tr -d '\r' >tty.txt
diff -u "$expected/show-cities-narrow.txt" tty.txt >diff.txt || fail "show on a 30-column terminal:
$(cat diff.txt)"

# Pipes are read to their end: standard input, and a shell's <(...).
printf 'a;b\n' | check 0 show-pipe.txt - show /dev/stdin
check 0 show-pipe.txt - show <(printf 'a;b\n')
printf '\xFF\xFEa\x00;\x00b\x00\r\x00' | check 0 show-pipe.txt - show /dev/stdin

# Read with the wrong separator, a file still loads: one column.
check 0 '~columns: 1' - info "$prices"

# convert writes the library's dialect, which reads back with ";" to the same table.
check 0 "~orders.csv: 4 rows, 4 columns" - convert -s tab "$orders" orders
check 0 show-orders.txt - show --full orders.csv
check 0 "~cities.CSV: 5 rows, 4 columns" - convert "$cities" cities.CSV
check 0 show-cities-full.txt - show --full cities.CSV
[ -e cities.CSV.csv ] && fail "convert appended .csv to a name ending in .CSV"
cmp -s <(head -c 2 orders.csv) <(printf '\xFF\xFE') || fail "convert wrote no UTF-16LE byte-order mark"

# Files the library refuses.
check 1 - "missing.csv: No such file or directory" show missing.csv
check 1 - "folder.csv: it is a directory" info folder.csv
check 1 - "fifo.csv: it is not a regular file" show fifo.csv
check 1 - "empty.csv: it holds no text" show empty.csv
check 1 - "mark-only.csv: it holds no text" show mark-only.csv
check 1 - "utf16-mark-only.csv: it holds no text" info utf16-mark-only.csv
check 1 - "wider.csv: row 2 has more fields than the first row, which has 2" show wider.csv
check 1 - "RegEx error: " show runaway.csv
check 1 - "runaway.csv: the regular-expression step failed" info runaway.csv
check 1 - "not UTF-8" show $'bad\xFFname.csv'
check 1 - "cannot write no/such/folder/out.csv" convert "$cities" no/such/folder/out
check 1 - "not UTF-8" convert "$cities" $'bad\xFFname.csv'
check 1 - "fifo.csv: it could not be created" convert "$cities" fifo.csv
if [ "$(id -u)" -ne 0 ]; then
  cp "$cities" unreadable.csv && chmod 000 unreadable.csv
  check 1 - "unreadable.csv: it cannot be read" show unreadable.csv
fi
[ -e missing.csv.csv ] || [ -e out.csv ] && fail "a refused load wrote a file"

# Usage errors.
check 2 - "subcommand" # no arguments
check 2 - - frobnicate "$cities"
check 2 - "FILE" show
check 2 - "OUT" convert "$cities"
check 2 - ", ; | : # tab or its ID 0 to 5" show --separator x "$cities"
check 2 - ", ; | : # tab or its ID 0 to 5" show --separator 6 "$cities"
check 2 - ", ; | : # tab or its ID 0 to 5" info -s '' "$cities"
check 2 - "--rows" show --rows -1 "$cities"
check 2 - "--rows" show --rows many "$cities"
check 2 - "--json" info --json "$cities"

check 0 "~show" - --help
check 0 "~--separator" - show --help
check 0 "~tavrel $version" - --version

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "all cases passed"
