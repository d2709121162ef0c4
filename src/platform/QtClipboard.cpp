/*
 * Reads and writes the system clipboard through QGuiApplication, so the application object must
 * exist first.
 */
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace inkvane {

void QtClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QtClipboard::text() const
{
    return QGuiApplication::clipboard()->text();
}

void QtClipboard::setHtml(const QString& html, const QString& plainText)
{
    // The clipboard takes ownership of this object. Both forms travel in it together because
    // setMimeData replaces the whole content.
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(plainText);
    QGuiApplication::clipboard()->setMimeData(data);
}

QString QtClipboard::html() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasHtml() ? data->html() : QString();
}

}  // namespace inkvane
