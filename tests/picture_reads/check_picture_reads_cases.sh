#!/usr/bin/env bash
# Runs scripts/check-picture-reads.py on a small tree once per case: one file with one piece of
# code, and whether the check must report it.
# Usage: check_picture_reads_cases.sh PYTHON CHECK-SCRIPT
set -uo pipefail
python=$1
check=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

base() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"/{app/UI/A,platform/common/widgets,libs/l,sim,tests/a}
  cd "$work/tree" || exit 2
}

failures=0
# case PATH CODE EXPECT(report|clean) WHY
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

case_ app/UI/A/x.cpp 'QImageReader header(&buffer); const QSize s = header.size();' report "a reader of its own"
case_ app/UI/A/x.h '#include <QImageReader>' report "the reader's header"
case_ libs/l/x.cpp 'QImage image = QImage::fromData(bytes);' report "fromData"
case_ sim/x.cpp 'QPixmap p; p.loadFromData(bytes, "PNG");' report "loadFromData"
case_ app/UI/A/x.cpp 'QSvgRenderer renderer(bytes);' report "a vector picture"
case_ app/UI/A/x.cpp 'const QImage image(path);' report "a picture made from a file name"
case_ app/UI/A/x.cpp 'label->setPixmap(QPixmap(m_savedFile));' report "a pixmap made from a file name"
case_ app/UI/A/x.cpp 'const QImage saved(QDir(folder).filePath(name), "PNG");' report "a file name with its format"
case_ platform/common/widgets/x.cpp 'button->setIcon(QIcon(
    iconFile));' report "an icon made from a file name, over two lines"
case_ app/UI/A/x.cpp 'auto* movie = new QMovie(path, QByteArray(), this);' report "an animation from a file name"
case_ app/UI/A/x.cpp 'QImage image; image.load(path);' report "load"
case_ app/UI/A/x.cpp 'QPixmap(":/icon.png");' clean "our own picture"
case_ app/UI/A/x.cpp 'QPixmap(QStringLiteral(":/icon.png"));' clean "our own picture, as a literal"
case_ app/UI/A/x.cpp 'QPixmap(pressed ? QStringLiteral(":/a.png")
                        : QStringLiteral(":/b.png"));' clean "one of two of our own pictures"
case_ app/UI/A/x.cpp 'QPixmap(OwnResource(name));' clean "a name that can only be ours"
case_ app/UI/A/x.cpp 'QPixmap(QStringLiteral("/tmp/a.png"));' report "a file by its path"
case_ app/UI/A/x.cpp 'QImage image(size, QImage::Format_ARGB32);' clean "a picture drawn here"
case_ app/UI/A/x.cpp 'QPixmap picture(side, side);' clean "a square drawn here"
case_ app/UI/A/x.cpp 'QPixmap full(r.size());' clean "a size"
case_ app/UI/A/x.cpp 'QPixmap ReadPicture(const QString& file);' clean "a declaration"
case_ app/UI/A/x.cpp 'QPixmap copy(QPixmap::fromImage(image));' clean "a copy"
case_ app/UI/A/x.cpp 'const int n = m_count.load(std::memory_order_relaxed);' clean "an atomic"
case_ app/UI/A/x.cpp '// QImageReader was here once' clean "a comment"
case_ platform/common/widgets/PictureReader.cpp 'QImageReader reader(device);' clean "the reader itself"
case_ app/UI/A/x.cpp 'const QImage image = PictureReader::Read(data, bound, PictureReader::Shown::Small);' report "a decode on the GUI thread"
case_ app/UI/A/x.cpp 'return PictureReader :: ReadFile(
    path, bound, PictureReader::Shown::Whole);' report "a file decoded on the GUI thread, over two lines"
case_ app/UI/A/x.cpp 'const QSize s = PictureReader::DeclaredSize(data, PictureReader::Shown::Small);' clean "a header read"
case_ app/UI/A/x.cpp 'm_decoder = new PictureDecoder(bound, PictureReader::Shown::Small, this);' clean "a decoder made"
case_ platform/common/widgets/PictureDecoder.cpp 'return PictureReader::Read(data, bound, shown);' clean "the decoder's work"

if [ $failures -ne 0 ]; then
  echo "$failures cases failed"
  exit 1
fi
echo "all cases passed"
