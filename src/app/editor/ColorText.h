#pragma once

#include <QColor>

#include <string>

namespace inkvane {

// Converts between the colour texts a signature stores (see ColorHexCodec)
// and the colours the screens draw with.
class ColorText {
public:
    static QColor toQColor(const std::string& text);
    static std::string fromQColor(const QColor& colour);
};

}  // namespace inkvane
