#!/usr/bin/env bash
# Runs scripts/check-contrast.py on a small tree once per case: one line added to one file, and
# whether the check must report it (below the line), keep it quiet, or refuse the pair list.
# Usage: check_contrast_cases.sh PYTHON CHECK-SCRIPT
set -uo pipefail
python=$1
check=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree around each case: a theme with a few tokens and one rule that reads, no pairs declared.
base() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"/{app/x,platform,resources/qss}
  cd "$work/tree" || exit 2
  printf '/* Theme.\n\nPalette\n@text: #333333;\n@grey: #999999;\n@surface: #FFFFFF;\n@side: #F6F7F8;\n@mid: #777777;\n@dark: #232323;\n@scrim: rgba(0, 0, 0, 153);\n@big: 24px;\n*/\nQLabel { color: @text; background: @surface; }\n' \
    > resources/qss/theme.qss
  : > resources/qss/contrast-pairs.txt
}

failures=0
# case PATH LINE EXPECT(report|clean|refuse) WHY
case_() {
  base
  printf '%s\n' "$2" >> "$1"
  out=$("$python" "$check" --root "$work/tree" 2>&1)
  status=$?
  case $3 in
    report)
      if [ $status -ne 1 ] || ! grep -q "^$1:[0-9]*: .*below the line" <<<"$out"; then
        echo "FAIL: $4: $1: '$2' not reported (status $status): $out"
        failures=$((failures + 1))
      fi ;;
    clean)
      if [ $status -ne 0 ]; then
        echo "FAIL: $4: $1: '$2' reported (status $status): $out"
        failures=$((failures + 1))
      fi ;;
    refuse)
      if [ $status -eq 0 ] || grep -q "below the line" <<<"$out"; then
        echo "FAIL: $4: $1: '$2' accepted (status $status): $out"
        failures=$((failures + 1))
      fi ;;
  esac
}

q=resources/qss/a.qss
pairs=resources/qss/contrast-pairs.txt
case_ $q 'QLabel#a { color: @grey; background: @side; }' report "grey on a light side column (2.7:1)"
case_ $q 'QLabel#a { color: @text; background: @side; }' clean "dark text on a light side column"
case_ $q 'QLabel#a { color: #999; background-color: #FFF; }' report "short colours, background-color"
case_ $q 'QLabel#a { color: @mid; background: @dark; }' report "mid grey on dark (3.5:1)"
case_ $q 'QLabel#a { color: @mid; background: @dark; font-size: @big; }' clean "large text needs 3:1 only"
case_ $q 'QLabel#a { color: @mid; background: @dark; font-size: 19px; font-weight: bold; }' clean "large bold text"
case_ $q 'QLabel#a { color: @mid; background: @dark; font-size: 19px; }' report "19 px without bold is not large"
case_ $q 'QPushButton:disabled { color: @grey; background: @side; }' clean "a disabled state is meant to look faint"
case_ $q 'QPushButton#b { color: #FFFFFF; background: @dark; } QPushButton#b:disabled { color: #FFFFFF; background: @grey; }' report "a filled button's disabled text under 3:1 (2.8:1)"
case_ $q 'QPushButton#b { color: #FFFFFF; background: @dark; } QPushButton#b:disabled { color: @mid; background: @dark; }' clean "a filled button's disabled text needs 3:1 only (3.5:1)"
case_ $q 'QPushButton#b { color: @text; background: @surface; } QPushButton#b:disabled { color: @grey; background: @side; }' clean "an outlined button's disabled state may stay faint"
case_ $q 'QPushButton#b { color: @text; background: @side; } QPushButton#b:hover { color: @grey; }' report "a state's colour on its base's background"
case_ $q 'QPushButton#b { color: @text; background: @side url(:/x.png) no-repeat; }' clean "a background with a picture after its colour"
case_ $q 'QLabel#a { color: rgba(51, 51, 51, 80); background: @surface; }' report "a see-through text is blended in first"
case_ $q '/* QLabel#a { color: @grey; background: @side; } */' clean "a rule in a comment"
case_ app/x/a.cpp 'setStyleSheet(KRTheme::Sheet(QStringLiteral("QLabel{color:@grey; background: @surface}")));' report "a sheet written in code"
case_ app/x/a.cpp 'setStyleSheet(KRTheme::Sheet(QStringLiteral("QLabel{color:@text; background: @surface}")));' clean "a sheet in code that reads"
case_ $pairs '@grey on @side -- a painted list' report "a declared pair below the line"
case_ $pairs '@surface on @scrim over @surface -- a band over a picture' clean "a see-through background over a solid one"
case_ $pairs '@text on @scrim -- a band over a picture' refuse "a see-through background needs what lies under it"
case_ $pairs '@nothing on @surface -- a name the theme lacks' refuse "an unknown name"
case_ $pairs '@grey on @side fixed "Side window" -- the window names both' clean "a pair a window fixes is listed, not failed"
case_ $pairs '@mid on @dark large -- a large title' clean "a declared large text"
case_ $pairs '@mid on @dark -- a small title' report "the same pair in small text"
# A pair a window fixes keeps a sheet's rule of the same colours in the files it names, only there.
kept() {  # kept FILE-NAMED EXPECT(0|1) WHY
  base
  printf '@grey on @side fixed "Side window" -- %s\n' "$1" > $pairs
  printf 'QLabel#a { color: @grey; background: @side; }\n' > $q
  "$python" "$check" --root "$work/tree" >/dev/null 2>&1
  status=$?
  if [ $status -ne "$2" ]; then
    echo "FAIL: $3 (status $status)"
    failures=$((failures + 1))
  fi
}
kept "the side column" 0 "a kept pair naming no file keeps it everywhere"
kept "$q" 0 "a kept pair keeps a rule in the file it names"
kept "app/x/other.cpp" 1 "a kept pair named for another file keeps no rule elsewhere"

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
