#include "SignatureTableViewCell.h"

#include "Palette.h"
#include "Platform.h"
#include "WebPreview.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace inkvane {

SignatureTableViewCell::SignatureTableViewCell(QWidget* parent)
    : QWidget(parent)
    , wkWebView(Platform::createWebPreview(this))
    , actionColumn_(new QVBoxLayout)
{
    setObjectName(QLatin1String(reuseIdentifier));
    setCursor(Qt::PointingHandCursor);
    wkWebView->setObjectName(QStringLiteral("wkWebView"));
    wkWebView->setAttribute(Qt::WA_TransparentForMouseEvents);
    wkWebView->setFocusPolicy(Qt::NoFocus);
    connect(wkWebView, &WebPreview::loadFinished, this, &SignatureTableViewCell::webViewDidFinishLoading);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    layout->addWidget(wkWebView, 1);
    actionColumn_->setSpacing(6);
    actionColumn_->addStretch(1);
    layout->addLayout(actionColumn_);
}

void SignatureTableViewCell::showHtml(const QString& html)
{
    if (html == html_)
        return;
    html_ = html;
    wkWebView->loadHtml(html);
}

void SignatureTableViewCell::webViewDidFinishLoading()
{
    QPointer<WebPreview> preview = wkWebView;
    QTimer::singleShot(zoomDelayMs, this, [preview] {
        if (!preview)
            return;
        preview->setZoomFactor(previewZoom);
        preview->scrollToTopLeft();
    });
}

void SignatureTableViewCell::setActions(std::vector<RowAction> actions)
{
    while (actionColumn_->count() > 1) {
        QLayoutItem* item = actionColumn_->takeAt(0);
        delete item->widget();
        delete item;
    }
    int position = 0;
    for (const RowAction& action : actions) {
        auto* button = new QPushButton(action.title);
        button->setObjectName(QStringLiteral("rowAction_") + action.title);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(112, 30);
        button->setStyleSheet(styleOf(action));
        connect(button, &QPushButton::clicked, this, [handler = action.handler] {
            if (handler)
                handler();
        });
        actionColumn_->insertWidget(position++, button);
    }
}

QString SignatureTableViewCell::styleOf(const RowAction& action)
{
    if (action.style == RowAction::Style::Destructive) {
        return QStringLiteral("QPushButton { background: #FDECEA; color: #C4231A; border: none; border-radius: 6px;"
                              " font-size: 13px; } QPushButton:hover { background: #FAD7D3; }");
    }
    const QColor background = action.backgroundColor.value_or(Palette::navy());
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                          " font-size: 13px; } QPushButton:hover { background: %2; }")
        .arg(background.name(QColor::HexArgb), background.darker(115).name(QColor::HexArgb));
}

void SignatureTableViewCell::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void SignatureTableViewCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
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
    emit pressed(this);
    emit contextMenuRequested(this, event->globalPos());
}

}  // namespace inkvane
