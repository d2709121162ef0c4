#pragma once

#include <QColor>

namespace inkvane {

// The application's colours, each made once and shared.
class Palette {
public:
    static const QColor& navy();             // #0E326A: primary tint, borders, default buttons
    static const QColor& surface();          // #FDFDFE: text field and row backgrounds
    static const QColor& accentBlue();       // #1338E5: secondary buttons and borders, check boxes
    static const QColor& placeholderGray();  // #62707F: text field placeholders
    static const QColor& textGray();         // #3D4650: text field text
    static const QColor& borderGray();       // #DDE1E4: grey borders
    static const QColor& iconGray();         // #3D4650: account menu icons
    // The desktop's stand-in for the system blue of alerts and row actions.
    static const QColor& systemBlue();
    // The desktop's stand-in for the system red of destructive buttons.
    static const QColor& destructiveRed();
};

}  // namespace inkvane
