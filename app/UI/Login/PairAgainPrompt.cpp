/*
 * Runs a modal question and turns its outcome into a yes or no.
 */
#include "PairAgainPrompt.h"

#include <QPointer>

#include "KRLocalization.h"
#include "KRMessageBox.h"

bool AskPairAgain(QWidget* parent) {
    QPointer<QWidget> guard(parent);
    // Guarded because exec() runs an event loop in which widgets can be destroyed; if the box went
    // meanwhile, the delete below gets null.
    QPointer<KRMessageBox> box = new KRMessageBox(KRMessageBox::TYPE_MESSAGE, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("pairAgainPrompt"));
    box->setTitle(kr::Text(91770));
    box->setMessage(kr::Text(91771));
    box->addButton(kr::Text(91772), QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    const int result = box->exec();
    delete box;
    return guard && result == KRMessageBox::Accepted;
}
