#pragma once

#include <QList>
#include <QString>

#include "ButtonMenuPopupWidget.h"
#include "common_export.h"

// A popup menu whose entries may carry a picture for the unselected and the selected state.
class COMMON_EXPORT CustomMenuPopupWidget : public ButtonMenuPopupWidget {
    Q_OBJECT
public:
    CustomMenuPopupWidget(int count, ButtonMenuWidgetCallback* callback, QWidget* parent = nullptr);

    void SetButtonPictures(int entry, const QString& normal, const QString& selected);
    void SetSelected(int entry, bool selected);
    bool IsSelected(int entry) const;

private:
    struct Pictures {
        QString normal;
        QString selected;
    };
    QList<Pictures> m_pictures;
};
