/*
 * Registers a factory with Qt that gives each WebPreview an accessible object of the graphic role.
 */
#include "platform/AccessiblePreview.h"

#include "platform/WebPreview.h"

namespace inkvane {

namespace {

QAccessibleInterface* previewFactory(const QString&, QObject* object)
{
    // The cast gives null for other classes, and the null result leaves those to Qt's other
    // factories.
    if (auto* preview = qobject_cast<WebPreview*>(object))
        return new AccessiblePreview(preview);
    return nullptr;
}

}  // namespace

AccessiblePreview::AccessiblePreview(QWidget* preview)
    : QAccessibleWidget(preview, QAccessible::Graphic)
{
}

void AccessiblePreview::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(previewFactory);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace inkvane
