/*
 * Reads the icon list line by line and turns each entry into a checked IconSpec. read() handles
 * skipping, line numbers and duplicates, while parseLine() judges a single entry; the first fault
 * throws, so no partial list is returned.
 */
#include "IconManifest.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace inkvane {

QList<IconSpec> IconManifest::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    QList<IconSpec> icons;
    QSet<QString> names;
    int number = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Counted before the skip below, so that messages give the line's true position in the
        // file.
        ++number;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        IconSpec icon = parseLine(line, number);
        if (names.contains(icon.name)) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + icon.name.toStdString()
                                     + " is listed twice");
        }
        names.insert(icon.name);
        icons.append(std::move(icon));
    }
    return icons;
}

IconSpec IconManifest::parseLine(const QString& line, int number)
{
    const auto fail = [number](const std::string& what) {
        throw std::runtime_error("line " + std::to_string(number) + ": " + what);
    };
    // The line arrives trimmed, so runs of blanks separate fields without producing empty ones at
    // the ends.
    const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
    if (fields.size() < 4 || fields.size() > 5) {
        fail("expected name, package, path, ground colour and an optional scale");
    }
    // Accepts "linkedin" or "a-1", but not "A", "a--b" or "-a".
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    IconSpec icon;
    icon.name = fields[0];
    icon.package = fields[1];
    icon.svgPath = fields[2];
    // The list holds the digits without '#', so 0a66c2 becomes #0a66c2; text QColor cannot read
    // gives an invalid colour, which is rejected below.
    icon.ground = QColor(QLatin1Char('#') + fields[3]);
    if (!plainName.match(icon.name).hasMatch()) {
        fail("names are lower-case words joined by '-'");
    }
    if (!icon.ground.isValid()) {
        fail("the ground colour is six hexadecimal digits");
    }
    if (fields.size() == 5) {
        bool ok = false;
        icon.scale = fields[4].toDouble(&ok);
        // The lower limit is excluded and the upper one allowed: 0.2 fails, 1.5 passes. With four
        // fields the scale stays 1.0.
        if (!ok || icon.scale <= 0.2 || icon.scale > 1.5) {
            fail("the scale is a number between 0.2 and 1.5");
        }
    }
    return icon;
}

}  // namespace inkvane
