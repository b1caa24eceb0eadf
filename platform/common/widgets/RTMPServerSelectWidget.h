#pragma once

#include <QList>

#include "KRMessageBox.h"
#include "RTMPInfo.h"

class QListWidget;

// The choice of a live-broadcast server: a list of the servers offered; OK reports the one picked.
class COMMON_EXPORT RTMPServerSelectWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit RTMPServerSelectWidget(QWidget* parent = nullptr);
    ~RTMPServerSelectWidget() override;

    void UpdateRTMPServers(const QList<RTMPInfo>& servers);
    QList<RTMPInfo> Servers() const { return m_servers; }
    QListWidget* List() const { return m_list; }
    // Picks server index as if the user had chosen it and pressed OK.
    void Choose(int index);

signals:
    void chooseRTMPServer(RTMPInfo server);

private:
    QListWidget* m_list = nullptr;
    QList<RTMPInfo> m_servers;
};
