#include "app/kit/ModalSheet.h"

#include "app/kit/Palette.h"
#include "app/kit/ViewController.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace inkvane {

namespace {

// Room left around a sheet inside its window.
constexpr int windowMargin = 12;

}  // namespace

ModalSheet::ModalSheet(ViewController* screen, QWidget* parentWindow)
    : QDialog(parentWindow, Qt::Sheet)
    , screen_(screen)
{
    setObjectName(QStringLiteral("modalSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(screen->navigationTitle().isEmpty() ? QStringLiteral("Inkvane") : screen->navigationTitle());
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("sheetScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(screen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(scroller);
    connect(screen, &ViewController::navigationItemChanged, this, [this] {
        if (!screen_->navigationTitle().isEmpty())
            setWindowTitle(screen_->navigationTitle());
    });
}

// What the screen asks for, within the main window (less a margin). A
// sheet over another sheet covers it whole: one sheet shows at a time.
QSize ModalSheet::sizeHint() const
{
    QSize wanted = screen_->sizeHint().expandedTo(screen_->minimumSizeHint()).expandedTo(screen_->minimumSize())
                   + QSize(2, 2);
    if (auto* beneath = qobject_cast<const ModalSheet*>(parentWidget()))
        wanted = wanted.expandedTo(beneath->size());
    const QWidget* main = mainWindow();
    if (main == this)
        return wanted;
    return wanted.boundedTo(main->size() - QSize(2 * windowMargin, 2 * windowMargin)).expandedTo(QSize(200, 120));
}

// The application's window, beneath this sheet and any it lies over.
QWidget* ModalSheet::mainWindow() const
{
    QWidget* window = const_cast<ModalSheet*>(this);
    while (QWidget* host = window->parentWidget())
        window = host->window();
    return window;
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
    // the sheet; a close the user asks for is turned into that request, or
    // where the screen must stay, into quitting.
    event->ignore();
    if (userMayClose())
        reject();
    else
        quitApplication();
}

// The main window's Quit cannot be reached from a window-modal sheet.
// Ctrl+Q as well as the platform's own Quit keys, which some platforms
// leave without any.
void ModalSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Quit) || event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Q)) {
        quitApplication();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The main window closes as its own Quit closes it, keeping what it keeps
// (pending saves, its place on the screen); the application then ends.
void ModalSheet::quitApplication()
{
    if (QWidget* main = mainWindow(); main != this)
        main->close();
}

// A thin frame, so the sheet stands out from the window beneath even where
// no window manager draws one.
void ModalSheet::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0xC9, 0xCE, 0xD3));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ModalSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    dimParentWindow();
    if (QWidget* host = mainWindow(); host != this) {
        const QPoint centre = host->mapToGlobal(host->rect().center());
        move(centre.x() - width() / 2,
             std::max(host->mapToGlobal(QPoint(0, 0)).y() + windowMargin, centre.y() - height() / 2));
    }
}

void ModalSheet::dimParentWindow()
{
    QWidget* host = parentWidget();
    if (!host || dimming_)
        return;
    dimming_ = new QWidget(host);
    dimming_->setObjectName(QStringLiteral("sheetDimming"));
    dimming_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dimming_->setStyleSheet(QStringLiteral("background: rgba(14, 20, 30, 40);"));
    dimming_->setGeometry(host->rect());
    dimming_->show();
    dimming_->raise();
    host->installEventFilter(this);
}

void ModalSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    delete dimming_;
    focusReturn_.restore();
}

bool ModalSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (dimming_ && watched == parentWidget() && event->type() == QEvent::Resize) {
        dimming_->setGeometry(parentWidget()->rect());
        resize(size().boundedTo(sizeHint().expandedTo(QSize(200, 120))));
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace inkvane
