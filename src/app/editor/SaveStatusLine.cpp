/*
 * Shows the state of a save in one label: the public methods choose the text and pass it to
 * showText, which resets the timer, the colour and the visibility.
 */
#include "app/editor/SaveStatusLine.h"

#include "app/kit/Palette.h"

#include <QAccessible>
#include <QTimer>

namespace inkvane {

SaveStatusLine::SaveStatusLine(QWidget* parent)
    : QLabel(parent)
    , hideTimer_(new QTimer(this))
{
    setObjectName(QStringLiteral("lSaveStatus"));
    setWordWrap(true);
    setContentsMargins(12, 6, 12, 6);
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(savedShownMilliseconds);
    connect(hideTimer_, &QTimer::timeout, this, &QLabel::hide);
    hide();
}

void SaveStatusLine::showSaving()
{
    showText(tr("Saving to your account…"), false);
}

void SaveStatusLine::showSaved()
{
    showText(tr("Saved to your account"), false);
    // Started after showText, which stops the timer; the other way round the message would stay.
    hideTimer_->start();
}

void SaveStatusLine::showFailed(const QString& reason)
{
    showText(tr("Not saved to your account (%1). It is kept on this computer; Save tries again.").arg(reason), true);
}

void SaveStatusLine::showDeviceOnly()
{
    showText(tr("Saved on this computer only: no account is signed in."), true);
}

void SaveStatusLine::showText(const QString& text, bool problem)
{
    // Cancels the hiding left over from showSaved. Without it, a failure reported one second after
    // a success would vanish three seconds later.
    hideTimer_->stop();
    setText(text);
    setStyleSheet(QStringLiteral("color: %1;").arg(problem ? QStringLiteral("#B3261E") : Palette::textGray().name()));
    show();
    // Announces the new text to assistive tools, since the label changes without taking the focus.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

}  // namespace inkvane
