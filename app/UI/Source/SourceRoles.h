#pragma once

#include <Qt>

// Item roles of the source lists (column 0 of every model).
namespace SourceRole {
constexpr int Key = Qt::DisplayRole;             // the decimal surface id
constexpr int Thumbnail = Qt::DecorationRole;    // QPixmap
constexpr int Photo = Qt::UserRole + 4;          // 260: PhotoModel of a file row
constexpr int Surface = Qt::UserRole + 5;        // 261: SurfaceItem
constexpr int MouseState = Qt::UserRole + 6;     // 262: 0 none, 16 hovered, 32 pressed
constexpr int OnScreen = Qt::UserRole + 7;       // 263: bool
constexpr int Broadcast = Qt::UserRole + 8;      // 264: bool, group rows
constexpr int RowKind = Qt::UserRole + 9;        // 265: 0 section header, 1 source
}  // namespace SourceRole

namespace SourceMouse {
constexpr int None = 0;
constexpr int Hovered = 16;
constexpr int Pressed = 32;
}  // namespace SourceMouse

// The strip under a row's picture that holds its name.
constexpr int kSourceNameHeight = 18;
// The MIME type of a dragged source.
constexpr char kSurfaceMimeType[] = "custom/surface";
