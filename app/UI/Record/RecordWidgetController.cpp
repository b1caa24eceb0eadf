/*
 * Keeps a local copy of the recording status and moves it on between the box's reports. A
 * one-second timer drives ElapsedText(), which both formats and advances the count, while a status
 * notification replaces the whole copy. Clicks only emit pause, resume or stop; the pause button's
 * text follows once the new status is notified. The dialog is built on first need and held by a
 * QPointer, so Widget() builds another after it was destroyed.
 */
#include "RecordWidgetController.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "AppManager.h"
#include "DataCenter.h"
#include "RecordWidget.h"

namespace {
const char kRecordStatusChanged[] = "record status changed";
DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }
}  // namespace

RecordWidgetController::RecordWidgetController(QObject* parent)
    : KRWidgetController(parent), m_status(Data()->GetRecordStatus()) {
    m_clock = new QTimer();
    m_clock->setInterval(kTickMs);
    m_clock->start();
    connect(m_clock, &QTimer::timeout, m_clock, [this] { OnTick(); }, Qt::DirectConnection);
    KRNotificationCenter::DefaultCenter()->AddObserver(this, kRecordStatusChanged);
}

RecordWidgetController::~RecordWidgetController() {
    m_clock->stop();
    KRNotificationCenter::DefaultCenter()->RemoveObserver(this, std::string());
    disconnect();
    delete m_clock;
    delete m_dialog.data();
}

// 3725 gives 01:02:05 and 360000 gives 100:00:00, as %02d sets only a least width.
QString RecordWidgetController::FormatElapsed(int seconds) {
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

QString RecordWidgetController::ElapsedText() {
    const int seconds = m_status.GetElapsedTime();
    if (!m_status.GetPaused()) {
        // The count moves on but the old value is returned: with 59 stored, 00:00:59 is shown and
        // 60 is kept. An extra call between ticks would make the clock run ahead.
        m_status.SetElapsedTime(seconds + 1);
        m_status.OnElapsedTimeChanged();
    }
    return FormatElapsed(seconds);
}

void RecordWidgetController::OnTick() {
    if (m_dialog && !m_status.GetPaused()) {
        m_dialog->SetTime(ElapsedText());
    }
}

QWidget* RecordWidgetController::Widget() {
    if (!m_dialog) {
        // The clock stood still while there was no dialog: start from the time the box last told.
        m_status = Data()->GetRecordStatus();
        auto* dialog = new RecordWidget(m_parentWindow);
        m_dialog = dialog;
        SetWidget(dialog);
        dialog->SetTime(ElapsedText());
        dialog->SetPaused(m_status.GetPaused());
        connect(dialog, &RecordWidget::stopButtonClicked, this, &RecordWidgetController::stop);
        connect(dialog, &RecordWidget::pauseButtonClicked, dialog, [this] {
            // Read at the click, not when connected, so one button serves both requests.
            if (m_status.GetPaused()) {
                emit resume();
            } else {
                emit pause();
            }
        }, Qt::DirectConnection);
    }
    return m_dialog;
}

void RecordWidgetController::ShowCentered() {
    Show();
    QWidget* frame = m_parentWindow ? m_parentWindow.data() : QApplication::activeWindow();
    QWidget* dialog = Widget();
    QSize size = dialog->sizeHint().expandedTo(dialog->minimumSize());
    if (!frame) {
        dialog->resize(size);
        return;
    }
    const QPoint position((frame->width() - size.width()) / 2, (frame->height() - size.height()) / 2);
    dialog->setGeometry(QRect(position, size));
    // The position was worked out inside the frame (1000 wide, dialog 400: x is 300), while a
    // top-level dialog is placed in screen coordinates.
    dialog->move(frame->mapToGlobal(position));
}

void RecordWidgetController::OnReceiveNotification(const KRNotification& notification) {
    if (notification.GetName() != kRecordStatusChanged) return;
    const RecordStatus status = Data()->GetRecordStatus();
    if (!status.GetRecording()) {
        Widget()->close();
    } else if (status.GetPaused() != m_status.GetPaused() && m_dialog) {
        m_dialog->SetPaused(status.GetPaused());
    }
    // Stored last, because the comparison above needs the old pause state.
    m_status = status;
}
