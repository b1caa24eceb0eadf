/*
 * Builds the name and id form inside a message box and ties the accept button to its content: it
 * can be used only while both fields hold something other than spaces. The check reads the same
 * trimmed getters that callers use, so what it approves is what they get.
 */
#include "WQLBEditPenWidget.h"

#include <QVBoxLayout>

#include "KRInput.h"
#include "KRLocalization.h"

namespace {
constexpr int kTextName = 816;
constexpr int kTextId = 818;
}  // namespace

WQLBEditPenWidget::WQLBEditPenWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(40, 20, 40, 0);
    layout->setSpacing(15);
    auto* group = new KRInputGroup;
    m_name = new KRInput(kr::Text(kTextName));
    m_name->setUserData(0);
    m_name->lineEdit()->setMaxLength(kMaxLength);
    m_id = new KRInput(kr::Text(kTextId));
    m_id->setUserData(1);
    m_id->lineEdit()->setMaxLength(kMaxLength);
    group->addInput(m_name);
    group->addInput(m_id);
    layout->addWidget(group);
    setWidget(content);
    // Both fields start empty, so the button starts disabled; a text change or a setter call
    // reconsiders it.
    disableAcceptButtons(true);
    for (KRInput* input : {m_name, m_id})
        connect(input, &KRInput::textChanged, this, &WQLBEditPenWidget::UpdateAcceptButtonsStatus, Qt::QueuedConnection);
    m_name->lineEdit()->setFocus();
}

QString WQLBEditPenWidget::PenId() const { return m_id->text().trimmed(); }
QString WQLBEditPenWidget::PenName() const { return m_name->text().trimmed(); }

void WQLBEditPenWidget::SetPenId(const QString& id) {
    m_id->setText(id);
    // The queued textChanged connection acts only once the event loop runs; this call updates the
    // button at once.
    UpdateAcceptButtonsStatus();
}

void WQLBEditPenWidget::SetPenName(const QString& name) {
    m_name->setText(name);
    UpdateAcceptButtonsStatus();
}

void WQLBEditPenWidget::SetIdError(const QString& error) { m_id->setError(error); }

void WQLBEditPenWidget::UpdateAcceptButtonsStatus() { disableAcceptButtons(PenId().isEmpty() || PenName().isEmpty()); }

bool WQLBEditPenWidget::acceptIntercept() {
    emit onApply();
    return false;
}
