/*
 * Adds a "show all" button to the disk list's header and turns the base's delete request into
 * deletePhotos().
 */
#include "SourcePhotoWidget.h"

#include <QFrame>
#include <QLayout>
#include <QPushButton>

#include "KRLocalization.h"

SourcePhotoWidget::SourcePhotoWidget(QWidget* parent) : SourceDiskWidget(parent) {
    QFrame* header = Header();
    SetHeaderMode(kPhotoHeaderMode);
    SetDeleteAllowed(true);
    m_showAllButton = new QPushButton(kr::Text(619), header);
    m_showAllButton->setObjectName("showall-button");
    header->layout()->addWidget(m_showAllButton);
    connect(m_showAllButton, &QPushButton::clicked, this, &SourcePhotoWidget::showAllPhotos);
    connect(this, &SourceDiskWidget::deleteFile, this, [this] {
        // Copies the model current at this moment, so a later change of the current row does not
        // alter the request.
        emit deletePhotos(new QList<PhotoModel*>{new PhotoModel(CurrentModel())});
    });
}
