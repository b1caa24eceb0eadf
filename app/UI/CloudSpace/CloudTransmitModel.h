#pragma once

#include <QStandardItemModel>

#include "api_cloudspace.h"

// The rows of the transfer page: group headers and the downloads or uploads under them.
//   text: "GOING_IDENTIFY" / "FINISHED_IDENTIFY" for a header, the record's id for a record;
//   257: 0 header, 1 record; 258: the group's CloudTransmitDataModel or the record; 260: selected.
class CloudTransmitModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kKindRole = Qt::UserRole + 1;
    static constexpr int kRecordRole = Qt::UserRole + 2;
    static constexpr int kSelectedRole = Qt::UserRole + 4;
    static constexpr int kHeaderRow = 0;
    static constexpr int kRecordRow = 1;

    using QStandardItemModel::QStandardItemModel;

    void AppendHeader(const CloudTransmitDataModel& group);
    void AppendDownload(const CloudDownloadModel& download, bool selected = false);
    void AppendUpload(const CloudUploadModel& upload, bool selected = false);
};
