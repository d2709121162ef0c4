/*
 * Passes colours between QColor and the codec's RgbaColor channel by channel, alpha included;
 * parsing and formatting the text is left to ColorHexCodec.
 */
#include "app/editor/ColorText.h"

#include "model/ColorHexCodec.h"

namespace inkvane {

QColor ColorText::toQColor(const std::string& text)
{
    const RgbaColor colour = ColorHexCodec::colorFromHex(text);
    // The codec's channels are used as fractions from 0 to 1, as fromRgbF expects.
    return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                            static_cast<float>(colour.blue), static_cast<float>(colour.alpha));
}

std::string ColorText::fromQColor(const QColor& colour)
{
    return ColorHexCodec::hexString(RgbaColor{colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF()});
}

}  // namespace inkvane
