#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The program's side of the JavaScript bridge, published to the page as "nativeObject": the page
// calls the slots, the program listens to the signals. With a gate set, a call is taken only while
// the gate agrees (the page is on its own origin); others are logged and dropped.
class JsNativeObject : public QObject {
    Q_OBJECT
public:
    explicit JsNativeObject(QObject* parent = nullptr) : QObject(parent) {}

    void SetGate(std::function<bool()> gate) { m_gate = std::move(gate); }

public slots:
    void onRejectCampusLive(const QString& name, const QString& ascription, int errorCode, const QString& data);
    void onJumpQuestion();
    void onLogout();
    void onJumpSignin();
    void onExitStatistic();

signals:
    void rejectCampusLive(QString name, QString ascription, int errorCode, QString data);
    void jumpQuestion();
    void logout();
    void jumpSignin();
    void exitStatistic();

private:
    bool Allowed(const char* call) const;

    std::function<bool()> m_gate;
};
