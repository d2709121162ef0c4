#include "ModalSheet.h"

#include "Palette.h"
#include "ViewController.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace inkvane {

ModalSheet::ModalSheet(ViewController* screen, QWidget* parentWindow)
    : QDialog(parentWindow, Qt::Sheet)
    , screen_(screen)
{
    setObjectName(QStringLiteral("modalSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(screen->navigationTitle().isEmpty() ? QStringLiteral("Inkvane") : screen->navigationTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    connect(screen, &ViewController::navigationItemChanged, this, [this] {
        if (!screen_->navigationTitle().isEmpty())
            setWindowTitle(screen_->navigationTitle());
    });
}

bool ModalSheet::userMayClose() const
{
    return screen_->modalPresentationStyle != ViewController::ModalPresentationStyle::FullScreen;
}

void ModalSheet::reject()
{
    if (userMayClose())
        screen_->dismiss(true);
}

void ModalSheet::closeEvent(QCloseEvent* event)
{
    // Closing for real goes through ViewController::dismiss, which hides
    // the sheet; a close the user asks for is turned into that request.
    event->ignore();
    reject();
}

void ModalSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* host = parentWidget()) {
        const QPoint centre = host->mapToGlobal(host->rect().center());
        move(centre.x() - width() / 2, std::max(host->mapToGlobal(QPoint(0, 0)).y() + 24, centre.y() - height() / 2));
    }
}

}  // namespace inkvane
