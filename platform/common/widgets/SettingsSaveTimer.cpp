/*
 * Delays writing the local settings with a single-shot timer that each Start() sets back to its
 * full wait; the running timer is itself the mark that a write is due.
 */
#include "SettingsSaveTimer.h"

#include <QTimer>

#include "AppManager.h"
#include "LocalSettings.h"

SettingsSaveTimer::SettingsSaveTimer(QObject* parent) : QObject(parent) {
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kSettleMs);
    connect(m_timer, &QTimer::timeout, this, &SettingsSaveTimer::Save);
}

SettingsSaveTimer::~SettingsSaveTimer() { Flush(); }

void SettingsSaveTimer::Start() { m_timer->start(); }

bool SettingsSaveTimer::IsPending() const { return m_timer->isActive(); }

void SettingsSaveTimer::Flush() {
    if (m_timer->isActive()) Save();
}

void SettingsSaveTimer::Save() {
    // Stopped first, so that after a Flush() the timeout does not write a second time.
    m_timer->stop();
    if (AppManager* manager = AppManager::DefaultManager()) {
        if (LocalSettings* settings = manager->GetSettings()) settings->Save(QString());
    }
}
