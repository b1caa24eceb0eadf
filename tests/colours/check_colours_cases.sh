#!/usr/bin/env bash
# Runs scripts/check-colours.py on a small tree once per case: one file with one line, and whether
# the check must report that line.
# Usage: check_colours_cases.sh PYTHON CHECK-SCRIPT
set -uo pipefail
python=$1
check=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree around each case: a palette, the named colours, one picture tool with a helper header,
# one program that the screenshots script runs, and a test that is no picture tool.
base() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"/{app,platform,sim,scripts,resources/qss,resources/svg,resources/web,tests/a}
  cd "$work/tree" || exit 2
  printf '/* Theme.\n\nPalette\n@accent: #0078FF;\n@dark-overlay: rgba(35, 35, 35, 217);\n@white: #FFFFFF;\n\nType\n@other: #123456;\n*/\nQWidget { color: #654321; }\n' \
    > resources/qss/theme.qss
  printf '// Colours the windows name.\n#FF0000\n#00ff00\n' > resources/qss/named-colours.txt
  printf 'tools=(shot_a plain_tool)\n' > scripts/screenshots.sh
  printf 'render() { :; }\n' > resources/render.sh
  printf 'orvanta_add_picture_tool(NAME shot_a SOURCES shot_a.cpp\n  LIBS Lib)\nadd_executable(plain_tool plain_tool.cpp)\nadd_executable(other_tool other_tool.cpp)\n' \
    > tests/a/CMakeLists.txt
  printf '#include "Helper.h"\n' > tests/a/shot_a.cpp
  : > tests/a/Helper.h
  : > tests/a/plain_tool.cpp
}

failures=0
# case PATH LINE EXPECT(report|clean) WHY
case_() {
  base
  printf '%s\n' "$2" >> "$1"
  out=$("$python" "$check" --root "$work/tree" 2>&1)
  status=$?
  if [ "$3" = report ]; then
    if [ $status -ne 1 ] || ! grep -q "^$1:[0-9]*: " <<<"$out"; then
      echo "FAIL: $4: $1: '$2' not reported (status $status): $out"
      failures=$((failures + 1))
    fi
  elif [ $status -ne 0 ]; then
    echo "FAIL: $4: $1: '$2' reported (status $status): $out"
    failures=$((failures + 1))
  fi
}

case_ app/x.cpp 'QColor(QStringLiteral("#123456"));' report "a hex colour outside the theme"
case_ app/x.cpp 'QColor(QStringLiteral("#0078ff"));' clean "a palette colour, any case"
case_ app/x.cpp 'QColor(QStringLiteral("#FF0078FF"));' clean "a palette colour with an alpha"
case_ app/x.cpp 'QColor(35, 35, 35, 100);' clean "a palette colour given by its parts"
case_ app/x.cpp 'QColor(QStringLiteral("#FF0000"));' clean "a named colour"
case_ app/x.cpp 'QColor(QStringLiteral("#0f0"));' clean "a named colour, short form"
case_ app/x.cpp 'QColor(QStringLiteral("#654321"));' report "a colour of theme.qss outside its palette"
case_ app/x.cpp 'QColor(QStringLiteral("#123456"));' report "a colour after the palette block"
case_ app/x.cpp 'painter.setPen(QColor(0x12, 0x34, 0x56));' report "parts in hex"
case_ app/x.cpp 'painter.setPen(QColor(18, 52, 86, 200));' report "parts with an alpha"
case_ app/x.cpp 'image.fill(QColor(0x123456));' report "one hex number"
case_ app/x.cpp 'line[0] = qRgb(18, 52, 86);' report "qRgb"
case_ app/x.cpp 'painter.setPen(Qt::darkCyan);' report "a named Qt colour"
case_ app/x.cpp 'painter.setPen(Qt::white);' clean "a named Qt colour of the palette"
case_ app/x.cpp 'constexpr int kLimit = 0x123456;' clean "a hex number that is no colour"
case_ app/x.cpp '#include "Abc.h"' clean "no colour"
case_ platform/y.h 'const char* c = "#abc";' report "a short colour"
case_ resources/qss/a.qss 'QPushButton#add-button { color: @accent; }' clean "an object name, not a colour"
case_ resources/qss/a.qss 'QPushButton#add { color: rgb(1, 2, 3); }' report "rgb() in a sheet"
case_ resources/qss/a.qss 'QWidget { background: rgba(0, 120, 255, 0.25); }' clean "the accent with an alpha"
case_ resources/svg/i.svg '<rect fill="#F5A623"/>' report "an icon"
case_ resources/render.sh 'render x x.png "#2C3342"' report "the render script"
case_ resources/web/p.html '<body style="background:#1b1b1b">' report "a web page"
case_ tests/a/shot_a.cpp 'AddSnapshot(SnapshotPicture(0x3C78D8));' report "a hex number in a picture tool"
case_ tests/a/Helper.h 'setStyleSheet("QWidget#holder { background: #171B24; }");' report "a header a picture tool includes"
case_ tests/a/plain_tool.cpp 'setStyleSheet("X{background-color:#202020;}");' report "a program the screenshots script runs"
case_ tests/a/other_tool.cpp 'setStyleSheet("X{background-color:#202020;}");' clean "a program no picture is taken with"
case_ tests/a/tst_a.cpp 'QCOMPARE(pixel, QColor(QStringLiteral("#123456")));' clean "a test that takes no picture"
# Painter code: declarations, braces, alpha words, other colour models, names and gradients.
case_ app/x.cpp 'const QColor kGrid(0xE6, 0xE8, 0xEC);' report "a declared colour with literal parts"
case_ app/x.cpp 'const QColor kGrid{230, 232, 236};' report "a colour in braces"
case_ app/x.cpp 'const QColor kAccent(0, 120, 255);' clean "a declared palette colour"
case_ app/x.cpp 'painter.fillRect(r, QColor(0x80123456));' report "an alpha-and-colour number"
case_ app/x.cpp 'painter.fillRect(r, QColor(0x800078FF));' clean "the accent with an alpha, as one number"
case_ app/x.cpp 'QBrush b(QColor::fromRgba(0xFF123456));' report "fromRgba"
case_ app/x.cpp 'painter.setPen(QColor::fromHsv(200, 200, 200));' report "a colour given by hue"
case_ app/x.cpp 'painter.setPen(QColor::fromRgbF(0.2, 0.4, 0.6));' report "a colour given by fractions"
case_ app/x.cpp 'painter.setPen(QColor::fromRgbF(1.0, 1.0, 1.0));' clean "white by fractions"
case_ app/x.cpp 'colour.setRgb(18, 52, 86);' report "setRgb"
case_ app/x.cpp 'painter.setPen(QColor(QStringLiteral("orange")));' report "a colour named in words"
case_ app/x.cpp 'painter.setPen(QColor("white"));' clean "white named in words"
case_ app/x.cpp 'colour.setNamedColor("tomato");' report "setNamedColor"
case_ app/x.cpp 'label->setStyleSheet("QLabel{color: orange;}");' report "a colour word in a sheet in code"
case_ resources/qss/a.qss 'QLabel { border: 1px solid gray; }' report "a colour word in a sheet"
case_ resources/qss/a.qss 'QLabel#orange-label { color: @accent; }' clean "a word in an object name"
case_ app/x.cpp 'painter.setPen(static_cast<Qt::GlobalColor>(index));' report "a Qt colour made from a number"
case_ app/x.cpp 'QPen pen(QBrush(Qt::darkYellow), 2);' report "a named Qt colour in a pen"
case_ app/x.cpp 'gradient.setColorAt(0, QColor(QStringLiteral("#FF0000")));' clean "a gradient stop a window names"
case_ app/x.cpp 'gradient.setColorAt(1, QColor(QStringLiteral("#FFFFFF")));' report "a palette colour in a gradient of ours"
case_ app/x.cpp 'gradient.setColorAt(0, KRTheme::Color("accent"));' report "a theme colour in a gradient of ours"
case_ app/x.cpp 'fade.setColorAt(1, m_background);' clean "a stop of a colour given elsewhere"
case_ resources/qss/a.qss 'QWidget { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0078FF, stop:1 #FFFFFF); }' report "a gradient in a sheet"
case_ sim/s.cpp 'image.fill(QColor(18, 52, 86));' clean "the simulated box"

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
