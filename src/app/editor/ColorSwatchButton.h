#pragma once

#include <QPushButton>

#include <optional>
#include <string>

namespace inkvane {

// A button that opens a colour choice, showing the colour it stands for
// as a small swatch before its title (struck through when there is none
// or it is transparent).
class ColorSwatchButton : public QPushButton {
    Q_OBJECT
public:
    ColorSwatchButton(const QString& objectName, const QString& title, QWidget* parent = nullptr);

    // The stored colour text ("#rrggbb" or transparent); absent shows none.
    void showColor(const std::optional<std::string>& colorText);

private:
    std::optional<std::string> shown_;
    bool hasShown_ = false;
};

}  // namespace inkvane
