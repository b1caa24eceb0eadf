#pragma once

#include <QPersistentModelIndex>
#include <QStandardItemModel>

#include "CommonApi.h"

// The teacher's classes on the apply page, one item each, and the class chosen (the current index).
class OLCRClassItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kKindRole = Qt::UserRole + 1;
    static constexpr int kClassRole = Qt::UserRole + 2;
    static constexpr int kSelectedRole = Qt::UserRole + 3;
    static constexpr int kHoverRole = Qt::UserRole + 4;
    static constexpr int kClassKind = 2;

    explicit OLCRClassItemModel(QObject* parent = nullptr) : QStandardItemModel(parent) {
        qRegisterMetaType<OLCRClass>("OLCRClass");
    }

    QModelIndex CurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(const QModelIndex& index) { m_currentIndex = index; }
    // A class item made the current one (selected), or the current one clicked again (deselected).
    void ClickClass(const QModelIndex& index);
    // Puts the classes in, each once, by grade id and then class id (both as numbers); the class
    // with selectedClassId is selected and current.
    void SetClasses(const QList<OLCRClass>& classes, const QString& selectedClassId);

private:
    QPersistentModelIndex m_currentIndex;
};
