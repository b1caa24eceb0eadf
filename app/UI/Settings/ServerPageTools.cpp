/*
 * Builds the parts that several server pages have in common, so that they look and behave alike.
 * The dialog and the rows are handed back to the page, which opens, connects and places them; only
 * the server test is started here. Integer titles and descriptions are text ids, resolved through
 * Text.
 */
#include "ServerPageTools.h"

#include "KRInput.h"
#include "KRMessageBox.h"
#include "ServerTestWidgetController.h"
#include "SettingsText.h"

using settings_text::Text;

namespace server_page {

namespace {
constexpr int kChangeText = 1149;
constexpr int kTestTitle = 271;
}  // namespace

// The box comes back unopened and unconnected: the caller handles accepted, arranges its deletion
// and opens it.
KRMessageBox* AddressDialog(QWidget* parent, int title, int inputTitle, int maxLength, const QString& text,
                            const QString& placeholder) {
    auto* box = new KRMessageBox(KRMessageBox::TYPE_INPUT, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box->setTextCheckEnable(true);
    box->setTitle(Text(title));
    box->textInput()->setTitle(Text(inputTitle));
    box->textInput()->lineEdit()->setMaxLength(maxLength);
    box->textInput()->setText(text);
    box->textInput()->setPlaceholderText(placeholder);
    return box;
}

KRFormItemData AddressRow(int key, int title, const QString& address, int emptyText) {
    KRFormItemData row;
    row.key = key;
    row.type = KRFormItemAction;
    row.title = Text(title);
    // Only a truly empty address gets the substitute text; nothing is trimmed here.
    row.description = address.isEmpty() ? Text(emptyText) : address;
    row.text = Text(kChangeText);
    return row;
}

KRFormItemData TestRow(int key, int description) {
    KRFormItemData row;
    row.key = key;
    row.type = KRFormItemTrigger;
    row.value = 1;
    row.title = Text(kTestTitle);
    row.description = Text(description);
    return row;
}

QStringList ColumnTitles() {
    // Bound account, management server, campus radio server, class recording server, bound room,
    // and the test row.
    return {Text(1136), Text(1146), Text(1337), Text(1384), Text(1378), Text(kTestTitle)};
}

void OpenServerTest(QPointer<ServerTestWidgetController>& member, int mode, QWidget* parent) {
    // One test per page: an earlier one goes first, together with its popup and its request.
    // Deleting null does nothing.
    delete member.data();
    auto* test = new ServerTestWidgetController(mode, parent);
    member = test;
    // Queued, so the close has returned before the test is deleted; the QPointer in member then
    // turns null by itself.
    QObject::connect(test, &KRWidgetController::widgetClosed, test, &QObject::deleteLater, Qt::QueuedConnection);
    test->ShowAndTest();
}

}  // namespace server_page
