#pragma once

#include <QPixmap>
#include <QString>

#include "ApiManagerCallback.h"
#include "ApiResponse.h"
#include "KRToast.h"

// What the box's and the apps' upgrade pages share.
namespace update_page {

// Answers of a download request: started, done already, present already, going on.
constexpr int kDownloadStarted = 1;
constexpr int kDownloadDone = 0;
constexpr int kDownloadPresent = 2;
constexpr int kDownloadGoingOn = 3;
constexpr int kToastSeconds = 3;

// The request member made on first use, answering to callback.
template <typename T>
T* Made(T*& member, ApiManagerCallback* callback) {
    if (!member) {
        member = new T;
        member->SetCallback(callback);
    }
    return member;
}

// Deletes the request and forgets it (also from inside its own answer).
template <typename T>
void Drop(T*& member) {
    T* m = member;
    member = nullptr;
    delete m;
}

inline void Toast(QWidget* page, const QString& text) {
    showOVToastInWidget(page, text, QPixmap(QStringLiteral(":/icon_warning.png")), kToastSeconds);
}

// A download request's answer: true when the download runs (its status is to be followed);
// otherwise a refusal with a message shows it.
inline bool DownloadRuns(QWidget* page, const ApiResponse* answer) {
    const int result = answer->GetResult();
    if (result == kDownloadStarted || result == kDownloadGoingOn) return true;
    if (result != kDownloadDone && result != kDownloadPresent && !answer->GetMessage().isEmpty())
        Toast(page, answer->GetMessage());
    return false;
}

}  // namespace update_page
