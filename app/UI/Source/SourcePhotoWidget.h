#pragma once

#include "SourceDiskWidget.h"

class QPushButton;

// The photo list: the disk list's rows, menu and click handling under a header of its own (back and
// "show all"); deleting is always offered and names the photo.
class SourcePhotoWidget : public SourceDiskWidget {
    Q_OBJECT
public:
    // Not a header mode of the disk list: none of its mode buttons.
    static constexpr int kPhotoHeaderMode = 2;

    explicit SourcePhotoWidget(QWidget* parent = nullptr);
    QPushButton* ShowAllButton() const { return m_showAllButton; }

signals:
    void showAllPhotos();
    // A newly allocated list of newly allocated models; the receiver owns them.
    void deletePhotos(QList<PhotoModel*>* photos);

private:
    QPushButton* m_showAllButton = nullptr;
};
