#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "KRFormItemData.h"

class KRMessageBox;
class QWidget;
class ServerTestWidgetController;

// What the server pages (management server, campus radio, recording classes) share: the address
// dialog, the address and test rows, and the one test popup a page keeps.
namespace server_page {

// A text-input dialog over parent for a server address: the check that keeps Ok disabled while the
// text is blank, at most maxLength characters, filled with text.
KRMessageBox* AddressDialog(QWidget* parent, int title, int inputTitle, int maxLength, const QString& text,
                            const QString& placeholder);

// An edit row (type 9) of an address: the address as description, or the text emptyText while
// there is none; the edit button says "Change".
KRFormItemData AddressRow(int key, int title, const QString& address, int emptyText);
// The trigger row (type 7) that opens the server test.
KRFormItemData TestRow(int key, int description);

// The row titles of the three server pages: they share one description column.
QStringList ColumnTitles();

// Replaces the test in member with a new one of mode over parent; a closed test deletes itself.
void OpenServerTest(QPointer<ServerTestWidgetController>& member, int mode, QWidget* parent);

}  // namespace server_page
