#pragma once

#include <Qt>

// Item roles of the box list.
namespace LoginRole {
constexpr int Picture = Qt::DecorationRole;    // 1: the rounded picture of the class teacher
constexpr int Data = Qt::UserRole + 1;         // 257: header title, or the Device of a box row
constexpr int MenuState = Qt::UserRole + 2;    // 258: card menu button: 0 normal, 1 hovered, 2 pressed
constexpr int TeacherId = Qt::UserRole + 3;    // 259: class teacher id
constexpr int Kind = Qt::UserRole + 4;         // 260: 0 header row, 1 box row
constexpr int SearchKey = Qt::UserRole + 5;    // 261: friend name in upper case
}  // namespace LoginRole
