/*
 * Decouples the transfer page from the class that does the work, here
 * CloudTransmitWidgetController. The calls return nothing; their effect comes back to the page as
 * changes to its model, title and edit mode.
 */
#pragma once

#include "api_cloudspace.h"

// What the transfer page asks of its controller.
class CloudTransmitWidgetCallBack {
public:
    virtual ~CloudTransmitWidgetCallBack() = default;
    virtual void SwitchTransmitType() = 0;
    virtual void FoldGroup(const CloudTransmitDataModel& group) = 0;
    virtual void OperateGroup(const CloudTransmitDataModel& group) = 0;
    virtual void PauseOrResumeDownload(const CloudDownloadModel& download) = 0;
    // Acts as a toggle: a second call with the same id deselects the record.
    virtual void SelectDownload(const CloudDownloadModel& download) = 0;
    virtual void SelectUpload(const CloudUploadModel& upload) = 0;
    virtual void SelectAll() = 0;
    virtual void ClearSelection() = 0;
    virtual void DeleteSelected() = 0;
    virtual void DeleteDownload(const CloudDownloadModel& download) = 0;
    virtual void DeleteUpload(const CloudUploadModel& upload) = 0;
};
