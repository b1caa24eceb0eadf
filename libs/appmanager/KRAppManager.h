#pragma once

#include <QApplication>
#include <QObject>
#include <QStringList>

#include "krappmanager_export.h"

class KRAppVersion;
class KRSingleApplication;
class QWidget;

// Creates the application object, loads the version record and installs the translations.
class KRAPPMANAGER_EXPORT KRAppManager : public QObject {
    Q_OBJECT
public:
    explicit KRAppManager(QObject* parent = nullptr);
    ~KRAppManager() override;

    // singleInstance: when another instance runs, it gets "activateWindow" and null is returned.
    QApplication* CreatApplication(int& argc, char** argv, bool singleInstance);
    QApplication* Application() const { return m_application; }
    void SetActivationWidget(QWidget* widget);
    KRAppVersion* GetAppVersion() const { return m_appVersion; }

protected:
    // Loads the version record; true when it is available. A failed load is tried again next time.
    virtual bool CanRun();

public:
    virtual QString AppVersionFilePath() = 0;
    virtual QStringList TranslatorDirectories() = 0;
    virtual QString Language() = 0;
    virtual QString DefaultLanguage() = 0;

protected:
    void InstallTranslator();

private:
    void SetLanguage(QString directory, QString language, QString defaultLanguage);

    KRSingleApplication* m_singleApplication = nullptr;
    QApplication* m_application = nullptr;
    KRAppVersion* m_appVersion = nullptr;
};
