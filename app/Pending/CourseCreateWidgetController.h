/*
 * Builds a titled page with a closing button on the first call to Widget() and returns the same
 * page while it exists. The parent widget may destroy the page before the controller goes, so both
 * are held in QPointers.
 */
#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "KRLocalization.h"
#include "KRWidgetController.h"

// The course creation page, standing here until the lesson-statistics item builds it: an empty
// page with its title and a button that closes it.
class CourseCreateWidgetController : public KRWidgetController {
    Q_OBJECT
public:
    CourseCreateWidgetController(QWidget* parentWidget, QObject* parent)
        : KRWidgetController(parent), m_parentWidget(parentWidget) {}
    // The base lets go of the page before it is deleted here. If the parent already destroyed it,
    // m_page is null and the delete does nothing.
    ~CourseCreateWidgetController() override {
        SetWidget(nullptr);
        delete m_page.data();
    }
    QWidget* Widget() override {
        if (!m_page) {
            m_page = new QWidget(m_parentWidget);
            auto* layout = new QVBoxLayout(m_page);
            auto* label = new QLabel(KRLocalization::ShareInstance()->krString(1439), m_page);
            label->setTextFormat(Qt::PlainText);
            layout->addWidget(label);
            auto* cancel = new QPushButton(KRLocalization::ShareInstance()->krString(3), m_page);
            cancel->setObjectName(QStringLiteral("standard"));
            layout->addWidget(cancel, 0, Qt::AlignCenter);
            // Without Qt::WA_DeleteOnClose, which is not set here, close() only hides the page, so
            // it can be shown again.
            connect(cancel, &QPushButton::clicked, m_page.data(), &QWidget::close);
            SetWidget(m_page);
        }
        return m_page;
    }

signals:
    void setCloseEnable(bool enable);

private:
    QPointer<QWidget> m_parentWidget;
    QPointer<QWidget> m_page;
};
