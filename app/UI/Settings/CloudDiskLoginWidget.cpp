/*
 * Builds a message box with a disk's name, a tip and two input fields. Pressing OK only emits
 * onApply; the handler then reads Account, Password and GetDisk, and a fault goes back to the user
 * through SetPasswordError while the typed text stays in place.
 */
#include "CloudDiskLoginWidget.h"

#include <QLabel>
#include <QVBoxLayout>

#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRWidget.h"

namespace {
constexpr int kTextTitle = 285;
constexpr int kTextTip = 286;
constexpr int kTextAccount = 287;
constexpr int kTextPassword = 289;
constexpr int kSideMargin = 44;
constexpr int kTopMargin = 20;
// Ours: the centred name and tip stand apart from the left-aligned fields below them.
constexpr int kTipGap = 16;
// Ours: wide enough for the error under the password on one line.
constexpr int kContentWidth = 400;
}  // namespace

CloudDiskLoginWidget::CloudDiskLoginWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    setTitle(kr::Text(kTextTitle));
    // Appended to the sheet already set, so the message box keeps its own rules beside those for
    // the fields.
    setStyleSheet(styleSheet() +
                  KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("ipaddress_set_widget.qss")));
    m_content = new KRWidget;
    m_content->setMinimumWidth(kContentWidth);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, 0);
    m_name = new QLabel(m_content);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setAlignment(Qt::AlignCenter);
    // The name comes from the box.
    m_name->setTextFormat(Qt::PlainText);
    m_tip = new QLabel(kr::Text(kTextTip), m_content);
    m_tip->setObjectName(QStringLiteral("tip"));
    m_tip->setAlignment(Qt::AlignCenter);
    m_tip->setWordWrap(true);
    m_account = new KRInput(kr::Text(kTextAccount), QString(), QLineEdit::Normal, m_content);
    m_account->lineEdit()->setMaxLength(kMaxLength);
    m_password = new KRInput(kr::Text(kTextPassword), QString(), QLineEdit::Password, m_content);
    m_password->lineEdit()->setMaxLength(kMaxLength);
    m_group = new KRInputGroup(m_content);
    m_group->addInput(m_account);
    m_group->addInput(m_password);
    layout->addWidget(m_name);
    layout->addWidget(m_tip);
    layout->addSpacing(kTipGap);
    layout->addWidget(m_group);
    setWidget(m_content);
}

// Keeps the whole DiskInfo so the onApply handler can ask which disk the fields belong to. Only
// the label changes here: an account or password typed earlier stays.
void CloudDiskLoginWidget::SetDisk(DiskInfo disk) {
    m_disk = disk;
    m_name->setText(disk.DisplayName());
}

QString CloudDiskLoginWidget::Account() const { return m_account->text(); }

QString CloudDiskLoginWidget::Password() const { return m_password->text(); }

// The content is resized before the dialog, since the dialog has to measure itself around the
// content's new height.
void CloudDiskLoginWidget::SetPasswordError(const QString& text) {
    m_password->setError(text);
    // The dialog grows by the error's line.
    m_content->adjustSize();
    adjustSize();
}

// Returning false stops OK from closing the dialog. Directly connected slots have already run by
// then, so they may set an error before this returns.
bool CloudDiskLoginWidget::acceptIntercept() {
    emit onApply();
    return false;
}
