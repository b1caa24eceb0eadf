#pragma once

// A small picture of one colour, encoded as a box or the cloud sends it.
#include <QByteArray>
#include <QColor>
#include <QSize>

namespace test_pictures {

// size filled with colour, as PNG (or another format Qt writes, such as "JPG").
QByteArray Filled(const QSize& size, const QColor& colour, const char* format = "PNG");

}  // namespace test_pictures
