/*
 * Edits one port number beside a read-only receiver label. SetConfig() fills both fields, and from
 * then on each edit runs OnPortEdited(), which uses PortOf() to decide whether the accept button
 * is enabled and whether an error is shown. The dialog sends nothing itself: the opener reads
 * PortText() after acceptance.
 */
#include "WQLBPortSetWidget.h"

#include <QRegExpValidator>
#include <QVBoxLayout>

#include "KRInput.h"
#include "KRLocalization.h"

namespace {
constexpr int kTextType = 802;
constexpr int kTextPort = 801;
constexpr int kTextTitle = 1342;
constexpr int kTextPortRange = 90460;
constexpr int kTextReceiver = 1341;
constexpr int kTextUnknownReceiver = 90802;
constexpr int kFirstType = 1;
constexpr int kLastType = 3;
}  // namespace

WQLBPortSetWidget::WQLBPortSetWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(25, 10, 25, 0);
    layout->setSpacing(10);
    m_type = new KRInput(kr::Text(kTextType));
    m_type->setEnabled(false);
    m_port = new KRInput(kr::Text(kTextPort));
    // Keeps out signs, spaces and letters but sets no limit on length or value; the range is left
    // to PortOf().
    m_port->lineEdit()->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]*$")), m_port));
    layout->addWidget(m_type);
    layout->addWidget(m_port);
    layout->addStretch();
    setWidget(content);
    setResizeEnable(false);
    setTitle(kr::Text(kTextTitle));
    connect(m_port, &KRInput::textChanged, this, &WQLBPortSetWidget::OnPortEdited);
}

QString WQLBPortSetWidget::TypeLabel(int type) {
    // The same name as the receiver's form on the page, never the box's internal code.
    if (type < kFirstType || type > kLastType) return kr::Text(kTextUnknownReceiver);
    // Type 2 gives the receiver word followed by "2".
    return kr::Text(kTextReceiver) + QString::number(type);
}

int WQLBPortSetWidget::PortOf(const QString& text) {
    bool ok = false;
    // The wide type lets 70000 parse and then fail the range check. A number too long even for 64
    // bits clears ok, and both cases give 0, which is no valid port.
    const qlonglong port = text.trimmed().toLongLong(&ok);
    return ok && port >= kMinPort && port <= kMaxPort ? int(port) : 0;
}

void WQLBPortSetWidget::SetConfig(int port, int type) {
    m_port->setText(QString::number(port));
    m_port->lineEdit()->selectAll();
    m_type->setText(TypeLabel(type));
    // Called directly, so the button and the error are right even if setting the text reported no
    // change.
    OnPortEdited();
}

QString WQLBPortSetWidget::PortText() const { return m_port->text(); }

void WQLBPortSetWidget::OnPortEdited() {
    // Only a port the box can listen on is offered; anything else says why.
    const QString text = m_port->text();
    const bool valid = PortOf(text) != 0;
    disableAcceptButtons(!valid);
    // An empty field disables the button without an error, as the user may just be about to type.
    m_port->setError(valid || text.isEmpty() ? QString() : kr::Text(kTextPortRange));
}
