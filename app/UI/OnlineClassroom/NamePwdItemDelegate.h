#pragma once

#include <QStyledItemDelegate>

// Draws a row of the saved-account list: the account name, elided, and a remove button at the
// right; a press on the button reports the row.
class NamePwdItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 25;
    static constexpr int kIconSide = 12;
    static constexpr int kIconRightMargin = 18;
    static constexpr int kTextLeft = 5;
    static constexpr int kTextRightReserve = 40;

    explicit NamePwdItemDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Where the remove button of a row lies.
    static QRect IconRect(const QRect& optionRect);
    // Whether the last press landed on a remove button (its click then picks no account).
    bool IconPressed() const { return m_iconPressed; }

signals:
    void btnClicked(QModelIndex index);

private:
    bool m_iconPressed = false;
};
