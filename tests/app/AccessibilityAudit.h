#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <QWidget>

#include <string>

namespace inkvane::testing {

// What assistive technology sees of the application: walks the
// accessibility tree under a window (as a screen reader does over AT-SPI)
// and lists every element a user can reach or act on that has no name.
// Pictures are left to the tests that care for them: most are decoration.
class AccessibilityAudit {
public:
    // One line per unnamed element (its role and the object behind it);
    // empty when every element has a name.
    static std::string unnamedElements(QWidget* root)
    {
        QStringList found;
        if (QAccessibleInterface* top = QAccessible::queryAccessibleInterface(root))
            visit(top, found, 0);
        return found.join(QLatin1Char('\n')).toStdString();
    }

    // The name and description of the element that stands for `object`.
    static QString nameOf(QObject* object)
    {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(object);
        return element ? element->text(QAccessible::Name) : QString();
    }
    static QString descriptionOf(QObject* object)
    {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(object);
        return element ? element->text(QAccessible::Description) : QString();
    }

    // The names of the children with `role` of the element for `object`.
    static QStringList childNames(QObject* object, QAccessible::Role role)
    {
        QStringList names;
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(object);
        collect(element, role, names, 0);
        return names;
    }

private:
    static constexpr int deepest = 40;

    static bool isReachable(QAccessibleInterface* element)
    {
        const QAccessible::State state = element->state();
        if (state.invisible || state.disabled)
            return false;
        if (state.focusable)
            return true;
        switch (element->role()) {
        case QAccessible::ListItem:
        case QAccessible::Row:
        case QAccessible::Cell:
        case QAccessible::TreeItem:
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ButtonMenu:
        case QAccessible::Link:
        case QAccessible::EditableText:
        case QAccessible::Slider:
        case QAccessible::SpinBox:
        case QAccessible::ComboBox:
            return true;
        default:
            return false;
        }
    }

    static QString describe(QAccessibleInterface* element)
    {
        QObject* object = element->object();
        QAccessibleInterface* parent = element->parent();
        while (!object && parent) {
            object = parent->object();
            parent = parent->parent();
        }
        const QString objectText = object ? QStringLiteral("%1 \"%2\"").arg(object->metaObject()->className(),
                                                                             object->objectName())
                                           : QStringLiteral("?");
        return QStringLiteral("%1 in %2").arg(QString::number(element->role(), 16), objectText);
    }

    static void visit(QAccessibleInterface* element, QStringList& found, int depth)
    {
        if (!element || !element->isValid() || depth > deepest || element->state().invisible)
            return;
        if (isReachable(element) && element->text(QAccessible::Name).trimmed().isEmpty())
            found << describe(element);
        for (int i = 0; i < element->childCount(); ++i)
            visit(element->child(i), found, depth + 1);
    }

    static void collect(QAccessibleInterface* element, QAccessible::Role role, QStringList& names, int depth)
    {
        if (!element || depth > deepest)
            return;
        for (int i = 0; i < element->childCount(); ++i) {
            QAccessibleInterface* child = element->child(i);
            if (!child)
                continue;
            if (child->role() == role)
                names << child->text(QAccessible::Name);
            collect(child, role, names, depth + 1);
        }
    }
};

}  // namespace inkvane::testing
