#!/usr/bin/env bash
# Runs scripts/check-text-bounds.py on a small tree once per case: one table and a list of fields
# left uncut, and whether the check must report the field named.
# Usage: check_text_bounds_cases.sh PYTHON CHECK-SCRIPT
set -uo pipefail
python=$1
check=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# case TABLE LIST EXPECT(report|clean) FIELD WHY
case_() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/platform/common/api"
  printf '%s\n' "$1" > "$work/tree/platform/common/api/t.json"
  printf '# the rule\n%s\n' "$2" > "$work/tree/platform/common/api/unbounded-texts.txt"
  out=$("$python" "$check" --root "$work/tree" 2>&1)
  status=$?
  if [ "$3" = report ]; then
    if [ $status -ne 1 ] || ! grep -q "$4" <<<"$out"; then
      echo "FAIL: $5: $4 not reported (status $status): $out"
      failures=$((failures + 1))
    fi
  elif [ $status -ne 0 ]; then
    echo "FAIL: $5: reported (status $status): $out"
    failures=$((failures + 1))
  fi
}

rec() { printf '{"records": {"R": %s}}' "$1"; }
answer() { printf '{"responses": {"A": %s}}' "$1"; }

case_ "$(rec '{"fields": {"Name": "QString"}}')" '' report 'R.Name' "a name from outside"
case_ "$(rec '{"fields": {"Lines": "QStringList"}}')" '' report 'R.Lines' "a list of texts"
case_ "$(rec '{"fields": {"Items": "[QString]"}}')" '' report 'R.Items' "a list of strings"
case_ "$(answer '{"fields": {"Title": "QString"}}')" '' report 'A.Title' "a field of an answer"
case_ "$(rec '{"names": ["Name"], "fields": {"Name": "QString", "Note": "QString"}}')" '' report 'R.Note' "one field of two cut"
case_ "$(rec '{"names": ["Name"], "fields": {"Name": "QString"}}')" '' clean '' "a name cut"
case_ "$(rec '{"texts": ["Lines", "Items"], "fields": {"Lines": "QStringList", "Items": "[QString]"}}')" '' clean '' "texts cut"
case_ "$(rec '{"fields": {"Id": "QString"}}')" 'R.Id  id' clean '' "an id listed"
case_ "$(rec '{"fields": {"Url": "QString"}}')" 'R.Url  address  shown cut in the list' clean '' "an address listed with where it shows"
case_ "$(rec '{"fields": {"Size": "int", "Items": "[int]", "Sub": "R2"}}')" '' clean '' "no text"
case_ '{"managers": {"XManager": {"fields": {"Name": "QString"}}}}' '' clean '' "a request's own field"
case_ "$(rec '{"fields": {"Id": "QString"}}')" 'R.Id  shown' report 'unknown reason' "a reason not known"
case_ "$(rec '{"names": ["Name"], "fields": {"Name": "QString"}}')" 'R.Name  id' report 'listed as well' "cut and listed"
case_ "$(rec '{"fields": {"Id": "QString"}}')" 'R.Id  id
R.Gone  id' report 'R.Gone is no text field' "a stale row"
case_ "$(rec '{"fields": {"Size": "int"}}')" 'R.Size  id' report 'R.Size is no text field' "a number listed"
case_ "$(rec '{"fields": {"Id": "QString"}}')" 'R.Id  id
R.Id  id' report 'listed twice' "a row twice"
case_ "$(rec '{"fields": {"Id": "QString"}}')" 'Id id' report 'not a row' "a row without its record"

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
