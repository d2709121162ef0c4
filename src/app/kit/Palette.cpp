/*
 * Holds each colour in a function-local static, made on the first call and alive until the program
 * ends, so callers may keep the references.
 */
#include "app/kit/Palette.h"

namespace inkvane {

namespace {

// Components run from 0 to 1.
QColor fromComponents(double red, double green, double blue)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

}  // namespace

const QColor& Palette::navy()
{
    static const QColor colour(14, 50, 106);
    return colour;
}

const QColor& Palette::surface()
{
    static const QColor colour(253, 253, 254);
    return colour;
}

const QColor& Palette::accentBlue()
{
    // The blue component, 0.899740 of 255, is about 229, the E5 in #1338E5.
    static const QColor colour = fromComponents(0.075220, 0.217661, 0.899740);
    return colour;
}

const QColor& Palette::placeholderGray()
{
    static const QColor colour(98, 112, 127);
    return colour;
}

const QColor& Palette::textGray()
{
    static const QColor colour = fromComponents(0.240380, 0.275597, 0.313454);
    return colour;
}

const QColor& Palette::borderGray()
{
    static const QColor colour(221, 225, 228);
    return colour;
}

const QColor& Palette::iconGray()
{
    // Shares the text colour's object, so a change to textGray changes the icons too.
    return textGray();
}

const QColor& Palette::systemBlue()
{
    static const QColor colour(0, 122, 255);
    return colour;
}

const QColor& Palette::destructiveRed()
{
    static const QColor colour(0xC6, 0x28, 0x28);
    return colour;
}

}  // namespace inkvane
