#pragma once

#include "CommonApi.h"
#include "KRWidget.h"
#include "WarningToastHost.h"

class KRContainer;
class KRInput;
class KRInputGroup;
class OLCRClassItemDelegate;
class OLCRClassItemModel;
class QLabel;
class QListView;
class QPushButton;

// The apply page: the course number, one of the teacher's classes, a message under the input and
// the apply and cancel buttons; after an application that the cloud must still approve, a notice
// with a link to the cloud's web site.
class OLCRApplyCourseWidget : public KRWidget, public WarningToastHost {
    Q_OBJECT
public:
    static constexpr int kCourseNumberInput = 0;

    explicit OLCRApplyCourseWidget(QWidget* parent);
    ~OLCRApplyCourseWidget() override;

    void SetClassListEmpty(bool empty);
    void ShowNotice();
    void SetMessageText(QString text);
    OLCRClass SelectedClass();
    OLCRClassItemModel* ClassModel();
    KRInput* CourseNumberInput();

    // The notice's text for a web address: the address only when it is an http or https URL (else
    // the default address), escaped.
    static QString NoticeText(const QString& address, const QString& defaultAddress);

    QLabel* MessageLabel() const { return m_message; }
    QLabel* NoticeLabel() const { return m_noticeLabel; }
    QWidget* Form() const { return m_form; }
    QWidget* Notice() const { return m_notice; }
    QListView* ClassList() const { return m_classList; }
    QLabel* NoClassLabel() const { return m_noClass; }
    KRContainer* ClassContainer() const { return m_classContainer; }
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* CancelButton() const { return m_cancel; }

signals:
    void applyCourse(QString courseId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTextEdited();
    void OnMessageResized();

    KRInputGroup* m_group = nullptr;
    OLCRClassItemModel* m_model = nullptr;
    OLCRClassItemDelegate* m_delegate = nullptr;
    QWidget* m_form = nullptr;
    QWidget* m_notice = nullptr;
    QLabel* m_noticeLabel = nullptr;
    QLabel* m_message = nullptr;
    QListView* m_classList = nullptr;
    QLabel* m_noClass = nullptr;
    KRContainer* m_classContainer = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_emptyHeight = 0;     // the message label's height without text (0 until known)
    int m_accountedHeight = 0; // the label height the page's height was last set for
    int m_baseHeight = 0;      // the page's height without a message
};
