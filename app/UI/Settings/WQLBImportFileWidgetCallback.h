#pragma once

#include <QString>

// What the class import window asks of its controller.
class WQLBImportFileWidgetCallback {
public:
    virtual ~WQLBImportFileWidgetCallback() = default;
    virtual void SaveTemplate(QString folder) = 0;
    virtual void CancelImport() = 0;
    virtual void OpenFolder(QString path) = 0;
    virtual void ImportFile(QString path) = 0;
    virtual void FinishImport() = 0;
};
