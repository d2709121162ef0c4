/*
 * Draws one signature as a card: a web preview of its HTML beside a column of action buttons. New
 * HTML starts a chain: the page loads, a script measures it, and the result, scaled to the
 * preview's zoom, becomes the height announced by preferredHeightChanged. Presses, double clicks
 * and tabbing past the buttons leave as signals, so whoever holds the rows decides on selection
 * and focus. Selection in turn decides whether the buttons can take the keyboard.
 */
#include "app/list/SignatureTableViewCell.h"

#include "app/kit/Palette.h"
#include "platform/Platform.h"
#include "platform/WebPreview.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace inkvane {

SignatureTableViewCell::SignatureTableViewCell(QWidget* parent)
    : QWidget(parent)
    , wkWebView(Platform::createWebPreview(this))
    , actionColumn_(new QVBoxLayout)
{
    setObjectName(QLatin1String(reuseIdentifier));
    setCursor(Qt::PointingHandCursor);
    wkWebView->setObjectName(QStringLiteral("wkWebView"));
    // Mouse events pass through the preview to the row, so a press on the signature reaches
    // mousePressEvent below instead of the page.
    wkWebView->setAttribute(Qt::WA_TransparentForMouseEvents);
    wkWebView->setFocusPolicy(Qt::NoFocus);
    connect(wkWebView, &WebPreview::loadFinished, this, &SignatureTableViewCell::webViewDidFinishLoading);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    layout->addWidget(wkWebView, 1);
    // The fade has to lie over the preview, so it is a child outside the layout and placeFade
    // positions it by hand.
    fade_ = new QWidget(this);
    fade_->setObjectName(QStringLiteral("previewFade"));
    fade_->setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                        " stop:0 rgba(255,255,255,0), stop:1 rgba(255,255,255,255));"));
    actionColumn_->setSpacing(6);
    // The stretch stays the last item of the column and pushes the buttons to the top;
    // rebuildButtons counts on it being there.
    actionColumn_->addStretch(1);
    layout->addLayout(actionColumn_);
}

void SignatureTableViewCell::showHtml(const QString& html)
{
    if (html == html_)
        return;
    html_ = html;
    // The old height says nothing about the new page: preferredHeight goes back to 0 until
    // contentMeasured has a number.
    contentHeight_ = 0;
    placeFade();
    wkWebView->loadHtml(html);
}

// The row grows with its signature and, past its maximum, shows the top of
// it fading out at its foot; never a scroll bar of its own: the list
// scrolls, not the row. The height is in CSS pixels, whatever the zoom,
// taken from the body's contents: in a page without a doctype the body
// itself stretches to the window.
const QString SignatureTableViewCell::measureScript = QStringLiteral(
    "(function () {"
    " document.documentElement.style.overflow = 'hidden';"
    " var body = document.body;"
    " if (!body) return 0;"
    " var content = document.createRange();"
    " content.selectNodeContents(body);"
    " var style = getComputedStyle(body);"
    " return Math.ceil(content.getBoundingClientRect().bottom + window.scrollY"
    "                  + parseFloat(style.paddingBottom) + parseFloat(style.marginBottom));"
    "})()");

void SignatureTableViewCell::webViewDidFinishLoading()
{
    // The script may answer after the row has been deleted, hence the guarded pointer. Measuring
    // need not wait for the zoom below, which the script's result does not depend on.
    QPointer<SignatureTableViewCell> self(this);
    wkWebView->runScript(measureScript, [self](const ScriptResult& result) {
        if (self)
            self->contentMeasured(result);
    });
    QPointer<WebPreview> preview = wkWebView;
    QTimer::singleShot(zoomDelayMs, this, [preview] {
        if (!preview)
            return;
        preview->setZoomFactor(previewZoom);
        preview->scrollToTopLeft();
    });
}

void SignatureTableViewCell::contentMeasured(const ScriptResult& result)
{
    bool isNumber = false;
    // A boolean would convert to 0 or 1 and pass for a number, so it is ruled out first. An error,
    // a non-number or a height of 0 (a page without a body) leaves the known height as it was.
    const double cssPixels = result.value.typeId() == QMetaType::Bool ? 0 : result.value.toDouble(&isNumber);
    if (result.error || !isNumber || cssPixels <= 0)
        return;
    // Rounded up so that no part of a pixel row is lost: 201 CSS pixels times 0.9 is 180.9, which
    // gives 181.
    const int measured = qCeil(cssPixels * previewZoom);
    if (measured == contentHeight_)
        return;
    contentHeight_ = measured;
    placeFade();
    emit preferredHeightChanged(this);
}

int SignatureTableViewCell::preferredHeight() const
{
    if (contentHeight_ == 0)
        return 0;
    const QMargins margins = layout()->contentsMargins();
    const int buttonsNeed = actionColumn_->minimumSize().height();
    // The taller of buttons and signature counts, plus 8 pixels of margin above and below. With
    // lower buttons, a signature of 300 gives 316, while one of 400 would need 416 and is held to
    // 360.
    return std::min(maximumHeight, std::max(buttonsNeed, contentHeight_) + margins.top() + margins.bottom());
}

// The buttons stay as they are while they would look the same: only the
// handlers they run change.
void SignatureTableViewCell::setActions(std::vector<RowAction> actions)
{
    // Given both ends, std::equal also tells lists of different length apart. Buttons that stay
    // keep their keyboard focus.
    const bool sameButtons = std::equal(actions.begin(), actions.end(), actions_.begin(), actions_.end(),
                                        &SignatureTableViewCell::looksAlike);
    actions_ = std::move(actions);
    if (!sameButtons)
        rebuildButtons();
}

bool SignatureTableViewCell::looksAlike(const RowAction& one, const RowAction& other)
{
    return one.title == other.title && one.style == other.style && one.backgroundColor == other.backgroundColor;
}

void SignatureTableViewCell::rebuildButtons()
{
    // Takes out everything but the stretch at the end. takeAt only detaches the layout item, so
    // the button and its item are both deleted here.
    while (actionColumn_->count() > 1) {
        QLayoutItem* item = actionColumn_->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (std::size_t index = 0; index < actions_.size(); ++index)
        actionColumn_->insertWidget(static_cast<int>(index), makeButton(index));
}

QPushButton* SignatureTableViewCell::makeButton(std::size_t index)
{
    const RowAction& action = actions_[index];
    auto* button = new QPushButton(action.title);
    button->setObjectName(QStringLiteral("rowAction_") + action.title);
    // A button made while the row is selected must be reachable at once: setSelected returns early
    // when the state has not changed.
    button->setFocusPolicy(selected_ ? Qt::TabFocus : Qt::NoFocus);
    button->setAccessibleDescription(tr("Acts on the selected row"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(112, 30);
    button->setStyleSheet(styleOf(action));
    // The button holds its index, not its handler, so setActions can exchange the handlers beneath
    // buttons that stay.
    connect(button, &QPushButton::clicked, this, [this, index] { runAction(index); });
    return button;
}

// The handler runs from a copy: it may well hand this cell new actions.
void SignatureTableViewCell::runAction(std::size_t index) const
{
    if (index >= actions_.size())
        return;
    const std::function<void()> handler = actions_[index].handler;
    if (handler)
        handler();
}

QString SignatureTableViewCell::styleOf(const RowAction& action)
{
    // A destructive action keeps its fixed red colours even when it brings a backgroundColor;
    // another action without one gets navy.
    if (action.style == RowAction::Style::Destructive) {
        return QStringLiteral("QPushButton { background: #FDECEA; color: #C4231A; border: none; border-radius: 6px;"
                              " font-size: 13px; } QPushButton:hover { background: #FAD7D3; }");
    }
    const QColor background = action.backgroundColor.value_or(Palette::navy());
    // HexArgb keeps the alpha of a translucent colour, which the default name format would drop.
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                          " font-size: 13px; } QPushButton:hover { background: %2; }")
        .arg(background.name(QColor::HexArgb), background.darker(115).name(QColor::HexArgb));
}

void SignatureTableViewCell::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    updateButtonFocus();
    update();
}

void SignatureTableViewCell::updateButtonFocus()
{
    for (QPushButton* button : buttons())
        button->setFocusPolicy(selected_ ? Qt::TabFocus : Qt::NoFocus);
}

// In the order they are shown, top to bottom.
QList<QPushButton*> SignatureTableViewCell::buttons() const
{
    QList<QPushButton*> shown;
    for (int index = 0; index < actionColumn_->count(); ++index) {
        if (auto* button = qobject_cast<QPushButton*>(actionColumn_->itemAt(index)->widget()))
            shown << button;
    }
    return shown;
}

bool SignatureTableViewCell::focusFirstButton()
{
    const QList<QPushButton*> shown = buttons();
    // The buttons refuse focus while the row is not selected, so a caller has to select the row
    // first.
    if (shown.isEmpty() || shown.first()->focusPolicy() == Qt::NoFocus)
        return false;
    shown.first()->setFocus(Qt::TabFocusReason);
    return true;
}

// Tab walks the row's buttons in order; past either end the list decides.
bool SignatureTableViewCell::focusNextPrevChild(bool next)
{
    const QList<QPushButton*> shown = buttons();
    const int current = shown.indexOf(qobject_cast<QPushButton*>(focusWidget()));
    // When the focus widget is not one of the buttons, indexOf gives -1 and Qt's own order
    // applies.
    if (current < 0)
        return QWidget::focusNextPrevChild(next);
    // With three buttons, Tab on index 2 gives 3 and Shift+Tab on index 0 gives -1; both leave
    // through the signal. Returning true tells Qt that the key has been dealt with.
    const int target = current + (next ? 1 : -1);
    if (target >= 0 && target < shown.size())
        shown[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        emit tabbedOutOfButtons(next);
    return true;
}

void SignatureTableViewCell::describeAs(const QString& name)
{
    setAccessibleName(name);
    wkWebView->setAccessibleName(name);
    wkWebView->setAccessibleDescription(tr("Preview of the signature"));
}

void SignatureTableViewCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFade();
}

// The fade marks a signature cut off at the row's foot, and shows while
// its height is not known yet.
void SignatureTableViewCell::placeFade()
{
    const QRect preview = wkWebView->geometry();
    // QRect::bottom is the last pixel row inside, hence the + 1: a preview 100 high at top 8 has
    // its bottom at 107, and the fade covers rows 86 to 107, which makes 22.
    fade_->setGeometry(preview.left(), preview.bottom() - fadeHeight + 1, preview.width(), fadeHeight);
    fade_->setVisible(contentHeight_ == 0 || contentHeight_ > preview.height());
    fade_->raise();
}

void SignatureTableViewCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The outline is drawn half outside its path; the inset keeps even the 2 pixel pen within the
    // widget.
    card.addRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 10, 10);
    painter.fillPath(card, Qt::white);
    painter.setPen(selected_ ? QPen(Palette::accentBlue(), 2) : QPen(Palette::borderGray(), 1));
    painter.drawPath(card);
}

void SignatureTableViewCell::mousePressEvent(QMouseEvent*)
{
    emit pressed(this);
}

void SignatureTableViewCell::mouseDoubleClickEvent(QMouseEvent*)
{
    emit activated(this);
}

void SignatureTableViewCell::contextMenuEvent(QContextMenuEvent* event)
{
    // As with an ordinary press, pressed comes first, so a listener can make this the current row
    // before its menu is asked for.
    emit pressed(this);
    emit contextMenuRequested(this, event->globalPos());
}

}  // namespace inkvane
