/*
 * Sets up what a Qt program needs before its first window: the application object, the version
 * record and the translations. A subclass supplies the version file path, the translation folders
 * and the languages through virtual methods, which CanRun and InstallTranslator query when called.
 * InstallTranslator needs the application object from CreatApplication to exist, since translators
 * are installed into it.
 */
#include "KRAppManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageLogger>
#include <QTranslator>

#include "KRAppVersion.h"
#include "KRFileManager.h"
#include "KRSingleApplication.h"

KRAppManager::KRAppManager(QObject* parent) : QObject(parent) {}

KRAppManager::~KRAppManager() {
    // Only the version record is released here; the application object is left alone.
    delete m_appVersion;
    m_appVersion = nullptr;
}

QApplication* KRAppManager::CreatApplication(int& argc, char** argv, bool singleInstance) {
    if (m_singleApplication) {
        return m_singleApplication;
    }
    if (!singleInstance) {
        m_application = new QApplication(argc, argv);
        return m_application;
    }
    auto* app = new KRSingleApplication(argc, argv, true);
    // A second process hands over to the running one, waiting up to 5000 ms, and drops its own
    // object. The members are set only after this check, so they stay null when null is returned.
    if (app->isRunning()) {
        app->sendMessage(QStringLiteral("activateWindow"), 5000);
        delete app;
        return nullptr;
    }
    m_singleApplication = app;
    m_application = app;
    return app;
}

void KRAppManager::SetActivationWidget(QWidget* widget) {
    // Without single-instance mode this does nothing.
    if (m_singleApplication) {
        m_singleApplication->setActivationWindow(widget, true);
    }
}

bool KRAppManager::CanRun() {
    if (m_appVersion) {
        return true;
    }
    m_appVersion = new KRAppVersion();
    if (!m_appVersion->Load(AppVersionFilePath())) {
        // Resetting to null keeps a half-loaded record from passing the check above on the next
        // call.
        delete m_appVersion;
        m_appVersion = nullptr;
        return false;
    }
    return true;
}

void KRAppManager::InstallTranslator() {
    const QStringList directories = TranslatorDirectories();
    for (QString folder : directories) {
        if (folder.isEmpty()) {
            continue;
        }
        if (!folder.endsWith(QLatin1Char('/'))) {
            folder += QLatin1Char('/');
        }
        // SetLanguage joins folder and language without a separator, hence the slash added above:
        // "/opt/tr" and "de" give "/opt/tr/de".
        SetLanguage(folder, Language(), DefaultLanguage());
    }
}

void KRAppManager::SetLanguage(QString directory, QString language, QString defaultLanguage) {
    const KRFileManager files;
    QString folder = QStringLiteral("%1%2").arg(directory, language);
    if (!files.IsDirectoryExist(folder.toUtf8().toStdString())) {
        folder = QStringLiteral("%1%2").arg(directory, defaultLanguage);
        if (!files.IsDirectoryExist(folder.toUtf8().toStdString())) {
            QMessageLogger().debug("localization directory is not exist:%s", folder.toUtf8().constData());
            return;
        }
    }
    const QStringList names = QDir(folder).entryList(QStringList{QStringLiteral("*.qm")},
                                                     QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
        auto* translator = new QTranslator(this);
        const QString path = QStringLiteral("%1/%2").arg(folder, name);
        if (!translator->load(path)) {
            QMessageLogger().debug("load language file failed:%s", path.toUtf8().constData());
            delete translator;
            continue;
        }
        // Qt searches the translator installed last first, so for the same text a later file name,
        // or a later directory, wins.
        QCoreApplication::installTranslator(translator);
    }
}
