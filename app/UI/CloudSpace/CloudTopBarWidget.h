#pragma once

#include "CloudMenuItemType.h"
#include "KRWidget.h"

class QPushButton;

// The bar above a cloud page: back (carrying the page's title), new folder, upload and select all.
// It keeps the page type and the back flag and emits; the page decides what the clicks do.
class CloudTopBarWidget : public KRWidget {
    Q_OBJECT
public:
    explicit CloudTopBarWidget(CloudMenuItemType type, QWidget* parent = nullptr);

    void SetBackVisible(bool visible);
    bool IsBackVisible() const { return m_backVisible; }
    void SetTitle(const QString& title);
    void SetEditMode(bool edit);
    void SetAllSelected(bool selected);

    QPushButton* BackButton() const { return m_back; }
    QPushButton* AddFoldButton() const { return m_addFold; }
    QPushButton* UploadButton() const { return m_upload; }
    QPushButton* SelectAllButton() const { return m_selectAll; }

signals:
    void backClicked();
    void addFoldClicked();
    void uploadClicked();
    void selectAllClicked(bool bChecked);

private:
    void OnBackClicked();
    void OnSelectAllClicked(bool checked);

    CloudMenuItemType m_type;
    bool m_backVisible = false;
    QPushButton* m_back = nullptr;
    QPushButton* m_addFold = nullptr;
    QPushButton* m_upload = nullptr;
    QPushButton* m_selectAll = nullptr;
};
