#pragma once

#include <QPixmap>
#include <QSize>

#include "CommonApi.h"
#include "KRWidget.h"

class QLabel;
class QPushButton;
class QStackedLayout;
class MemberOperateWidget;

// One classroom on the display grid: its thumbnail (or a notice when it is offline, has left or
// has no picture yet), its number and name, and the camera and delete buttons.
class MemberOperateCell : public KRWidget {
    Q_OBJECT
public:
    explicit MemberOperateCell(MemberOperateWidget* parent);
    ~MemberOperateCell() override;

    void SetMember(const OLCRAttendClass& member);
    OLCRAttendClass Member() const { return m_member; }
    // Each acts only when uuid is this cell's classroom.
    void SetVideoSource(int source, const QString& uuid);
    void SetStatus(int status, const QString& uuid);
    void SetThumbnail(const QPixmap& pixmap, const QString& uuid);

    QPixmap Thumbnail() const { return m_thumbnail; }
    QPixmap Picture() const { return m_picture; }
    QLabel* ThumbnailLabel() const { return m_thumbnailLabel; }
    QWidget* TipWidget() const { return m_tipWidget; }
    QPushButton* TipButton() const { return m_tipButton; }
    QLabel* IdLabel() const { return m_idLabel; }
    QLabel* NameLabel() const { return m_nameLabel; }
    QPushButton* TeacherButton() const { return m_teacherButton; }
    QPushButton* StudentButton() const { return m_studentButton; }
    QPushButton* DeleteButton() const { return m_deleteButton; }

    // The room the name leaves for the buttons.
    static constexpr int kNameInset = 30;
    // The largest picture a cell keeps: a cell that takes the grid's whole row (about 650 px wide)
    // stays sharp only when scaled down to, never up from a picture of about its own size.
    static constexpr QSize kLargestPicture{1280, 720};

signals:
    void deleteMember(OLCRAttendClass member);
    void changeVideoSource(OLCRAttendClass member);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool IsMine(const QString& uuid) const;
    void UpdateButtons();
    void UpdateName();
    void UpdateTip();
    void ScaleThumbnail();

    OLCRAttendClass m_member;
    QPixmap m_picture;    // as it came
    QPixmap m_thumbnail;  // scaled to fill the cell
    QStackedLayout* m_stack = nullptr;
    QLabel* m_thumbnailLabel = nullptr;
    KRWidget* m_tipWidget = nullptr;
    QPushButton* m_tipButton = nullptr;
    KRWidget* m_operateWidget = nullptr;
    QLabel* m_idLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QPushButton* m_teacherButton = nullptr;
    QPushButton* m_studentButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
