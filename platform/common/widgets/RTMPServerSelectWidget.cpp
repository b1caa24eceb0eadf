/*
 * Shows a list of streaming servers in an OK/Cancel box and emits the chosen one once the box is
 * accepted. The list's rows and m_servers share one order, so the current row alone finds the
 * server.
 */
#include "RTMPServerSelectWidget.h"

#include <QListWidget>

#include "KRLocalization.h"
#include "TextBound.h"

RTMPServerSelectWidget::RTMPServerSelectWidget(QWidget* parent)
    : KRMessageBox(TYPE_WIDGET, QMessageBox::Ok | QMessageBox::Cancel, parent) {
    setObjectName(QStringLiteral("RTMPServerSelectWidget"));
    setTitle(kr::Text(746));
    m_list = new QListWidget();
    m_list->setObjectName(QStringLiteral("rtmp-server-list"));
    setWidget(m_list);
    connect(this, &KRMessageBox::accepted, this, [this] {
        const int row = m_list->currentRow();
        // With an empty list there is no current row, and accepting emits nothing.
        if (row >= 0 && row < m_servers.size()) emit chooseRTMPServer(m_servers.at(row));
    });
}

RTMPServerSelectWidget::~RTMPServerSelectWidget() = default;

void RTMPServerSelectWidget::UpdateRTMPServers(const QList<RTMPInfo>& servers) {
    m_servers = servers;
    m_list->clear();
    for (const RTMPInfo& server : servers) {
        // The address is kept whole for the request; a row shows one line of it.
        m_list->addItem(server.GetName().isEmpty() ? text_bound::Name(server.GetAddress()) : server.GetName());
    }
    // Preselecting the first row lets OK work without a click.
    if (!servers.isEmpty()) m_list->setCurrentRow(0);
}

void RTMPServerSelectWidget::Choose(int index) {
    // Must precede accept, whose handler reads the current row.
    m_list->setCurrentRow(index);
    accept();
}
