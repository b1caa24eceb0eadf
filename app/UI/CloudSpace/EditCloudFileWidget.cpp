#include "EditCloudFileWidget.h"

#include <QLabel>
#include <QVBoxLayout>

#include "CommonTool.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRWidget.h"

namespace {
constexpr int kIconSize = 48;  // ours
constexpr int kTextExtensionKept = 92166;  // ours: the grey line under a file's name

using kr::Text;

QPixmap IconOf(int fileType) {
    return CommonTool::GetCloudFileIconByType(fileType).scaled(kIconSize, kIconSize, Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation);
}
}  // namespace

EditCloudFileWidget::EditCloudFileWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    auto* body = new KRWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(40, 20, 40, 0);
    layout->setSpacing(15);
    m_icon = new QLabel(body);
    m_icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_icon);
    m_input = new KRInput(QString(), QString(), QLineEdit::Normal, body);
    m_input->lineEdit()->setMaxLength(kMaxNewNameLength);
    layout->addWidget(m_input);
    setWidget(body);
    disableAcceptButtons(true);
    m_input->lineEdit()->setFocus(Qt::OtherFocusReason);
    connect(m_input->lineEdit(), &QLineEdit::textEdited, this, &EditCloudFileWidget::UpdateAcceptButtonsStatus,
            Qt::QueuedConnection);
}

QString EditCloudFileWidget::EditableName(const CloudFileItem& item) {
    const QString name = item.GetName();
    if (item.GetExtension().isEmpty())
        return name;
    // Cut at the first "." + extension, spelt as the record spells it: "a.pdf.bak.pdf" shows "a".
    const int at = name.indexOf(QLatin1Char('.') + item.GetExtension(), 0, Qt::CaseSensitive);
    return at < 0 ? name : name.left(at);
}

QString EditCloudFileWidget::RenamedName(const CloudFileItem& item, const QString& typed) {
    return typed + item.GetName().mid(EditableName(item).size());
}

void EditCloudFileWidget::SetFileItem(const CloudFileItem& item) {
    if (!item.GetID().isEmpty()) {
        setTitle(Text(1614));
        m_input->setPlaceholderText(Text(item.GetIsDir() ? 1616 : 1615));
        m_icon->setPixmap(IconOf(item.GetFileType()));
        const QString text = EditableName(item);
        // A name made elsewhere may be longer than a new one may be; it is shown and kept whole.
        m_input->lineEdit()->setMaxLength(qMax(kMaxNewNameLength, text.size()));
        m_input->setText(text);
        // The field leaves the extension out, so the line under it says that a rename keeps it.
        const QString kept = item.GetName().mid(text.size());
        m_input->setTip(kept.isEmpty() ? QString() : Text(kTextExtensionKept).arg(kept));
    } else {
        setTitle(Text(1612));
        m_input->setPlaceholderText(Text(1613));
        m_icon->setPixmap(IconOf(CommonTool::kCloudFolder));
    }
    UpdateAcceptButtonsStatus();
}

QString EditCloudFileWidget::GetFileName() const { return m_input->text().trimmed(); }

void EditCloudFileWidget::UpdateAcceptButtonsStatus() { disableAcceptButtons(GetFileName().isEmpty()); }
