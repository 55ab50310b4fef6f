/*
 * Builds the two widgets the media windows share, named lblTitle and picImage so that code and
 * language tables find them by name.
 */
#include "media/MediaPanes.h"

#include "core/Skin.h"

QLabel *NewMediaTitleLabel(QWidget *parent, const QRect &place)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblTitle"));
    label->setGeometry(place);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(12.75);
    label->setFont(f);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Skin::Colours::Cream);
    label->setPalette(palette);
    return label;
}

QLabel *NewPicturePane(QWidget *parent, const QRect &place)
{
    auto *pane = new QLabel(parent);
    pane->setObjectName(QStringLiteral("picImage"));
    // A picture smaller than the pane sits at its top-left corner on the grey ground.
    pane->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pane->setStyleSheet(QStringLiteral("background-color: rgb(128, 128, 128); border: none;"));
    pane->setGeometry(place);
    return pane;
}
