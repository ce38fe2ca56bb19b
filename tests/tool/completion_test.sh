#!/bin/bash
# Sources the tavrel bash completion and checks what it offers at a few
# places of a command line, and that it offers every long option the tool's
# own --help lists for each command.
#
# completion_test.sh COMPLETION TAVREL WORK_DIR
set -u
completion=$1
tavrel=$2
work=$3
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: cannot source $completion" >&2; exit 1; }

# offered WORD...: the completion's offers for the command line WORD...,
# whose last word is the one being completed, one line, sorted.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _tavrel
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ' -
}

# expect "OFFERS" WORD...: the completion offers exactly OFFERS (sorted).
expect() {
  local want=$1
  shift
  local got
  got=$(offered "$@")
  [ "$got" = "$want" ] || fail "tavrel ${*:2}<TAB>: offered '$got', expected '$want'"
}

rm -rf "$work" && mkdir -p "$work/folder" && cd "$work" || exit 1
touch a.csv 'b c.csv' notes.txt

separators=$(printf '%s\n' , '\;' '\|' : '\#' tab auto 0 1 2 3 4 5 | LC_ALL=C sort | paste -sd ' ' -)

expect 'check convert info show' tavrel ''
expect 'check convert' tavrel c
expect '--help --version' tavrel --
expect '--force --full' tavrel show --f
expect '--help --json --separator' tavrel check --
expect '--force --help --separator' tavrel convert -s tab a.csv --
expect '--help --separator' tavrel info --
expect "$separators" tavrel show -s ''
expect "$separators" tavrel info --separator = ''
expect 'tab' tavrel check --separator t
expect 'auto' tavrel convert --separator = a
expect '\#' tavrel show -s '\#'
expect '' tavrel show --rows ''
expect '' tavrel show -c ''
expect 'a.csv' tavrel check a
expect 'b c.csv' tavrel show b
expect 'a.csv b c.csv folder notes.txt' tavrel convert a.csv ''
expect 'a.csv b c.csv folder notes.txt' tavrel show --rows 3 ''

# Every long option that --help lists, for the tool and for each command, is
# offered after "--". Options are the first column of the lines that start
# with "-"; descriptions may name other commands' options.
help_options() {
  "$tavrel" "$@" --help | sed -nE 's/^ +(-[^ ].*)$/\1/p' | sed -E 's/  .*//' | grep -o -- '--[a-z][a-z-]*'
}
for command in '' show info check convert; do
  offers=" $(offered tavrel $command --) "
  listed=$(help_options $command)
  [ -n "$listed" ] || fail "tavrel $command --help lists no options"
  for option in $listed; do
    [[ $offers == *" $option "* ]] || fail "tavrel $command --<TAB> does not offer $option, which --help lists"
  done
done

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "completion: all checks passed"
