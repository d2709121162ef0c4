/*
 * Dims a widget with a half-black veil and shows a title, bar and count in its middle. The veil is
 * a child of the widget it covers, so it goes when that widget goes, and an event filter on the
 * parent keeps both the same size. It shows itself on construction; updateProgress then moves the
 * bar.
 */
#include "app/pickers/ProgressView.h"

#include "app/kit/Palette.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace inkvane {

ProgressView::ProgressView(QWidget* covered, const QString& title)
    : QWidget(covered)
    , downloadAssetsLabel_(new QLabel(title, this))
    , progressBar_(new QProgressBar(this))
    , progressLabel_(new QLabel(this))
{
    setObjectName(QStringLiteral("progressView"));
    const QString white = QStringLiteral("color: white; font-size: %1px;");
    downloadAssetsLabel_->setStyleSheet(white.arg(15));
    progressLabel_->setStyleSheet(white.arg(13));
    progressBar_->setFixedWidth(150);
    progressBar_->setTextVisible(false);
    // A range of 0 to 0 would turn the bar into a busy indicator, so it starts at 0 of 1.
    progressBar_->setRange(0, 1);
    progressBar_->setValue(0);
    QPalette bar = progressBar_->palette();
    bar.setColor(QPalette::Highlight, Palette::navy());
    progressBar_->setPalette(bar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(10);
    layout->addStretch();
    layout->addWidget(downloadAssetsLabel_, 0, Qt::AlignHCenter);
    layout->addWidget(progressBar_, 0, Qt::AlignHCenter);
    layout->addWidget(progressLabel_, 0, Qt::AlignHCenter);
    layout->addStretch();

    setGeometry(covered->rect());
    covered->installEventFilter(this);
    raise();
    show();
}

void ProgressView::updateProgress(int done, int total)
{
    // The range goes first because QProgressBar ignores a value outside it. A total of 0 gives an
    // empty bar on 0..1 and the text "0 / 0".
    progressBar_->setRange(0, std::max(1, total));
    progressBar_->setValue(done);
    progressLabel_->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
}

bool ProgressView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
}

}  // namespace inkvane
