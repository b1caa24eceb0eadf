/*
 * Turns transfer groups and records into single-column rows. Each row stores its own copy of the
 * group or record in a QVariant, so a later change to the source shows only after the row's data
 * is set again or the model is rebuilt.
 */
#include "CloudTransmitModel.h"

namespace {
QStandardItem* RecordItem(const QString& id, const QVariant& record, bool selected) {
    // The id is the item's text because the controller finds a record's row by comparing text.
    auto* item = new QStandardItem(id);
    item->setData(CloudTransmitModel::kRecordRow, CloudTransmitModel::kKindRole);
    item->setData(record, CloudTransmitModel::kRecordRole);
    item->setData(selected, CloudTransmitModel::kSelectedRole);
    return item;
}
}  // namespace

void CloudTransmitModel::AppendHeader(const CloudTransmitDataModel& group) {
    auto* item = new QStandardItem(group.GetStatus() == 1 ? QStringLiteral("FINISHED_IDENTIFY")
                                                          : QStringLiteral("GOING_IDENTIFY"));
    item->setData(kHeaderRow, kKindRole);
    item->setData(QVariant::fromValue(group), kRecordRole);
    appendRow(item);
}

void CloudTransmitModel::AppendDownload(const CloudDownloadModel& download, bool selected) {
    appendRow(RecordItem(download.GetID(), QVariant::fromValue(download), selected));
}

void CloudTransmitModel::AppendUpload(const CloudUploadModel& upload, bool selected) {
    appendRow(RecordItem(upload.GetID(), QVariant::fromValue(upload), selected));
}
