#pragma once

#include <QString>

#include <optional>
#include <string>

class QBoxLayout;
class QImage;
class QLabel;
class QWidget;

namespace inkvane {

// Small pieces shared by the rows of the signature form.
class FormLayout {
public:
    // Narrow fields hold numbers; wide ones addresses and texts.
    static constexpr int numberFieldWidth = 52;

    // A grey caption naming `buddy`, for the row's own layout; also the
    // buddy's accessible name unless it has one.
    static QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent);
    // Adds "caption field" to `layout`.
    static void addCaptioned(QBoxLayout* layout, const QString& text, QWidget* field);
    // A bold title of a group of settings.
    static QLabel* sectionTitle(const QString& text, QWidget* parent);
    // The text of an optional field; empty when it has none.
    static QString optionalText(const std::optional<std::string>& text);
    // Shows `image` in `label` fitted into a square of `side` points, drawn
    // at the screen's pixel ratio so that it stays sharp.
    static void showSquareImage(QLabel* label, const QImage& image, int side);
};

}  // namespace inkvane
