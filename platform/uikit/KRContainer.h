#pragma once

#include "KRWidget.h"

class QStackedLayout;

// Holds page widgets and shows one of them at a time.
class KRUIKIT_EXPORT KRContainer : public KRWidget {
    Q_OBJECT
public:
    explicit KRContainer(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KRContainer() override;

    // Adds a page (the container becomes its parent) and returns its index; the first page added
    // is shown.
    int AddWidget(QWidget* widget);
    // Takes a page out; it is not deleted and keeps the container as parent.
    void RemoveWidget(QWidget* widget);
    void ShowWidget(QWidget* widget);
    void ShowWidget(int index);

    QWidget* CurrentWidget() const;
    int CurrentIndex() const;
    int IndexOf(QWidget* widget) const;
    QWidget* WidgetAt(int index) const;
    int Count() const;

signals:
    void currentChanged(int index);

private:
    QStackedLayout* m_stack = nullptr;
};
