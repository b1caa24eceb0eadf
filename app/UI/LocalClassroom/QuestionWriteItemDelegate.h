#pragma once

#include <QStyledItemDelegate>
#include <QTransform>

// Paints one answer cell of the write-board window (picture turned by the board's orientation,
// the student's badge and name, the cast or compare icon, the highlight frame) and turns presses
// on the cast icon into btnClicked.
class QuestionWriteItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_PROPERTY(bool CompareMode READ GetCompareMode WRITE SetCompareMode NOTIFY OnCompareModeChanged)
    Q_PROPERTY(bool BFromKTDetail READ GetBFromKTDetail WRITE SetBFromKTDetail NOTIFY OnBFromKTDetailChanged)
    Q_PROPERTY(bool BAllowOperate READ GetBAllowOperate WRITE SetBAllowOperate NOTIFY OnBAllowOperateChanged)
public:
    QuestionWriteItemDelegate(int questionType, int orientation, QObject* parent = nullptr);

    // The picture's turn in degrees: the write board follows the orientation, a short answer stays upright.
    static int RotationAngle(int questionType, int orientation);
    void UpdateRotation(int questionType, int orientation);
    int Angle() const { return m_angle; }
    QTransform Matrix() const { return m_matrix; }

    bool GetCompareMode() const { return m_compareMode; }
    void SetCompareMode(bool value);
    bool GetBFromKTDetail() const { return m_fromDetail; }
    void SetBFromKTDetail(bool value);
    bool GetBAllowOperate() const { return m_allowOperate; }
    void SetBAllowOperate(bool value);

    // The cast (or compare) icon's rectangle in a cell whose option rectangle is cell.
    static QRect IconRect(const QRect& cell);

    // A short answer's text broken into the lines that fit in area with font; when the text needs
    // more lines, the last one shown ends in "…".
    static QStringList TextLines(const QString& text, const QFont& font, const QSize& area);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void OnCompareModeChanged(bool value);
    void OnBFromKTDetailChanged(bool value);
    void OnBAllowOperateChanged(bool value);
    void btnClicked(QModelIndex index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    static void PaintText(QPainter* painter, const QRect& area, const QString& text);

    QTransform m_matrix;
    int m_angle = 0;
    bool m_textCards = false;  // short answers: the text is drawn in the cell, not a picture of it
    bool m_compareMode = false;
    bool m_fromDetail = false;
    bool m_allowOperate = false;
};
