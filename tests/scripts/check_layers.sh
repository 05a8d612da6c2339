#!/usr/bin/env bash
# scripts/check-layers on small trees of its own: folders that include one another one
# way pass, a pair that includes both ways fails and is named, an include of the
# folder's own files or of tests/ counts for nothing; then on the real source tree.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree with the script and the given "file:include" lines.
make_tree() {
  local tree=$1
  shift
  mkdir -p "$tree/scripts"
  cp "$source_dir/scripts/check-layers" "$tree/scripts/"
  for entry in "$@"; do
    local file=${entry%%:*} target=${entry#*:}
    mkdir -p "$tree/$(dirname "$file")"
    printf '#include "%s"\n' "$target" >>"$tree/$file"
  done
}

failures=0
expect() {
  local name=$1 want_rc=$2 want_text=$3 tree=$4
  local out rc=0
  out=$("$tree/scripts/check-layers" 2>&1) || rc=$?
  if [ "$rc" -ne "$want_rc" ] || ! grep -qF -- "$want_text" <<<"$out"; then
    echo "FAIL $name: exit $rc (wanted $want_rc), output:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
expect_absent() {
  local name=$1 text=$2 tree=$3
  if "$tree/scripts/check-layers" 2>&1 | grep -qF -- "$text"; then
    echo "FAIL $name: output names $text"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

make_tree "$work/down" "link/a.cpp:shell/b.h" "shell/b.h:datastore/c.h" "shell/d.cpp:shell/b.h" \
  "tests/shell/t.cpp:link/a.h" "shell/e.cpp:tests/shell/t.h"
expect "includes that point down pass" 0 "" "$work/down"

make_tree "$work/pair" "link/a.cpp:shell/b.h" "shell/frame/ui/c.h:link/d.h" "eventlog/e.cpp:link/a.h"
expect "a pair that includes both ways fails" 1 "shell <-> link" "$work/pair"
expect_absent "a one-way include is not named" "eventlog" "$work/pair"

expect "the source tree has no pair" 0 "" "$source_dir"

[ "$failures" -eq 0 ]
