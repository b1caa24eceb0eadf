#include "PageScrim.h"

#include <QEvent>
#include <QPainter>

#include "KRTheme.h"
#include "KRWidgetController.h"

namespace {
// The cover itself: paints the scrim colour; the popup's modality keeps the pointer off the page.
class Cover : public QWidget {
public:
    explicit Cover(QWidget* page) : QWidget(page) {
        setObjectName(QLatin1String(PageScrim::kCoverName));
        setAttribute(Qt::WA_NoSystemBackground, true);
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), KRTheme::Color("page-scrim"));
    }
};
}  // namespace

PageScrim::PageScrim(QWidget* popup) : QObject(popup), m_popup(popup) {
    popup->installEventFilter(this);
}

PageScrim::~PageScrim() { delete m_cover.data(); }

QWidget* PageScrim::CoverOn(const QWidget* page) {
    if (!page) return nullptr;
    for (QWidget* cover : page->findChildren<QWidget*>(QLatin1String(kCoverName), Qt::FindDirectChildrenOnly)) {
        if (cover->isVisible()) return cover;
    }
    return nullptr;
}

bool PageScrim::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_popup) {
        if (event->type() == QEvent::Show) Show();
        else if (event->type() == QEvent::Hide) Hide();
    } else if (watched == m_page && m_cover && event->type() == QEvent::Resize) {
        m_cover->setGeometry(m_page->rect());
    }
    return QObject::eventFilter(watched, event);
}

void PageScrim::Show() {
    // A window that leaves its page usable (not modal) leaves it unshaded too.
    const bool modal = m_popup->isWindow() && m_popup->windowModality() != Qt::NonModal;
    // A popup without a parent shades the window it opens over, which it blocks all the same.
    QWidget* page = nullptr;
    if (modal)
        page = m_popup->parentWidget() ? m_popup->parentWidget()->window() : KRWidgetController::WindowBelow(m_popup);
    if (page != m_page) {
        Hide();
        delete m_cover.data();
        if (m_page) m_page->removeEventFilter(this);
        m_page = page;
        if (page) page->installEventFilter(this);
    }
    if (!page) return;
    if (!m_cover) m_cover = new Cover(page);
    m_cover->setGeometry(page->rect());
    m_cover->show();
    m_cover->raise();
}

void PageScrim::Hide() {
    if (m_cover) m_cover->hide();
}
