/*
 * Builds a classroom cell from three stacked layers: the picture at the bottom, a notice over it,
 * and the number, name and buttons on top. The cell keeps its own copy of the record, and its
 * setters change that copy first and then refresh just the part that reads it. SetMember has to
 * come before the other setters, because they compare the uuid they get with the one in the
 * record. Clicks change nothing here: they leave as signals, and the result comes back through
 * SetVideoSource or through the removal of the cell.
 */
#include "MemberOperateCell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "MemberBaseDelegate.h"
#include "MemberOperateWidget.h"
#include "OwnResource.h"

namespace {
// UpdateButtons takes a source other than this one as the student camera.
constexpr int kTeacherCamera = 1;
constexpr int kTeacherCameraText = 1300;
constexpr int kStudentCameraText = 1301;
constexpr int kDeleteText = 551;
constexpr int kStatusOffline = 2;
constexpr int kStatusLeft = 3;

QPushButton* IconButton(const QString& name, const QString& icon, int tip, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("role", QStringLiteral("icon"));
    button->setIcon(QIcon(OwnResource(icon)));
    button->setToolTip(kr::Text(tip));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
}  // namespace

MemberOperateCell::MemberOperateCell(MemberOperateWidget* parent) : KRWidget(parent) {
    setObjectName(QStringLiteral("member-operate-cell"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // StackAll keeps all layers visible at once; the default mode would show the current one alone
    // and hide the picture behind the buttons.
    m_stack->setStackingMode(QStackedLayout::StackAll);

    m_thumbnailLabel = new QLabel(this);
    m_thumbnailLabel->setObjectName(QStringLiteral("thumbnail-label"));
    m_thumbnailLabel->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_thumbnailLabel);

    m_tipWidget = new KRWidget(this);
    m_tipWidget->setObjectName(QStringLiteral("tip-widget"));
    auto* tipColumn = new QVBoxLayout(m_tipWidget);
    m_tipButton = new QPushButton(m_tipWidget);
    m_tipButton->setObjectName(QStringLiteral("tip-btn"));
    // The button only serves to show an icon with text, so it is disabled and cannot be clicked.
    m_tipButton->setEnabled(false);
    tipColumn->addWidget(m_tipButton, 0, Qt::AlignCenter);
    m_stack->addWidget(m_tipWidget);

    m_operateWidget = new KRWidget(this);
    m_operateWidget->setObjectName(QStringLiteral("operate-widget"));
    auto* column = new QVBoxLayout(m_operateWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout();
    top->setObjectName(QStringLiteral("top-bar"));
    top->setContentsMargins(0, 0, 0, 0);
    m_idLabel = new QLabel(m_operateWidget);
    m_idLabel->setObjectName(QStringLiteral("cell-id-label"));
    m_idLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel = new QLabel(m_operateWidget);
    m_nameLabel->setObjectName(QStringLiteral("name-label"));
    // Names come from the box.
    m_nameLabel->setTextFormat(Qt::PlainText);
    top->addWidget(m_idLabel);
    top->addWidget(m_nameLabel, 1);
    column->addLayout(top);
    column->addStretch(1);
    auto* bottom = new QHBoxLayout();
    bottom->setObjectName(QStringLiteral("bottom-bar"));
    bottom->setContentsMargins(0, 0, 0, 0);
    m_teacherButton = IconButton(QStringLiteral("teacher-btn"), QStringLiteral(":/icon_video_source_teacher.png"),
                                 kTeacherCameraText, m_operateWidget);
    m_teacherButton->setCheckable(true);
    m_studentButton = IconButton(QStringLiteral("student-btn"), QStringLiteral(":/icon_video_source_student.png"),
                                 kStudentCameraText, m_operateWidget);
    m_studentButton->setCheckable(true);
    m_deleteButton = IconButton(QStringLiteral("delete-btn"), QStringLiteral(":/icon_delete_white_normal.png"),
                                kDeleteText, m_operateWidget);
    bottom->addStretch(1);
    bottom->addWidget(m_teacherButton);
    bottom->addWidget(m_studentButton);
    bottom->addWidget(m_deleteButton);
    column->addLayout(bottom);
    m_stack->addWidget(m_operateWidget);
    // In StackAll mode the current widget is raised to the top, which lets the buttons receive the
    // clicks rather than the layers below.
    m_stack->setCurrentWidget(m_operateWidget);

    // The buttons show the box's camera; a click asks for the other one and waits for the push.
    for (QPushButton* camera : {m_teacherButton, m_studentButton}) {
        // A checkable button has already toggled itself when clicked arrives. UpdateButtons puts
        // both back to the camera in the record, so the signal carries the record with the camera
        // still in use, not the one asked for.
        connect(camera, &QPushButton::clicked, this, [this] {
            UpdateButtons();
            emit changeVideoSource(m_member);
        });
    }
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { emit deleteMember(m_member); });
    UpdateTip();
}

MemberOperateCell::~MemberOperateCell() = default;

bool MemberOperateCell::IsMine(const QString& uuid) const { return uuid == m_member.GetEduUuid(); }

void MemberOperateCell::SetMember(const OLCRAttendClass& member) {
    m_member = member;
    // Style sheet rules that select on a dynamic property are not evaluated again when the
    // property changes; unpolish and polish force that. Numbers below 1, such as 0, get the
    // speaker look.
    if (member.GetNumber() < 1) {
        m_idLabel->setProperty("bSpeaker", true);
        m_idLabel->style()->unpolish(m_idLabel);
        m_idLabel->style()->polish(m_idLabel);
    }
    m_idLabel->setText(MemberBaseDelegate::NumberLabel(member));
    UpdateName();
    UpdateButtons();
    UpdateTip();
}

// The record is written before UpdateButtons runs, since the checked states are read from it. The
// grid offers each push to all its cells, so a foreign uuid is normal and is ignored.
void MemberOperateCell::SetVideoSource(int source, const QString& uuid) {
    if (!IsMine(uuid)) return;
    m_member.SetVideoSource(source);
    m_member.OnVideoSourceChanged();
    UpdateButtons();
}

void MemberOperateCell::SetStatus(int status, const QString& uuid) {
    if (!IsMine(uuid)) return;
    m_member.SetStatus(status);
    m_member.OnStatusChanged();
    UpdateTip();
}

// A null pixmap takes the picture away again. ScaleThumbnail must run before UpdateTip, which
// looks at the scaled copy to decide between picture and notice.
void MemberOperateCell::SetThumbnail(const QPixmap& pixmap, const QString& uuid) {
    if (!IsMine(uuid)) return;
    m_picture = pixmap;
    ScaleThumbnail();
    UpdateTip();
}

// Expanding fills the cell and lets the surplus fall outside: a 1280x960 picture in a 320x180 cell
// becomes 320x240, and the centred label cuts 30 rows at the top and 30 at the bottom. A null
// picture, or a cell without a size yet, passes the picture on unscaled.
void MemberOperateCell::ScaleThumbnail() {
    // The label fills the cell; scaled again from the picture as it came whenever the cell's size changes.
    m_thumbnail = m_picture.isNull() || size().isEmpty()
                      ? m_picture
                      : m_picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    m_thumbnailLabel->setPixmap(m_thumbnail);
}

void MemberOperateCell::resizeEvent(QResizeEvent* event) {
    KRWidget::resizeEvent(event);
    // The shortened name depends on the cell's width, so it is cut anew from the full name in the
    // record.
    UpdateName();
    if (!m_picture.isNull()) ScaleThumbnail();
}

void MemberOperateCell::UpdateButtons() {
    const bool teacher = m_member.GetVideoSource() == kTeacherCamera;
    m_teacherButton->setChecked(teacher);
    m_studentButton->setChecked(!teacher);
}

// Cuts the middle out of a long name so that its start and end stay readable, and keeps the full
// name in the tooltip. In a cell narrower than kNameInset, say 20 wide, the room is held at 0
// instead of going to -10.
void MemberOperateCell::UpdateName() {
    const QString name = m_member.GetOLCRShowName();
    m_nameLabel->setText(
        m_nameLabel->fontMetrics().elidedText(name, Qt::ElideMiddle, qMax(0, width() - kNameInset)));
    m_nameLabel->setToolTip(name);
}

void MemberOperateCell::UpdateTip() {
    // An absent classroom's number is grey.
    const bool absent = m_member.GetStatus() == kStatusOffline || m_member.GetStatus() == kStatusLeft;
    // A property that was never set reads as false, so a present classroom costs no repolish; the
    // style is evaluated again only when the state flips.
    if (m_idLabel->property("absent").toBool() != absent) {
        m_idLabel->setProperty("absent", absent);
        m_idLabel->style()->unpolish(m_idLabel);
        m_idLabel->style()->polish(m_idLabel);
    }
    QString icon;
    // Notice returns the text and fills in the icon's name; an empty text means that the picture
    // is to be shown.
    const QString notice = MemberBaseDelegate::Notice(m_member.GetStatus(), !m_thumbnail.isNull(), &icon);
    // The two visibilities are opposites, so the notice and the picture never show together.
    m_tipWidget->setVisible(!notice.isEmpty());
    m_thumbnailLabel->setVisible(notice.isEmpty());
    if (notice.isEmpty()) return;
    m_tipButton->setIcon(QIcon(OwnResource(icon)));
    m_tipButton->setText(notice);
}
