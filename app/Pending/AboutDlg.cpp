/*
 * Builds the whole dialog in its constructor: two centred labels in body(), the program name above
 * the version. The version comes from the AppManager's record, and the style sheet set at the end
 * finds the labels by their object names. Nothing is refreshed later, so a dialog shows the values
 * read when it was created.
 */
#include "AboutDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "AppManager.h"
#include "KRAppVersion.h"
#include "KRLocalization.h"
#include "KRTheme.h"
#include "PageScrim.h"

namespace {
constexpr int kTitleText = 8;
constexpr int kVersionText = 90005;
constexpr int kMargin = 24;
constexpr int kSpacing = 8;
constexpr int kLeastWidth = 320;
}  // namespace

AboutDlg::AboutDlg(QWidget* parent) : BaseWidget(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("about-dialog"));
    setWindowTitle(kr::Text(kTitleText));
    // A dialog over the window it was asked from, which is shaded until it closes.
    setWindowModality(Qt::ApplicationModal);
    new PageScrim(this);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);
    auto* name = new QLabel(QCoreApplication::applicationName(), body());
    name->setObjectName(QStringLiteral("about-name"));
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    QString version;
    // Without a manager or a version record the string stays empty, and the label is still shown
    // with an empty argument.
    if (AppManager* manager = AppManager::DefaultManager()) {
        // Short version "2.1" with build "37" reads "2.1.37".
        if (KRAppVersion* record = manager->GetAppVersion())
            version = record->GetShortVersion() + QLatin1Char('.') + record->GetBuildVersion();
    }
    auto* versionLabel = new QLabel(kr::Text(kVersionText).arg(version), body());
    versionLabel->setObjectName(QStringLiteral("about-version"));
    versionLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(versionLabel, 0, Qt::AlignHCenter);
    setMinimumWidth(kLeastWidth);
    // These selectors must match the object names given above; a renamed label silently loses its
    // colour and size.
    setStyleSheet(KRTheme::Sheet(QStringLiteral(
        "QLabel#about-name{color:@white; font-size:@fs-title; font-weight:bold;}"
        "QLabel#about-version{color:@text-secondary; font-size:@fs-body;}")));
}
