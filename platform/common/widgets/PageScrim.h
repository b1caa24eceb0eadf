#pragma once

#include <QPointer>
#include <QWidget>

#include "common_export.h"

// Shades the window under a modal popup while the popup shows: a cover over the whole of the
// popup's parent window (without a parent: the window it opens over), in the theme's dark at
// about 40 %, so that the popup is what the eye reads. The popup owns it; a popup that is not
// modal shades nothing.
class COMMON_EXPORT PageScrim : public QObject {
    Q_OBJECT
public:
    explicit PageScrim(QWidget* popup);
    ~PageScrim() override;

    // The cover shown over page by a popup now, if any.
    static QWidget* CoverOn(const QWidget* page);

    static constexpr const char* kCoverName = "page-scrim";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    void Hide();

    QWidget* m_popup = nullptr;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_cover;
};
