#pragma once

#include <QCheckBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class WQLBStudentPenModel;

// Draws the check mark of a row or of the header, centred in rect, as the style draws a check
// box's indicator.
class WQLBCheckIndicator {
public:
    static constexpr int kSize = 20;
    static void Draw(QPainter* painter, const QRect& rect, QStyle::State state, const QWidget* owner,
                     const QStyleOption* base = nullptr);
};

// Paints the pen table's cells without the focus frame, and the check mark in column 0, whose
// press inverts the row's mark.
class WQLBStudentPenDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit WQLBStudentPenDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

// The pen table's header with a check-all mark in section 0: checked, partial (some pens
// checked) or clear; a click on it checks or clears every pen.
class WQLBHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit WQLBHeaderView(QWidget* parent = nullptr);

    bool IsChecked() const { return m_checked; }
    bool IsPartial() const { return m_partialSeen && m_partial; }
    bool IsHovered() const { return m_hovered; }
    // Clears the partial and checked marks (after a deletion).
    void ClearMarks();

signals:
    void stateChanged(int state);

public slots:
    void onStateChanged(int state);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_pressed = false;
    bool m_checked = false;
    bool m_partialSeen = false;
    bool m_partial = false;
    bool m_hovered = false;
};

// The pen table: the hovered row follows the pointer; a row's check mark is toggled by a click.
class WQLBTableView : public QTableView {
    Q_OBJECT
public:
    explicit WQLBTableView(QWidget* parent = nullptr);

    // The ids of the checked pens, in row order.
    QStringList SelectedIds() const;
    // Inverts the check mark of the index's row.
    void ToggleRow(const QModelIndex& index);
    void setModel(QAbstractItemModel* model) override;
    int HoveredRow() const { return m_hoveredRow; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void RepaintRow(int row);

    int m_hoveredRow = -1;
    WQLBStudentPenModel* m_model = nullptr;
};
