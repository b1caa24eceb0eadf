/*
 * Lays out the course creation page: a container for the input, loading and failure pages above a
 * centred bar with two buttons. The accessors make their part on first call, so the constructor
 * builds the inputs, the bar and its buttons by asking for them, while the loading and failure
 * pages wait until they are called for. Creating is only requested here, through the createCourse
 * signal.
 */
#include "CourseCreateContainerWidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "CourseCreateEditWidget.h"
#include "CourseCreateFailedWidget.h"
#include "CourseCreateLoadingWidget.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "KRTheme.h"

namespace {
constexpr int kBarHeight = 60;

using kr::Text;

// The trimmed text of an input as a number; 0 when it is none.
int Number(const KRInput* input) { return input->lineEdit()->text().trimmed().toInt(); }

QPushButton* StandardButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("standard"));
    KRTheme::SizeButton(button, KRTheme::ButtonSize::Dialog);
    return button;
}
}  // namespace

CourseCreateContainerWidget::CourseCreateContainerWidget(QWidget* parent) : KRWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Container());
    layout->addStretch();
    layout->addWidget(BottomBar());
    setStyleSheet(KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("course_create_widget.qss")));
    connect(CreateButton(), &QPushButton::clicked, this, [this] {
        // Everything is read at the moment of the click. The class id is kNoClassId when the entry
        // without a class is chosen, and " 45 " goes out as 45.
        CourseCreateEditWidget* edit = EditWidget();
        emit createCourse(edit->CurrentCourse().GetCourseId(), edit->CurrentClassId(), Number(edit->DurationInput()),
                          Number(edit->RoomInput()));
    });
    connect(CloseButton(), &QPushButton::clicked, this, &QWidget::close);
    // confirmAble comes only after a number's text changes, so the button starts enabled, which
    // fits the preset duration and room count; blanking either one disables it.
    connect(EditWidget(), &CourseCreateEditWidget::confirmAble, CreateButton(), &QPushButton::setEnabled);
}

KRContainer* CourseCreateContainerWidget::Container() {
    if (!m_container) {
        m_container = new KRContainer(this);
        // The inputs come first: the container shows its first page.
        m_container->AddWidget(EditWidget());
    }
    return m_container;
}

CourseCreateEditWidget* CourseCreateContainerWidget::EditWidget() {
    if (!m_edit) m_edit = new CourseCreateEditWidget(this);
    return m_edit;
}

CourseCreateLoadingWidget* CourseCreateContainerWidget::LoadingWidget() {
    if (!m_loading) {
        m_loading = new CourseCreateLoadingWidget(this);
        // Going through Container() keeps the inputs as the first page even if this is called
        // early, as it adds them when it is made.
        Container()->AddWidget(m_loading);
    }
    return m_loading;
}

CourseCreateFailedWidget* CourseCreateContainerWidget::FailedWidget() {
    if (!m_failed) {
        m_failed = new CourseCreateFailedWidget(this);
        Container()->AddWidget(m_failed);
    }
    return m_failed;
}

QWidget* CourseCreateContainerWidget::BottomBar() {
    if (!m_bottom) {
        m_bottom = new QWidget(this);
        m_bottom->setFixedHeight(kBarHeight);
        auto* bar = new QHBoxLayout(m_bottom);
        bar->setContentsMargins(11, 11, 11, 11);
        bar->setSpacing(20);
        bar->addStretch();
        bar->addWidget(CloseButton());
        bar->addWidget(CreateButton());
        bar->addStretch();
    }
    return m_bottom;
}

QPushButton* CourseCreateContainerWidget::CreateButton() {
    if (!m_create) m_create = StandardButton(Text(2), this);
    return m_create;
}

QPushButton* CourseCreateContainerWidget::CloseButton() {
    if (!m_close) {
        m_close = StandardButton(Text(3), this);
        // Set before the constructor applies the style sheet: Qt does not restyle a widget by
        // itself when a dynamic property changes later.
        m_close->setProperty("role", QStringLiteral("secondary"));
    }
    return m_close;
}
