/*
 * Builds a message box without buttons whose content switches between two pages in one container:
 * a list of receivers and a searching animation. SetDiscovered refills the model from what was
 * found, leaves out receivers already stored, and picks the page by whether any row remains. A
 * click on a row hands its ExtendDisplayInfo out through itemClicked; the window itself sends no
 * request and does not close on it.
 */
#include "ExtendDisplayDiscoveredWidget.h"

#include <QLabel>
#include <QListView>
#include <QMovie>
#include <QScroller>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "ExtendDisplayDiscoveredItemDelegate.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "SettingExtendListModel.h"

namespace {
constexpr int kAnimationSize = 220;
constexpr int kSearchingSpacing = 10;
constexpr int kSearchingText = 976;
constexpr int kTitleText = 1317;  // "Add a display", the row that opens this window
}  // namespace

ExtendDisplayDiscoveredWidget::ExtendDisplayDiscoveredWidget()
    : KRMessageBox(TYPE_WIDGET, QMessageBox::NoButton, nullptr) {
    setTitle(kr::Text(kTitleText));
    m_container = new KRContainer;
    m_container->setFixedSize(kWidth, kHeight);

    m_list = new QListView(m_container);
    m_list->setObjectName(QStringLiteral("discover-list"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_list->setDragEnabled(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Move events arrive without a pressed button, so the row under the pointer can be followed
    // for the delegate's hover colour.
    m_list->setMouseTracking(true);
    QScroller::grabGesture(m_list, QScroller::TouchGesture);
    m_model = new QStandardItemModel(this);
    m_list->setModel(m_model);
    // The list must be the delegate's parent: sizeHint takes the row width from the parent's
    // viewport.
    m_list->setItemDelegate(new ExtendDisplayDiscoveredItemDelegate(m_list));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit itemClicked(index.data(SettingExtendListModel::kInfoRole).value<ExtendDisplayInfo>());
    });

    m_searching = new KRWidget(m_container);
    auto* layout = new QVBoxLayout(m_searching);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSearchingSpacing);
    auto* animation = new QLabel(m_searching);
    animation->setFixedSize(kAnimationSize, kAnimationSize);
    // The label owns the movie, so both go with the searching page.
    m_movie = new QMovie(QStringLiteral(":/extend_display_search.gif"), QByteArray(), animation);
    m_movie->setScaledSize(QSize(kAnimationSize, kAnimationSize));
    animation->setMovie(m_movie);
    auto* tip = new QLabel(KRLocalization::ShareInstance()->krString(kSearchingText), m_searching);
    tip->setObjectName(QStringLiteral("empty-tip-label"));
    tip->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(animation, 0, Qt::AlignHCenter);
    layout->addWidget(tip, 0, Qt::AlignHCenter);
    layout->addStretch();

    m_container->AddWidget(m_list);
    m_container->AddWidget(m_searching);
    setWidget(m_container);
    setStyleSheet(
        KRQssReader::ShareInstance()->GetStyleSheetStringWithFileName(QStringLiteral("settings_extend_display_widget.qss")));
}

// The animation runs only while its page is in front; ShowList stops it again.
void ExtendDisplayDiscoveredWidget::ShowSearching() {
    m_container->ShowWidget(m_searching);
    m_movie->start();
}

void ExtendDisplayDiscoveredWidget::ShowList() {
    m_container->ShowWidget(m_list);
    m_movie->stop();
}

// Replaces all rows, so a receiver missing from the new list disappears. For example, with A, B
// and one without a hardware id found and A stored, B and the one without an id are listed. If
// only A was found, no row is left and the window goes back to searching.
void ExtendDisplayDiscoveredWidget::SetDiscovered(const QList<ExtendDisplayInfo>& found,
                                                  const QList<ExtendDisplayInfo>& stored) {
    m_model->clear();
    for (const ExtendDisplayInfo& info : found) {
        bool known = false;
        for (const ExtendDisplayInfo& s : stored) {
            // Two empty ids say nothing about being the same receiver, so an empty id never counts
            // as a match.
            if (!s.GetHWID().isEmpty() && s.GetHWID() == info.GetHWID()) {
                known = true;
                break;
            }
        }
        if (known) continue;
        auto* item = new QStandardItem;
        // The whole info travels with the row, for the delegate to draw and for the click to emit.
        item->setData(QVariant::fromValue(info), SettingExtendListModel::kInfoRole);
        m_model->appendRow(item);
    }
    if (m_model->rowCount() > 0) ShowList();
    else ShowSearching();
}
