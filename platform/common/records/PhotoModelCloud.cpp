#include "api_cloudspace.h"
#include "api_files.h"

namespace {
// Where a PhotoModel's file lives: 2 is a cloud file, reached through its link.
constexpr int kLoadTypeCloud = 2;
}  // namespace

PhotoModel::PhotoModel(const CloudFileItem& item) : PhotoModel(static_cast<QObject*>(nullptr)) {
    SetLoadType(kLoadTypeCloud);
    SetFileType(item.GetFileType());
    SetFileName(item.GetName());
    SetFilePath(item.GetUrl());
    SetIsDir(item.GetIsDir());
}
