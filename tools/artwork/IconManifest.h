#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace inkvane {

// One default icon: where its glyph comes from and the colour of the
// ground its light variant is drawn on.
struct IconSpec {
    QString name;         // file name stem, e.g. "linkedin"
    QString package;      // folder of the unpacked source package
    QString svgPath;      // the glyph's SVG file inside that package
    QColor ground;        // colour of the light variant's circle
    double scale = 1.0;   // optical size correction of the glyph
};

// The list of default icons, one a line, fields separated by blanks:
//   name  package  path-in-package  ground-colour  [scale]
// Blank lines and lines starting with '#' are skipped.
class IconManifest {
public:
    // Throws std::runtime_error naming the line of the first fault.
    static QList<IconSpec> read(const QString& path);

private:
    static IconSpec parseLine(const QString& line, int number);
};

}  // namespace inkvane
