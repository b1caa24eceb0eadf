#pragma once

#include <QObject>
#include <QString>

// The program's side of the JavaScript bridge, published to the page as "nativeObject": the page
// calls the slots, the program listens to the signals.
class JsNativeObject : public QObject {
    Q_OBJECT
public:
    explicit JsNativeObject(QObject* parent = nullptr) : QObject(parent) {}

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
};
