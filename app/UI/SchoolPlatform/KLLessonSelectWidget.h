#pragma once

#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "KRMessageBox.h"
#include "api_schoolplatform.h"

class KRContainer;
class QLabel;
class QListView;

class KLLessonItemModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
};

// A lesson card with its enter button (role 258: 0 normal, 1 under the mouse, 2 pressed).
class KLLessonItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    static QRect CardRect(const QRect& itemRect) { return itemRect.adjusted(1, 1, -10, -10); }
    static QRect ButtonRect(const QRect& card, int nudge);

signals:
    void enterLesson(KLLessonInfo lesson);
};

// The lessons of the bound room, each with an enter button; the accept button logs out.
class KLLessonSelectWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kLessonRole = 257;
    static constexpr int kButtonRole = 258;
    static constexpr int kMaxLessons = 500;  // ours

    explicit KLLessonSelectWidget(QWidget* parent = nullptr);

    bool acceptIntercept() override;
    void SetLessonList(QList<KLLessonInfo> list);

    QListView* LessonList() const { return m_list; }
    bool IsEmptyPageShown() const;

signals:
    void enterCourse(KLLessonInfo lesson);
    void onLogout();

private:
    KRContainer* m_container = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_empty = nullptr;
    KLLessonItemModel* m_model = nullptr;
    KLLessonItemDelegate* m_delegate = nullptr;
};

// The running lesson: name, start and length, lecturer; the accept button asks to end it.
class KLLessonDetailWidget : public KRMessageBox {
    Q_OBJECT
public:
    explicit KLLessonDetailWidget(QWidget* parent = nullptr);

    bool acceptIntercept() override;
    void SetLessonInfo(KLLessonInfo lesson);

    QLabel* NameLabel() const { return m_name; }
    QLabel* TimeLabel() const { return m_time; }
    QLabel* TeacherLabel() const { return m_teacher; }

signals:
    void onEndLesson(KLLessonInfo lesson);

private:
    KLLessonInfo m_lesson;
    QWidget* m_body = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_teacher = nullptr;
    QLabel* m_icon = nullptr;
};

// "yyyy-MM-dd hh:mm" of the start in local time, two spaces, and the length in whole minutes.
QString KLLessonTimeText(const KLLessonInfo& lesson, int minutesTextId);
