#pragma once

#include <QStyledItemDelegate>

#include "api_cloudspace.h"

// Draws the transfer page's rows: group headers (title, operation, fold arrow) and downloads or
// uploads (icon, name, progress, speed and a check box or pause button), and reports clicks on them.
class CloudTransmitDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRecordHeight = 60;
    static constexpr int kHeaderHeight = 40;
    static constexpr int kFontPixels = 12;
    static constexpr int kFinished = 5;
    static constexpr int kPaused = 3;

    // What a row shows of a download or an upload.
    struct Transfer {
        QString name;
        QString path;
        int fileType = 0;
        qlonglong size = 0;
        qlonglong transferred = 0;
        double speed = 0;
        int status = 0;
        bool running() const { return status != kFinished; }
    };
    struct RecordLayout {
        QRect icon, name, action, bar, info, speed;
    };
    struct HeaderLayout {
        QString title;
        QString operation;  // empty: none drawn
        QRect titleRect, operationRect, arrowRect;
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void SetEditMode(bool edit) { m_edit = edit; }
    bool IsEditMode() const { return m_edit; }
    void SetUploadMode(bool upload) { m_upload = upload; }
    bool IsUploadMode() const { return m_upload; }

    static Transfer TransferOf(const QVariant& record);
    static RecordLayout RecordLayoutOf(const QRect& rect, bool running);
    static HeaderLayout HeaderLayoutOf(const QRect& rect, const CloudTransmitDataModel& group);
    // The line under the name: "size  path" when finished, "transferred/size" while running.
    static QString InfoText(const Transfer& transfer);
    // The filled part of a progress bar; none while the size is unknown (0).
    static int ProgressWidth(int barWidth, qlonglong transferred, qlonglong size);
    // Whether the row's action is a check box (else a pause button).
    bool ShowsCheckBox(const Transfer& transfer) const { return m_upload || m_edit || !transfer.running(); }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void foldClicked(QModelIndex index);
    void headOptClicked(QModelIndex index);
    void cellOptClicked(QModelIndex index, bool bUpload);

private:
    void PaintRecord(QPainter* painter, const QRect& r, const QModelIndex& index) const;
    void PaintHeader(QPainter* painter, const QRect& r, const QModelIndex& index) const;

    bool m_edit = false;
    bool m_upload = false;
};
