#pragma once

#include <QList>

#include "ExtendDisplayInfo.h"
#include "KRMessageBox.h"

class KRContainer;
class KRWidget;
class QLabel;
class QListView;
class QMovie;
class QStandardItemModel;

// The window that lists the receivers the box has found and lets the user pick one to add;
// while there is none to show it shows a searching animation.
class ExtendDisplayDiscoveredWidget : public KRMessageBox {
    Q_OBJECT
public:
    static constexpr int kWidth = 470;
    static constexpr int kHeight = 521;

    ExtendDisplayDiscoveredWidget();

    // Lists the receivers not among stored (by non-empty hardware id); the searching page shows
    // while none is left.
    void SetDiscovered(const QList<ExtendDisplayInfo>& found, const QList<ExtendDisplayInfo>& stored);
    void ShowSearching();
    void ShowList();

    KRContainer* Container() const { return m_container; }
    QListView* List() const { return m_list; }
    QStandardItemModel* Model() const { return m_model; }
    KRWidget* SearchingPage() const { return m_searching; }
    QMovie* Movie() const { return m_movie; }

signals:
    void itemClicked(ExtendDisplayInfo info);

private:
    KRContainer* m_container = nullptr;
    QListView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
    KRWidget* m_searching = nullptr;
    QMovie* m_movie = nullptr;
};
