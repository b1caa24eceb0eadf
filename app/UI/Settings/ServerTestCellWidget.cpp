/*
 * Shows one test item as a row of title, status text and spinner. SetStatus drives everything
 * after construction: it starts or removes the movie, then picks the text colour from the code,
 * then sets the text. The movie exists only while the item runs, held in a QPointer that turns
 * null when it is deleted.
 */
#include "ServerTestCellWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>

#include "SettingsText.h"

namespace {
constexpr int kSideSpace = 10;
constexpr int kFirstTitle = 1328;
constexpr int kLastType = 7;
const char kRunningStyle[] = "QLabel{font-size:14px;color:#007AFF}";
const char kPassedStyle[] = "QLabel{font-size:14px;color:#2CC55E}";
const char kFailedStyle[] = "QLabel{font-size:14px;color:#D31322}";

// The one place that decides which codes spin; a new running code must be added here.
bool Running(int code) { return code == 0 || code == 8; }
}  // namespace

QString ServerTestCellWidget::TitleOf(int type) {
    if (type < 1 || type > kLastType) return QString();
    // Relies on the titles having consecutive text ids: type 1 gives 1328, type 4 gives 1331 and
    // type 7 gives 1334.
    return settings_text::Text(kFirstTitle + type - 1);
}

ServerTestCellWidget::ServerTestCellWidget(int type, QWidget* parent) : KRWidget(parent), m_type(type) {
    setObjectName(QStringLiteral("server-test-cell"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(kSideSpace);
    m_title = new QLabel(TitleOf(type), this);
    m_title->setStyleSheet(QStringLiteral("QLabel{font-size:14px; color: #333333;}"));
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    m_status = new QLabel(this);
    // QLabel's default format would render text that looks like markup.
    m_status->setTextFormat(Qt::PlainText);  // the box's words
    layout->addWidget(m_status, 0, Qt::AlignVCenter);
    m_loading = new QLabel(this);
    m_loading->setObjectName(QStringLiteral("server-test-loading"));
    m_loading->hide();
    layout->addWidget(m_loading, 0, Qt::AlignVCenter);
    layout->addSpacing(kSideSpace);
}

// Creates the movie on first need and again after SetStatus has deleted it. Running codes in a row
// reuse the same one, so the animation does not jump back to its start.
QMovie* ServerTestCellWidget::MakeMovie() {
    if (!m_movie) {
        m_movie = new QMovie(QStringLiteral(":/loading20x20.gif"), QByteArray(), this);
        m_loading->setMovie(m_movie);
    }
    return m_movie;
}

void ServerTestCellWidget::SetStatus(int code, const QString& text) {
    // A final code hides the spinner; a later running code shows it again (the label stays, so a
    // new spinner is never started where nobody sees it).
    if (Running(code)) {
        MakeMovie()->start();
        m_loading->show();
    } else {
        if (m_movie) {
            m_movie->stop();
            // Detached first, so the label does not keep a movie that is about to be deleted.
            m_loading->setMovie(nullptr);
            delete m_movie.data();
        }
        m_loading->hide();
    }
    // Code 8 is blue and codes 6 and 7 are green.
    if (code == 8) m_status->setStyleSheet(QLatin1String(kRunningStyle));
    else if (code == 6 || code == 7) m_status->setStyleSheet(QLatin1String(kPassedStyle));
    else m_status->setStyleSheet(QLatin1String(kFailedStyle));
    m_status->setText(text);
}
