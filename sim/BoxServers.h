#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "BoxSimulator.h"

// The servers the box reaches and what it keeps about them: the connectivity test (one push per
// tested item to the test's subscription), the cloud account directory and the account the box is
// bound to, the management-server, campus-radio and recording-class server addresses, the school
// platform's bound room (with BoxSchoolPlatform), the RTMP push and pull lists, and the management
// server's remote update request.
//
// State "rtmpservers": {"Push": [RTMPInfo], "Pull": [RTMPInfo]}; a state set in the older form
// {"Type", "Servers"} still answers the query of that type.
class BoxServers : public QObject {
    Q_OBJECT
public:
    // Codes of a test item: 8 being tested, 6 and 7 reachable, anything else a failure.
    static constexpr int kTesting = 8;
    static constexpr int kReachable = 6;
    // The refusal of a change to an RTMP entry the box no longer has.
    static constexpr int kNoSuchServer = -2;

    struct TestStep {
        int code = 0;
        QString message;
    };

    explicit BoxServers(BoxSimulator* box);
    static BoxServers* Of(BoxSimulator* box);

    // What the box pushes for an item, in order, after each test request that lists it (default:
    // 8 then 6). An empty list pushes nothing for the item.
    void SetTestSteps(int type, const QList<TestStep>& steps) { m_steps.insert(type, steps); }
    void ClearTestSteps() { m_steps.clear(); }
    // One result pushed now to the test's subscribers, asked for or not.
    void PushTestResult(int type, int code, const QString& message);

    // The cloud's accounts the box can look up (Photo: Base64 of a picture).
    void AddAccount(const QString& id, const QString& name, const QString& mobile, const QString& mail,
                    const QString& photo = QString());
    // A small picture for a card (Base64 of a PNG).
    static QString SamplePhoto();
    QString BoundAccount() const { return m_bound; }
    void SetBoundAccount(const QString& id) { m_bound = id; }

    QString ManagementServer() const { return m_cms; }
    void SetManagementServer(const QString& address) { m_cms = address; }
    QString CampusRadioServer() const { return m_radio; }
    void SetCampusRadioServer(const QString& address) { m_radio = address; }
    QString RecordClassServer() const { return m_klServer; }
    void SetRecordClassServer(const QString& address) { m_klServer = address; }
    // The name the bound platform room answers with (default: its id).
    void SetRoomName(const QString& name) { m_roomName = name; }

    QJsonArray RtmpList(int type) const;
    // Entries without an id get one.
    void SetRtmpList(int type, const QJsonArray& servers);

    // The management server asks to update the box (pushed to the listeners) / the request is settled.
    void RequestRemoteUpdate();
    void SettleRemoteUpdate();
    bool RemoteUpdateRequested() const { return m_updateRequested; }
    // Settle by itself once the program answers (default true).
    void SetSettleOnAnswer(bool settle) { m_settleOnAnswer = settle; }

    // Puts back the defaults: no account bound, empty addresses, empty RTMP lists, default test steps.
    void Reset();

private:
    void Install();
    BoxSimulator::Reply Rtmp(const QJsonObject& request);
    QString NewRtmpId();

    BoxSimulator* m_box = nullptr;
    QHash<int, QList<TestStep>> m_steps;
    QHash<QString, QJsonObject> m_accounts;
    QString m_lookedUp;
    QString m_bound;
    QString m_cms;
    QString m_radio;
    QString m_klServer;
    QString m_roomName;
    int m_rtmpSerial = 0;
    bool m_updateRequested = false;
    bool m_settleOnAnswer = true;
};

void InstallServersBehaviour(BoxSimulator* box);
