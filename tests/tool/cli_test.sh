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
# Where the tool keeps its copies of standard input, to see that none stays.
mkdir tmp
export TMPDIR=$PWD/tmp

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
# Tables wider than any terminal: a header row of names, then two rows of cells.
{ seq -s ';' -f 'h%g' 0 1999; for row in 1 2; do seq -s ';' -f "cell $row.%g" 0 1999; done; } >wide-2000.csv
{ seq -s ';' -f 'column %g' 0 29; for row in 1 2; do seq -s ';' -f "value $row.%g" 0 29; done; } >wide-30.csv
# Text the record pattern drops: before a stray quotation mark, whose field
# then takes a line break; a table whose saved form does not load back (an
# empty cell ends a row, and the next row begins with a cell ";x").
printf 'item;size\nPipe 12" long;2\nTV;55"\n' >dropped.csv
printf 'a;\n";x";b\n' >no-read-back.csv
# Far more output than a pipe holds: 50,000 rows.
seq 50000 | sed 's/.*/&;b&;c&/' >big.csv
# A pipe whose reader has gone: opening the FIFO for reading and writing
# gives the writing end a reader, closing it takes the reader away again.
mkfifo closed.fifo
exec {reader}<>closed.fifo {closed_pipe}>closed.fifo {reader}<&-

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

# check_unwritable STATUS STDERR HOW ARGS...: runs tavrel ARGS with a standard
# output that takes nothing: HOW is 'full' (/dev/full) or 'closed' (a pipe
# whose reader has gone). STDERR is text that the messages must contain, or ''
# when there must be none.
check_unwritable() {
  local status=$1 stderr=$2 how=$3
  shift 3
  local name="tavrel $* (standard output $how)"
  if [ "$how" = full ]; then
    "$tavrel" "$@" >/dev/full 2>err.txt
  else
    "$tavrel" "$@" >&"$closed_pipe" 2>err.txt
  fi
  local got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, expected $status; stderr: $(cat err.txt)"
  if [ -z "$stderr" ]; then
    [ -s err.txt ] && fail "$name: messages where none belong: $(cat err.txt)"
  else
    grep -qF -- "$stderr" err.txt || fail "$name: messages lack '$stderr': $(cat err.txt)"
  fi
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
check 0 show-cities-columns.txt - show --columns 1-2 "$cities"
check 0 show-cities-columns.txt - show -c 1-2 "$cities"
check 0 show-cities-last-columns.txt - show --columns 2- "$cities"
check 0 show-cities-last-columns.txt - show --columns 2-99 "$cities"
check 0 show-cities-one-column.txt - show --columns 3 --rows 2 "$cities"
check 0 "~[\"Note\"]," - show --json --columns 3 "$cities"
check 0 "~[\"Country\",\"Population\"]," - show --json --columns 1-2 "$cities"
check 0 info-cities.txt - info "$cities"
check 0 info-orders.txt - info -s tab "$orders"
check 0 info-orders.txt - info -s '\t' "$orders"
check 0 info-orders.txt - info -s $'\t' "$orders"
check 0 info-orders.txt - info --separator=$'\t' "$orders"
check 0 info-orders.txt - info --separator='\t' "$orders"
check 0 show-orders.txt - show --full --separator $'\t' "$orders"
check 0 info-tasks.txt - info -s 2 "$tasks"
check 0 info-prices.txt - info -s , "$prices"
check 0 show-odd.txt - show --full odd.csv
# How the file was decoded: mixed line ends and ragged records, with the
# separator that makes them steady; no line end; CR alone in UTF-16.
printf 'a,b;c\r\nd,e\n' >mixed.csv
check 0 info-mixed.txt - info mixed.csv
printf 'a;b' >no-line-end.csv
check 0 "~line ends: none" - info no-line-end.csv
check 0 "~line ends: CR 1" - info odd.csv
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

# Reading that goes on for over a second shows how far it is on a terminal's
# standard error, one line, erased when the reading ends; never elsewhere.
slow_input="{ printf 'a;b\\n'; sleep 1.3; printf 'c;d\\n'; }"
script -qec "$slow_input | $(printf '%q' "$tavrel") show -" /dev/null >tty.txt
grep -qF $'\rtavrel: reading standard input: 8 bytes\e[K\r\e[K' tty.txt ||
  fail "show of slow standard input on a terminal: no progress line erased: $(cat -v tty.txt)"
grep -qF '  1 | c | d' tty.txt || fail "show of slow standard input on a terminal: $(cat -v tty.txt)"
eval "$slow_input" | "$tavrel" show - >/dev/null 2>err.txt
[ -s err.txt ] && fail "show of slow standard input: a progress line where standard error is no terminal: $(cat -v err.txt)"

# Tables wider than the terminal: the columns that fit, and how many did not.
COLUMNS=100 check 0 show-wide-2000.txt - show wide-2000.csv
COLUMNS=100 check 0 show-wide-2000-end.txt - show --columns 1995- wide-2000.csv
COLUMNS=100 check 0 show-wide-30.txt - show wide-30.csv
check 0 show-wide-30-range.txt - show --columns 10-12 wide-30.csv
check 0 "~| 29" - show --full wide-30.csv
COLUMNS=20 script -qec "stty cols 100; $(printf '%q show %q' "$tavrel" wide-2000.csv)" /dev/null | tr -d '\r' >tty.txt
diff -u "$expected/show-wide-2000.txt" tty.txt >diff.txt || fail "show wide-2000.csv on a 100-column terminal:
$(cat diff.txt)"

# Standard output that takes nothing: a full device is an error, whatever the
# command; a reader that has gone ends the tool quietly.
for how in full closed; do
  [ "$how" = full ] && status=2 message="tavrel: cannot write to standard output: No space left on device"
  [ "$how" = closed ] && status=0 message=''
  check_unwritable "$status" "$message" "$how" show big.csv
  check_unwritable "$status" "$message" "$how" show --full big.csv
  check_unwritable "$status" "$message" "$how" show --json big.csv
  check_unwritable "$status" "$message" "$how" show "$cities"
  check_unwritable "$status" "$message" "$how" info "$cities"
  check_unwritable "$status" "$message" "$how" check "$cities"
  check_unwritable "$status" "$message" "$how" check --json "$cities"
  check_unwritable "$status" "$message" "$how" convert "$cities" "unwritable-$how"
  check_unwritable "$status" "$message" "$how" convert big.csv -
  check_unwritable "$status" "$message" "$how" --help
  check_unwritable "$status" "$message" "$how" show --help
  check_unwritable "$status" "$message" "$how" --version
done
# Errors still say what they are, whatever standard output is.
check_unwritable 2 "missing.csv: No such file or directory" full show missing.csv
check_unwritable 2 "tavrel --help" full
# A reader that stops after the first line: the same line as in the whole output.
for args in show "show --full" "show --json"; do
  "$tavrel" $args big.csv >whole.txt 2>/dev/null
  "$tavrel" $args big.csv 2>err.txt | head -1 >head.txt
  status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || fail "tavrel $args big.csv | head -1: exit status $status; stderr: $(cat err.txt)"
  [ -s err.txt ] && fail "tavrel $args big.csv | head -1: messages where none belong: $(cat err.txt)"
  [ "$(cat head.txt)" = "$(head -1 whole.txt)" ] || fail "tavrel $args big.csv | head -1 printed $(cat head.txt)"
done
# ... and the status it would have had otherwise.
"$tavrel" convert big.csv - 2>err.txt | head -c 10 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "tavrel convert big.csv - | head -c 10: exit status $status; stderr: $(cat err.txt)"
[ -s err.txt ] && fail "tavrel convert big.csv - | head -c 10: messages where none belong: $(cat err.txt)"
"$tavrel" check wider.csv "$cities" 2>err.txt | head -1 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" -eq 1 ] || fail "tavrel check wider.csv $cities | head -1: exit status $status; stderr: $(cat err.txt)"

# check: what a Load drops, where, and the exit status that says so.
check 0 "~$cities: nothing to report" - check "$cities"
check 0 "~nothing to report" - check -s tab "$orders"
# Its notes hold a line break written CR LF, of which Load keeps the LF.
check 1 "~prices-cp1252.csv:3: byte 79, row 2, column 2: this quoted field holds 1 line break written CR LF: Load keeps only the LF of it: \"\"Sugar\\nor jam" - check --separator , "$prices"
check 1 "~dropped.csv:2: byte 10, row 1, column 0: Load drops this text (the quotation mark after it opens a field that runs to line 3, taking 1 line break into one cell): \"Pipe 12\"" - check dropped.csv
check 1 '~"kind": "dropped-text"' - check --json dropped.csv
check 1 '~"offset": 10,' - check --json dropped.csv
check 1 '~"offset": null,' - check --json "$orders"
check 0 "~[]" - check --json "$cities"
check 1 "~try --separator tab" - check "$orders"
check 1 "~try --separator ," - check "$prices"
check 1 "~wider.csv:3: byte 12, row 2, column 2: this record has more fields than the 2 of the first" - check wider.csv
# Load keeps the wider record's fields up to the first's width as its last row:
# each finding says in JSON what Load's table and result will be.
printf '\xEF\xBB\xBFa;b\nc;x"d\ne;f;g\nh;i\n' >wider-kept.csv
check 1 "~wider-kept.csv:3: byte 17, row 2, column 2: this record has more fields than the 2 of the first: Load keeps its first 2 fields in this row, then stops at this field and returns false, leaving out this field and all after it: \"g\"" - check wider-kept.csv
check 1 check-wider-kept.json - check --json wider-kept.csv
# Records of fewer fields than the first, and blank lines, which Load pads.
printf 'a;b;c\n1;2\n\n3;4;5\n4\n5;6\n\n\n' >short.csv
check 1 check-short.txt - check short.csv
check 1 '~"kind": "short-records",' - check --json short.csv
check 1 '~"kind": "blank-lines",' - check --json short.csv
check 1 '~"count": 3,' - check --json short.csv
check 1 "~the regular-expression library gives up on this file" - check runaway.csv
check 1 "~the file holds no text" - check empty.csv
check 1 "~the file holds no text" - check fifo.csv
check 1 "~:1: byte 3, row 0, column 0: no byte-order mark, so Load reads the file as Windows-1252, but it is UTF-8" - check <(printf 'Ren\xC3\xA9e\n')
check 1 "~a NUL byte cuts this line: Load drops it and the 3 bytes after it: \"xyz\"" - check <(printf 'a\0xyz\n')
check 1 "~Load ends UTF-16 lines at CR only" - check <(printf '\xFF\xFEa\x00\n\x00b\x00\n\x00')
# CRs other readers take for line ends, where Load does not.
printf 'id;note\r\n1;a\rb\r\n2;"c\r\nd"\r\n3;e\r\n' >stray-cr.csv
check 1 "~stray-cr.csv:2: byte 12, row 1, column 1: a CR without an LF after it: Load keeps it in the cell, but other readers end the record there: \"a\\rb\"" - check stray-cr.csv
check 1 "~stray-cr.csv:3: byte 20, row 2, column 1: this quoted field holds 1 line break written CR LF: Load keeps only the LF of it: \"\"c\\nd\"\"" - check stray-cr.csv
check 1 '~"kind": "lone-cr",' - check --json stray-cr.csv
check 1 '~"kind": "crlf-in-quoted-field",' - check --json stray-cr.csv
check 2 - "cannot check missing.csv: No such file or directory" check missing.csv
check 2 - "cannot check folder.csv: it is a directory" check folder.csv
check 2 - "FILE" check
check_unwritable 2 "tavrel: cannot write to standard output: No space left on device" full check dropped.csv
check_unwritable 1 '' closed check dropped.csv
# show and info load it all the same, and point at check on standard error.
check 0 - "the Load of dropped.csv dropped text in 1 place; \`tavrel check dropped.csv\` shows where" show dropped.csv
check 0 - "\`tavrel check --separator , dropped.csv\` shows where" info -s , dropped.csv
"$tavrel" show "$cities" >/dev/null 2>err.txt
[ -s err.txt ] && fail "show $cities: messages where none belong: $(cat err.txt)"

# Read with the wrong separator, a file still loads: one column.
check 0 '~columns: 1' - info "$prices"

# convert writes the library's dialect, which reads back with ";" to the same table.
check 0 "~orders.csv: 4 rows, 4 columns" - convert -s tab "$orders" orders
check 0 show-orders.txt - show --full orders.csv
check 0 "~cities.CSV: 5 rows, 4 columns" - convert "$cities" cities.CSV
check 0 show-cities-full.txt - show --full cities.CSV
[ -e cities.CSV.csv ] && fail "convert appended .csv to a name ending in .CSV"
cmp -s <(head -c 2 orders.csv) <(printf '\xFF\xFE') || fail "convert wrote no UTF-16LE byte-order mark"
"$tavrel" convert "$cities" cities-again >/dev/null 2>err.txt
[ -s err.txt ] && fail "convert $cities: messages where none belong: $(cat err.txt)"
# ... except where it cannot: then it says where, and still exits 0.
check 0 "~no-read-back-out.csv: 2 rows, 2 columns" \
  "warning: no-read-back-out.csv will not load back as the table it holds: at no-read-back-out.csv:1: byte 10, row 0, column 1" \
  convert no-read-back.csv no-read-back-out
# What goes into a FIFO is its reader's: convert does not read it back. The
# shell holds both ends, and the saved file fits in the pipe's buffer.
mkfifo piped.csv
exec {piped}<>piped.csv
timeout 10 "$tavrel" convert "$cities" piped.csv >/dev/null 2>err.txt || fail "convert into a FIFO: $(cat err.txt)"
[ -s err.txt ] && fail "convert into a FIFO: messages where none belong: $(cat err.txt)"
timeout 5 head -c "$(stat -c %s cities-again.csv)" <&"$piped" >from-fifo.csv
cmp -s from-fifo.csv cities-again.csv || fail "convert into a FIFO: its reader did not get the whole file"
exec {piped}<&-
# A CR inside a cell is saved as it is and read back as a line feed.
printf 'a;"x\ry";b\n' >cr-in-cell.csv
check 0 - "warning: cr-in-cell-out.csv will not load back as the table it holds: row 0, column 1 of the table reads back differently" \
  convert cr-in-cell.csv cr-in-cell-out

# A table of more than 100 times the file's size in memory: info and check
# say how large, show and convert load it only when forced.
{ printf '%0199d\n' 0 | tr 0 ';'; head -c 1000 /dev/zero | tr '\0' '\n'; } >large.csv
check 0 "~memory: 6438432 bytes" - info large.csv
check 1 "~\"kind\": \"large-table\"" - check --json large.csv
check 1 "~1001 rows of 200 columns, every row as wide as the first, take 6438432 bytes in memory, more than 100 times the file's 1200 bytes" - check large.csv
check 2 - "not loading large.csv: its 1001 rows of 200 columns" show large.csv
check 2 - "--force loads it all the same" convert large.csv large-out
[ -e large-out.csv ] && fail "convert wrote a large table without --force"
check 0 - - show --force --rows 1 large.csv
check 0 "~large-out.csv: 1001 rows, 200 columns" - convert --force large.csv large-out
# A table no process could hold: Load refuses it before building it.
{ printf '%0199999d\n' 0 | tr 0 ';'; head -c 200000 /dev/zero | tr '\0' '\n'; } >huge.csv
check 2 "~memory: " "its table takes more memory than this process can obtain" info huge.csv

# `-` is standard input for every command, named so in the messages; it is
# measured and read again as a file is.
cat "$cities" | check 0 show-cities.txt - show -
check 0 info-orders.txt - info -s tab - <"$orders"
check 0 "~standard input: nothing to report" - check - <"$cities"
check 1 "~standard input:2: byte 10, row 1, column 0: Load drops this text" - check - <dropped.csv
check 1 '~"file": "standard input"' - check --json - <dropped.csv
check 0 - "the Load of standard input dropped text in 1 place; \`tavrel check -\` shows where" show - <dropped.csv
check 0 "~from-input.csv: 5 rows, 4 columns" - convert - from-input <"$cities"
cmp -s from-input.csv cities-again.csv || fail "convert - from-input: not the file convert writes from $cities"
check 2 - "not loading standard input: its 1001 rows of 200 columns" show - <large.csv
check 2 - "cannot load standard input: it holds no text" info - </dev/null
check 2 - "cannot load standard input: it cannot be read: Is a directory" show - <folder.csv
check 2 - "cannot check standard input: it cannot be read: Is a directory" check - <folder.csv
# convert to `-` writes to standard output the bytes it saves in a file.
"$tavrel" convert "$cities" - >to-output.csv 2>err.txt || fail "convert $cities -: exit status $?: $(cat err.txt)"
[ -s err.txt ] && fail "convert $cities -: messages where none belong: $(cat err.txt)"
cmp -s to-output.csv cities-again.csv || fail "convert $cities -: not the bytes convert writes to a file"
"$tavrel" convert -s tab - - <"$orders" >orders-output.csv 2>err.txt || fail "convert - -: exit status $?: $(cat err.txt)"
cmp -s orders-output.csv orders.csv || fail "convert -s tab - -: not the bytes convert writes to a file"
[ -e ./-.csv ] || [ -e ./- ] && fail "convert to - wrote a file"
check 0 - "warning: standard output will not load back as the table it holds: at standard output:1: byte 10, row 0, column 1" \
  convert no-read-back.csv -
check 0 - "2 places in all; \`tavrel check -\` shows them" convert no-read-back.csv -

# check takes several files and reports them in the order given; a file it
# cannot read it says so of, and goes on.
cp "$cities" cities.csv
check 2 - "cannot check missing.csv: No such file or directory" check cities.csv missing.csv dropped.csv folder.csv wider.csv
[ "$(cut -d: -f1 out.txt | uniq | tr '\n' ' ')" = "cities.csv dropped.csv wider.csv " ] ||
  fail "check of several files reported: $(cat out.txt)"
grep -qF "cannot check folder.csv: it is a directory" err.txt || fail "check of several files: $(cat err.txt)"
check 1 "~wider.csv:3: byte 12, row 2, column 2" - check cities.csv dropped.csv wider.csv
check 0 "~cities.csv: nothing to report" - check cities.csv "$cities"
# With --json, one array of the findings of every file, each naming its file.
check 1 '~"file": "wider.csv"' - check --json dropped.csv cities.csv wider.csv
grep -qF '"file": "dropped.csv"' out.txt || fail "check --json of several files: $(cat out.txt)"
[ "$(grep -c '^\[' out.txt)" -eq 1 ] || fail "check --json of several files printed more than one array: $(cat out.txt)"
check 2 '~"file": "dropped.csv"' "cannot check missing.csv" check --json missing.csv dropped.csv
check 1 '~"file": "dropped.csv"' - check --json dropped.csv
# A directory in one call: the shell lists its files, the samples made above.
check 1 "~samples/tasks-utf16be.csv: at the separator ; every record is one field" - check samples/*.csv
# At its own separator, each sample reports nothing but the CR LF in a quoted field of prices.
check 1 - - check -s auto samples/*.csv
[ "$(grep -v 'holds 1 line break written CR LF' out.txt)" = "$(printf 'samples/%s: nothing to report\n' cities-utf8.csv orders-utf16le.csv tasks-utf16be.csv)" ] ||
  fail "check -s auto samples/*.csv reported: $(cat out.txt)"

# --separator auto: in each file, the separator under which every record has
# the same number of fields, two or more, said on standard error.
check 0 show-prices.txt "tavrel: $prices: separator ," show --full -s auto "$prices"
check 0 show-orders.txt "tavrel: $orders: separator tab" show --full --separator auto "$orders"
check 0 show-tasks.txt "tavrel: $tasks: separator |" show --full -s auto "$tasks"
check 0 info-cities.txt "tavrel: $cities: separator ;" info -s auto "$cities"
check 0 info-prices.txt "tavrel: standard input: separator ," info -s auto - <"$prices"
check 0 show-pipe.txt "separator ;" show -s auto <(printf 'a;b\n')
printf 'a#b#c\n1#2#3\n' | check 0 "~standard input: nothing to report" "tavrel: standard input: separator #" check -s auto -
check 0 "~orders-auto.csv: 4 rows, 4 columns" "separator tab" convert -s auto "$orders" orders-auto
cmp -s orders-auto.csv orders.csv || fail "convert -s auto $orders: not what convert -s tab writes"
printf 'a,b\nc,"d"x\n' >dropped-comma.csv
check 0 - "\`tavrel check --separator , dropped-comma.csv\` shows where" show -s auto dropped-comma.csv
# ... and when none fits, it says so and loads nothing.
no_separator="no separator gives every record the same number of fields, two or more; give one with --separator"
check 2 - "tavrel: wider.csv: $no_separator" show -s auto wider.csv
check 2 - "tavrel: empty.csv: $no_separator" info -s auto empty.csv
check 2 - "tavrel: standard input: $no_separator" convert -s auto - no-separator <<<'one field'
[ -e no-separator.csv ] && fail "convert -s auto wrote a file for which no separator fits"
check 2 "~cities.csv: nothing to report" "tavrel: wider.csv: $no_separator" check -s auto wider.csv cities.csv
# A file that cannot be read says why as without auto.
check 2 - "cannot load missing.csv: No such file or directory" show -s auto missing.csv
check 2 - "cannot check folder.csv: it is a directory" check -s auto folder.csv
[ -z "$(ls -A tmp)" ] || fail "copies left in the temporary directory: $(ls -A tmp)"

# Hostile names and cells: whatever a file's name, its text or the command
# line holds, no C0 control but LF, no DEL or C1 control and no bidirectional
# control reaches standard output or standard error raw, checked byte by byte.
unsafe_lines() {
  LC_ALL=C grep -naP '[\x00-\x09\x0B-\x1F\x7F]|\xC2[\x80-\x9F]|\xE2\x80[\xAA-\xAE]|\xE2\x81[\xA6-\xA9]' "$@"
}
check_shown() {
  "$tavrel" "$@" >out.txt 2>err.txt
  unsafe_lines out.txt err.txt >unsafe.txt && fail "tavrel$(printf ' %q' "$@") let through: $(cat -v unsafe.txt)"
}
hostile=($'\e]0;owned\a' $'\e[2J' $'\xC2\x9B2J' $'\x7F' $'\xC2\x85' $'\xE2\x80\xAE' $'\xE2\x81\xA6' $'\xE2\x81\xA9'
  $'\r' $'\t' $'\n' $'\b' $'\x01')
for h in "${hostile[@]}"; do
  name="hostile${h}.csv"
  # UTF-8: a cell, a quoted field that Load drops, and the cell after it hold it.
  printf '\xEF\xBB\xBFa%s;b\nc%s;"d%s"e%s\n' "$h" "$h" "$h" "$h" >"$name"
  mkdir -p "folder${h}"
  check_shown show "$name"
  check_shown show --full "$name"
  check_shown show --json "$name"
  check_shown show -s auto "$name"
  check_shown show --columns 5 "$name"
  check_shown show "$name" "extra${h}"
  check_shown info "$name"
  check_shown check "$name"
  check_shown check --json "$name" "missing${h}.csv"
  check_shown check "missing${h}.csv"
  check_shown show "missing${h}.csv"
  check_shown info "folder${h}"
  check_shown convert "$name" "out${h}"
  check_shown convert "$name" "folder${h}"
  check_shown convert "$name" "bad${h}"$'\xFF'
  check_shown show "bad${h}"$'\xFF'
  check_shown check - <"$name"
done
# ... each shown escaped, the same in every message.
check 2 - 'cannot load missing\u001B[2J.csv: No such file or directory' show $'missing\e[2J.csv'
check 2 - 'cannot load bad\u202E\xFF.csv: its name is not UTF-8' show $'bad\xE2\x80\xAE\xFF.csv'
check 2 - 'Cannot load a directory: folder\u009B2J' info $'folder\xC2\x9B2J'
check 1 '~hostile\u001B]0;owned\u0007.csv:2: byte' - check $'hostile\e]0;owned\a.csv'
check 1 '~"file": "hostile\u202e.csv"' - check --json $'hostile\xE2\x80\xAE.csv'
check 1 '~"excerpt": "\"d\u009b2J\""' - check --json $'hostile\xC2\x9B2J.csv'
check 0 '~["c\u007f","e\u007f"]' - show --json $'hostile\x7F.csv'
check 0 '~c\u2066 ' - show $'hostile\xE2\x81\xA6.csv'

# Files the library refuses.
check 2 - "Cannot load a character device: /dev/zero" info /dev/zero
check 2 - "cannot check /dev/zero: it is a character device" check /dev/zero
check 2 - "missing.csv: No such file or directory" show missing.csv
check 2 - "folder.csv: it is a directory" info folder.csv
check 2 - "fifo.csv: it holds no text" show fifo.csv
check 2 - "empty.csv: it holds no text" show empty.csv
check 2 - "mark-only.csv: it holds no text" show mark-only.csv
check 2 - "utf16-mark-only.csv: it holds no text" info utf16-mark-only.csv
check 2 - "wider.csv: row 2 has more fields than the first row, which has 2" show wider.csv
check 2 - "RegEx error: " show runaway.csv
check 2 - "runaway.csv: the library refused it (see its message above)" info runaway.csv
check 2 - "not UTF-8" show $'bad\xFFname.csv'
check 2 - "cannot write no/such/folder/out.csv: No such file or directory" convert "$cities" no/such/folder/out
check 2 - "cannot write empty.csv/out.csv: Not a directory" convert "$cities" empty.csv/out
check 2 - "not UTF-8" convert "$cities" $'bad\xFFname.csv'
check 2 - "fifo.csv: it is a FIFO that no one reads" convert "$cities" fifo.csv
check 2 - "cannot write folder.csv: it is a directory" convert "$cities" folder.csv
check 2 - "cannot write folder.csv: it is a directory" convert "$cities" folder
check 2 - "cannot write samples: it is a directory; name the file to write" convert "$cities" samples
check 2 - "cannot write samples/: a name ending in '/' names a directory" convert "$cities" samples/
check 2 - "cannot write new/: a name ending in '/' names a directory" convert "$cities" new/
check 2 - "cannot write .: it is a directory" convert "$cities" .
check 2 - "cannot write : the name is empty" convert "$cities" ''
check 2 - "cannot write /dev/null: Save would write /dev/null.csv instead" convert "$cities" /dev/null
ln -s /dev/full full.csv
check 2 - "cannot write full.csv: No space left on device" convert "$cities" full
# A disk too full for the new file: the file it was to replace stays as it was.
mkdir small-disk
if mount -t tmpfs -o size=1m tavrel-test small-disk 2>/dev/null; then
  "$tavrel" convert "$cities" small-disk/kept >/dev/null
  cp small-disk/kept.csv kept-before.csv
  check 2 - "cannot write small-disk/kept.csv: No space left on device" convert big.csv small-disk/kept
  cmp -s small-disk/kept.csv kept-before.csv || fail "convert onto a full disk changed the file it was to replace"
  [ "$(ls -A small-disk)" = kept.csv ] || fail "convert onto a full disk left: $(ls -A small-disk)"
  umount small-disk
else
  echo "skipped: convert onto a full disk (cannot mount a tmpfs here)"
fi
[ -e samples.csv ] || [ -e samples/.csv ] || [ -e new ] || [ -e ..csv ] && fail "convert wrote beside or into a directory"
if [ "$(id -u)" -ne 0 ]; then
  cp "$cities" unreadable.csv && chmod 000 unreadable.csv
  check 2 - "unreadable.csv: it cannot be read" show unreadable.csv
  mkdir read-only && chmod 555 read-only
  check 2 - "cannot write read-only/out.csv: Permission denied" convert "$cities" read-only/out
fi
[ -e missing.csv.csv ] || [ -e out.csv ] && fail "a refused load wrote a file"

# Usage errors.
# No command: the commands, one line each, and where to read more.
check 2 - "\`tavrel --help\` tells more"
for command in show convert info check; do
  grep -qE "^  $command +[a-z]" err.txt || fail "tavrel alone does not list $command: $(cat err.txt)"
done
check 2 - - frobnicate "$cities"
check 2 - "FILE" show
check 2 - "OUT" convert "$cities"
check 2 - ", ; | : # tab or its ID 0 to 5" show --separator x "$cities"
check 2 - ", ; | : # tab or its ID 0 to 5" show --separator 6 "$cities"
check 2 - ", ; | : # tab or its ID 0 to 5" info -s '' "$cities"
check 2 - ", ; | : # tab or its ID 0 to 5 (a tab also as \\t or a tab character), or auto" check -s -1 "$cities"
check 2 - "not expected: extra" convert "$cities" out extra
check 2 - "--rows" show --rows -1 "$cities"
check 2 - "--rows" show --rows many "$cities"
check 2 - "--json" info --json "$cities"
check 2 - "--columns" info --columns 1-2 "$cities"
check 2 - "'3-1' is not a column range" show --columns 3-1 "$cities"
check 2 - "'x' is not a column range" show --columns x "$cities"
check 2 - "'-1' is not a column range" show --columns=-1 "$cities"
check 2 - "'1-2-3' is not a column range" show --columns 1-2-3 "$cities"
check 2 - "'' is not a column range" show --columns '' "$cities"
check 2 - "--columns starts at column 4, but the columns of $cities are 0 to 3" show --columns 4 "$cities"
check 2 - "--columns starts at column 9, but the columns" show --json --columns 9-12 "$cities"

# Help: every value by the name its description gives it, the exit status
# of each command.
for command in "" show convert info check; do
  check 0 "~Exit status" - $command --help
  grep -E 'TEXT|REQUIRED|UINT|SUBCOMMAND|SEP:|A-B:' out.txt && fail "tavrel $command --help shows a placeholder"
done
check 0 "~  -s,--separator SEP  " - show --help
check 0 "~  -c,--columns A-B  " - show --help
check 0 "~  -n,--rows N  " - show --help
check 0 "~  FILE  " - info --help
check 0 "~Usage: tavrel check [OPTIONS] FILE..." - check --help
check 0 "~Exit status: 0 nothing to report; 1 findings; 2 a file that could not be read" - check --help
check 0 "~1 check found something; 2 a file that could not be read or loaded" - --help
check 0 "~tavrel $version" - --version

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "all cases passed"
