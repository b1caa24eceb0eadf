/*
 * Logs in through the client's own LoginManager and turns its callbacks into a plain return value
 * by running the event loop until an answer or the timeout.
 */
#include "BoxLogin.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "ApiManagerCallback.h"
#include "LoginManager.h"

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    // Asked once more, since the last round of events may have met the condition just as time ran
    // out.
    return done();
}

BoxLoginAnswer LogInToBox(const Device& device, const QString& password, const QString& sessionId, int timeoutMs) {
    struct Callback : ApiManagerCallback {
        BoxLoginAnswer answer;
        void OnCallApiDidSuccess(ApiManager*, ApiResponse* response) override {
            answer.answered = true;
            answer.success = true;
            if (auto* login = dynamic_cast<LoginResponse*>(response)) answer.errorCode = login->GetErrorCode();
        }
        void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { answer.answered = true; }
    } callback;
    // Declared after the callback, so it is destroyed first and does not outlive the object it
    // points to.
    LoginManager login;
    login.SetCallback(&callback);
    login.SetDevice(device);
    login.SetSessionId(sessionId);
    login.LoadData();
    RunUntil([&callback]() { return callback.answer.answered; }, timeoutMs);
    const int asked = callback.answer.errorCode;
    // Only codes 2 and 11 lead to a second login, and only with a password.
    if (password.isEmpty() || !callback.answer.success || (asked != 2 && asked != 11)) return callback.answer;
    // The box asks for its PIN: typed, as on the keypad (the login that pairs).
    callback.answer = BoxLoginAnswer();
    login.SetSessionId(QString());
    login.SetPassword(password);
    login.SetPinTyped(true);
    login.LoadData();
    // This wait has its own timeout, so the whole call can take twice timeoutMs.
    RunUntil([&callback]() { return callback.answer.answered; }, timeoutMs);
    return callback.answer;
}
