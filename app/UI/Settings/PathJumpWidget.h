#pragma once

#include <QPushButton>
#include <QString>

#include "KRWidget.h"

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

// One folder of the path bar: its name (elided to kMaxTextWidth pixels) and the whole path it
// stands for.
class PathButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Path READ GetPath WRITE SetPath NOTIFY OnPathChanged)
public:
    static constexpr int kMaxTextWidth = 160;

    explicit PathButton(const QString& text, QWidget* parent = nullptr);

    QString GetPath() const { return m_path; }
    void SetPath(const QString& path);

signals:
    void OnPathChanged();

private:
    QString m_path;
};

// A bar of folder buttons (root > a > b) for a folder tree of the box. The owner hands it each
// folder it has listed; a click reports the button's path and changes nothing until the owner
// lists that folder and hands its path back.
class PathJumpWidget : public KRWidget {
    Q_OBJECT
public:
    explicit PathJumpWidget(QWidget* parent = nullptr);

    // Cuts the bar back to the button of path, or appends one for it.
    void SetCurrentPath(const QString& path);
    // Removes the button of id, the buttons after it and the separator before it.
    void TruncateFrom(int id);

    // The buttons from left to right.
    QList<PathButton*> Buttons() const;

signals:
    void pathChanged(QString path);

public slots:
    void onGroupBtnClicked(QAbstractButton* pButton);

private:
    QButtonGroup* Group();
    PathButton* NewButton(const QString& text, const QString& path);
    // The last button is the folder shown: plain text, not a link.
    void MarkCurrent();

    QHBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_inner = nullptr;
    QButtonGroup* m_group = nullptr;
};
