#pragma once

#include <QtGlobal>

class QNetworkReply;

// The bounds of a download from a box on a shared network: a redirect is followed only on the
// same scheme, host and port; a declared or received size over maxSize and a download running
// longer than totalTimeoutMs end it (abort).
void GuardDownload(QNetworkReply* reply, qint64 maxSize, int totalTimeoutMs);
