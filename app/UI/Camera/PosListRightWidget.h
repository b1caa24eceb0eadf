#pragma once

#include <QPointer>

#include "CameraPosition.h"
#include "PosListWidget.h"

class KRMessageBox;
class QAction;
class QPushButton;

// The position grid beside the camera picture, with add and clear buttons and a context menu
// that renames or removes a position. Every action asks in a dialog first.
class PosListRightWidget : public PosListWidget {
    Q_OBJECT
public:
    explicit PosListRightWidget(QWidget* parent = nullptr);
    ~PosListRightWidget() override;

    void ShowEmpty(bool empty) override;
    void SetEnabled(bool enabled);

    QPushButton* AddButton();
    QPushButton* ClearButton();
    QAction* RemoveAction();
    QAction* RenameAction();
    KRMessageBox* OpenDialog() const;
    CameraPosition MenuPosition() const { return m_menuPosition; }

    // The default name the add dialog proposes for these used numbers (the smallest free from 1).
    static int FirstFreeNumber(const QList<int>& used);
    // How much of the grid's foot to leave empty at this height so that a row the foot cuts shows
    // no more than the upper half of its picture: a row either shows whole or plainly goes on.
    static int HiddenFoot(int height, int spacing, const QSize& cell);
    // At most this many characters in a name.
    static constexpr int kMaxNameLength = 200;

public slots:
    void OnListRightMenuRequested(const QPoint& pos);
    void OnRemoveActionTriggered();
    void OnRenameActionTriggered();
    void OnBtnAddClicked();
    void OnBtnClearClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KRMessageBox* OpenBox(int type);
    KRMessageBox* OpenNameBox(int titleId, const QString& text);

    QPushButton* m_add = nullptr;
    QPushButton* m_clear = nullptr;
    QAction* m_remove = nullptr;
    QAction* m_rename = nullptr;
    QPointer<KRMessageBox> m_dialog;
    CameraPosition m_menuPosition;
};
