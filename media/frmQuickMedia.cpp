#include "media/frmQuickMedia.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<frmQuickMedia> &current()
{
    static QPointer<frmQuickMedia> open;
    return open;
}
}

frmQuickMedia::frmQuickMedia()
{
    setObjectName(QStringLiteral("frmQuickMedia"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setGeometry(60, 60, 480, 360);   // designed place; the opener moves it
    auto *layout = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_caption, 1);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close);
    current() = this;
}

frmQuickMedia *frmQuickMedia::Current()
{
    return current().data();
}

void frmQuickMedia::showEvent(QShowEvent *event)
{
    m_caption->setText(Tag);
    QDialog::showEvent(event);
}

void frmQuickMedia::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
