#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace inkvane {

// The application's image assets ("ic_eye_filled", "square", ...), drawn as
// SVG so they stay crisp at every scale.
class ImageAssets {
public:
    static bool exists(const QString& name);
    static QIcon icon(const QString& name);
    // The asset's shape filled with one colour (template images).
    static QIcon tintedIcon(const QString& name, const QColor& colour);

private:
    static QString path(const QString& name);
};

}  // namespace inkvane
