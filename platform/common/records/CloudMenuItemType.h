#pragma once

// The entry of the cloud space menu and the page it opens: 0 all files (folders), 1 pictures,
// 2 videos, 3 audio, 4 documents, 5 the transfer list.
using CloudMenuItemType = int;

namespace CloudMenu {
constexpr CloudMenuItemType kAllFiles = 0;
constexpr CloudMenuItemType kPictures = 1;
constexpr CloudMenuItemType kVideos = 2;
constexpr CloudMenuItemType kAudio = 3;
constexpr CloudMenuItemType kDocuments = 4;
constexpr CloudMenuItemType kTransferList = 5;
}  // namespace CloudMenu
