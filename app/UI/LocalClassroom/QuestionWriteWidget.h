#pragma once

#include <QList>

#include "QuestionBaseWidget.h"

class QAction;
class QActionGroup;
class QFrame;
class QListView;
class QuestionWriteItemDelegate;
class QuestionWriteModel;

// The window of a write board or a short answer: the top bar (member segments, thumbnail size,
// orientation, compare), the grid of answer cells, and the compare mode that casts several answers
// side by side. It sends nothing itself: its signals go to the controller.
class QuestionWriteWidget : public QuestionBaseWidget {
    Q_OBJECT
public:
    explicit QuestionWriteWidget(QWidget* parent);
    ~QuestionWriteWidget() override;

    void SetStatus(bool running, int status) override;
    void SetSegments(const QStringList& titles) override;
    KRWidget* BodyWidget() override;
    QPushButton* CancelButton() override;

    void SwitchCompareMode(bool on);
    // Compare mode again with these answers chosen (after the box refused to cast them).
    void RestoreCompareSelection(const QList<HDKTStudentAccount>& accounts);
    void UpdateCompareCount();
    int IndexOfSelected(const HDKTStudentAccount& account) const;
    void OnCellClicked(const QModelIndex& index);
    void OnCancelClicked();

    void SetModel(QuestionWriteModel* model);
    QuestionWriteModel* Model() const { return m_model; }
    QListView* ListView();
    QuestionWriteItemDelegate* Delegate();
    QPushButton* CastButton();
    QPushButton* OrientationButton();
    QPushButton* ThumbnailButton();
    QPushButton* CompareButton();
    QWidget* SegmentHolder();
    // size: 1 to 3; orientation: 1 or 2.
    QAction* SizeAction(int size) const;
    QAction* OrientationAction(int orientation) const;
    QList<QAction*> SizeActions() const { return m_sizeActions; }
    QList<QAction*> OrientationActions() const { return m_orientationActions; }

    void SetSizeIndex(int size) { m_sizeIndex = size; }
    int SizeIndex() const { return m_sizeIndex; }
    void SetOrientation(int orientation) { m_orientation = orientation; }
    int Orientation() const { return m_orientation; }
    void SetAnswerCount(int count) { m_answerCount = count; }
    int AnswerCount() const { return m_answerCount; }
    void SetQuestionType(int type) { m_questionType = type; }
    int QuestionType() const { return m_questionType; }
    bool CompareMode() const { return m_compareMode; }
    QList<HDKTStudentAccount> SelectedAccounts() const { return m_selected; }

signals:
    void thumbnailSize(int size, int orientation);
    void showDetail(HDKTStudentAnswerData data);
    void castDevice(QList<HDKTStudentAccount>& list);
    void setCompareMode(bool checked);

private:
    void BuildMenus();
    void ApplyCompareButtons();
    void OnCastIcon(const QModelIndex& index);
    void OnCastSelected();
    static void KeepChecked(QActionGroup* group, QAction* previous);

    QList<HDKTStudentAccount> m_selected;
    int m_sizeIndex = 0;
    int m_orientation = 0;
    int m_answerCount = 0;
    int m_questionType = 8;
    bool m_compareMode = false;
    bool m_suppressClick = false;
    QuestionWriteModel* m_model = nullptr;
    KRWidget* m_body = nullptr;
    QFrame* m_topBar = nullptr;
    QWidget* m_segmentHolder = nullptr;
    QListView* m_listView = nullptr;
    QuestionWriteItemDelegate* m_delegate = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_castButton = nullptr;
    QPushButton* m_orientationButton = nullptr;
    QPushButton* m_thumbnailButton = nullptr;
    QPushButton* m_compareButton = nullptr;
    QActionGroup* m_sizeGroup = nullptr;
    QActionGroup* m_orientationGroup = nullptr;
    QList<QAction*> m_sizeActions;         // sizes 3, 2, 1 as the menu lists them
    QList<QAction*> m_orientationActions;  // orientations 1, 2
};
