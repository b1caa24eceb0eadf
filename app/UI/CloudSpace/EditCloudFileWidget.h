#pragma once

#include "KRMessageBox.h"
#include "api_cloudspace.h"

class QLabel;
class KRInput;

// The name editor of the cloud file page: the name of a new folder, or the new name of a file or
// folder. Ok stays disabled while the name is blank.
class EditCloudFileWidget : public KRMessageBox {
    Q_OBJECT
public:
    // A new folder's name is at most this long; a rename accepts at least the current name's length.
    static constexpr int kMaxNewNameLength = 20;

    explicit EditCloudFileWidget(QWidget* parent = nullptr);

    // A record with an id is renamed; one without asks for a new folder's name.
    void SetFileItem(const CloudFileItem& item);
    QString GetFileName() const;
    KRInput* Input() const { return m_input; }

    // The text a rename starts from: a file's name without its trailing "." + extension; a folder's
    // name whole.
    static QString EditableName(const CloudFileItem& item);
    // The name a rename gives: what was typed and the extension the field left out, if it left one out.
    static QString RenamedName(const CloudFileItem& item, const QString& typed);

public slots:
    void UpdateAcceptButtonsStatus();

private:
    QLabel* m_icon = nullptr;
    KRInput* m_input = nullptr;
};
