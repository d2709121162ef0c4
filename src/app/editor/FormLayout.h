#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QWidget;

namespace inkvane {

// Small pieces shared by the rows of the signature form.
class FormLayout {
public:
    // Narrow fields hold numbers; wide ones addresses and texts.
    static constexpr int numberFieldWidth = 52;

    // A grey caption naming `buddy`, for the row's own layout.
    static QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent);
    // Adds "caption field" to `layout`.
    static void addCaptioned(QBoxLayout* layout, const QString& text, QWidget* field);
    // A bold title of a group of settings.
    static QLabel* sectionTitle(const QString& text, QWidget* parent);
};

}  // namespace inkvane
