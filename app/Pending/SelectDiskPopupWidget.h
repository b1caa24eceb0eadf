/*
 * Builds a fixed-text window in its constructor: one centred, wrapped label fills the body, and
 * open() merely shows it. No choice is offered or reported.
 */
#pragma once

#include <QLabel>
#include <QVBoxLayout>

#include "KRLocalization.h"
#include "KRTheme.h"
#include "ModalBaseWidget.h"

// The choice of the recording storage.
// It stands here, as a titled window with nothing to choose yet, until its area builds it.
class SelectDiskPopupWidget : public ModalBaseWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 260;
    static constexpr int kTextTitle = 524;
    static constexpr int kTextEmpty = 91655;

    explicit SelectDiskPopupWidget(QWidget* parent = nullptr)
        : ModalBaseWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
        setObjectName(QStringLiteral("select-disk-popup"));
        setWindowTitle(kr::Text(kTextTitle));
        resize(kWidth, kHeight);
        auto* layout = new QVBoxLayout(body());
        auto* empty = new QLabel(kr::Text(kTextEmpty), body());
        empty->setObjectName(QStringLiteral("select-disk-empty-label"));
        // Plain text keeps the label from reading markup in the localized string.
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        layout->addWidget(empty);
        // The selector finds the label by its object name, so the two must change together. The @
        // names are not Qt style syntax and have to pass through KRTheme::Sheet first.
        setStyleSheet(KRTheme::Sheet(QStringLiteral("QLabel#select-disk-empty-label{color:@text-secondary; font-size:@fs-body;}")));
    }
    void open() { show(); }
};
