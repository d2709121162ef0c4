// inkvane-artwork: draws the starter images shipped in resources/.
//
//   inkvane-artwork icons MANIFEST PACKAGES OUT   default icons from SVG glyphs
//   inkvane-artwork placeholders OUT              placeholder logos and portraits
//
// scripts/make-artwork.sh fetches the glyph packages and runs both.

#include "IconManifest.h"
#include "IconRasterizer.h"
#include "PlaceholderPainter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <iostream>
#include <stdexcept>

namespace {

// Mail clients fetch every icon of a signature each time it is shown.
constexpr qint64 maxIconBytes = 4096;
const QColor darkGlyph(QStringLiteral("#262b31"));

// Encodes in memory so that a caller can check the size before any file is touched.
QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG stores colour not multiplied by alpha, hence the conversion. For PNG, quality 0 asks Qt
    // for the strongest compression; it loses no image detail.
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", 0);
    return bytes;
}

// Replaces an existing file. A failed write returns -1 and a partial one a smaller count, so
// comparing with the full size catches both.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

QByteArray readSvg(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    return file.readAll();
}

// The limit is inclusive: 4096 bytes pass and 4097 throw. The check comes before write(), so an
// oversized icon leaves any earlier file at that path as it was.
void writeIcon(const QString& path, const QImage& image)
{
    const QByteArray bytes = pngBytes(image);
    if (bytes.size() > maxIconBytes) {
        throw std::runtime_error(path.toStdString() + " would take " + std::to_string(bytes.size())
                                 + " bytes, more than " + std::to_string(maxIconBytes));
    }
    write(path, bytes);
}

// Stops at the first icon that fails. Files already written stay in place, possibly including the
// dark variant of the failing icon.
void drawIcons(const QString& manifest, const QString& packages, const QString& out)
{
    const inkvane::IconRasterizer rasterizer(darkGlyph);
    const auto icons = inkvane::IconManifest::read(manifest);
    for (const auto& icon : icons) {
        const QString source = QDir(packages).filePath(icon.package + QLatin1Char('/') + icon.svgPath);
        try {
            const QByteArray svg = readSvg(source);
            writeIcon(QDir(out).filePath(icon.name + QStringLiteral("-dark.png")), rasterizer.dark(svg, icon.scale));
            writeIcon(QDir(out).filePath(icon.name + QStringLiteral("-color.png")),
                      rasterizer.onColour(svg, icon.ground, icon.scale));
        } catch (const std::exception& error) {
            // The inner errors know only a path or a size, so the icon's name and source are added
            // here to lead back to the manifest entry.
            throw std::runtime_error(icon.name.toStdString() + " (" + source.toStdString() + "): " + error.what());
        }
    }
    std::cout << icons.size() << " icons drawn in two variants into " << out.toStdString() << "\n";
}

void drawPlaceholders(const QString& out)
{
    const auto images = inkvane::PlaceholderPainter().paintAll();
    for (auto image = images.cbegin(); image != images.cend(); ++image) {
        // Uses write() directly, so the icon size limit does not apply to placeholders.
        write(QDir(out).filePath(image.key() + QStringLiteral(".png")), pngBytes(image.value()));
    }
    std::cout << images.size() << " placeholder images drawn into " << out.toStdString() << "\n";
}

// Exit code 2 marks a wrong command line, while main() returns 1 when the work itself fails.
int usage()
{
    std::cerr << "Usage: inkvane-artwork icons MANIFEST PACKAGES OUT\n"
                 "       inkvane-artwork placeholders OUT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt needs a QGuiApplication before fonts can be used, and the placeholders draw text, so it
    // is created ahead of all drawing.
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    try {
        // The counts include the subcommand itself: "icons" plus three paths makes 4. A known
        // subcommand with the wrong number of paths falls through to usage().
        if (arguments.size() == 4 && arguments[0] == QStringLiteral("icons")) {
            // Creates missing parent directories too, since write() only opens files and does not
            // make directories.
            QDir().mkpath(arguments[3]);
            drawIcons(arguments[1], arguments[2], arguments[3]);
            return 0;
        }
        if (arguments.size() == 2 && arguments[0] == QStringLiteral("placeholders")) {
            QDir().mkpath(arguments[1]);
            drawPlaceholders(arguments[1]);
            return 0;
        }
    } catch (const std::exception& error) {
        std::cerr << "inkvane-artwork: " << error.what() << "\n";
        return 1;
    }
    return usage();
}
