#include "app/kit/ImageAssets.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

// The images are compiled into this static library, so they must be
// registered by hand before the first look-up.
static void registerImageResources()
{
    Q_INIT_RESOURCE(images);
}

namespace inkvane {

namespace {

// Renders an SVG at whatever size and scale is asked, recoloured. Each
// rendering is kept in the pixmap cache, so repainting an icon neither reads
// nor parses its file again.
class TintedSvgIconEngine : public QIconEngine {
public:
    TintedSvgIconEngine(QString path, QColor colour)
        : path_(std::move(path))
        , colour_(std::move(colour))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->drawPixmap(rect, tinted(rect.size() * painter->device()->devicePixelRatioF(), mode));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override { return tinted(size, mode); }

    QIconEngine* clone() const override { return new TintedSvgIconEngine(path_, colour_); }

private:
    // `pixels` is the painted size times the device's pixel ratio.
    QPixmap tinted(const QSize& pixels, QIcon::Mode mode) const
    {
        const QString key = QStringLiteral("TintedSvgIcon:%1:%2:%3x%4:%5")
                                .arg(path_)
                                .arg(quint64(colour_.rgba64()), 0, 16)
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(static_cast<int>(mode));
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        pixmap = QPixmap::fromImage(rendered(pixels, mode));
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    QImage rendered(const QSize& pixels, QIcon::Mode mode) const
    {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QSvgRenderer(path_).render(&painter);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor colour = colour_;
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.4f);
        painter.fillRect(image.rect(), colour);
        painter.end();
        return image;
    }

    QString path_;
    QColor colour_;
};

}  // namespace

QString ImageAssets::path(const QString& name)
{
    static const bool registered = (registerImageResources(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/images/%1.svg").arg(name);
}

bool ImageAssets::exists(const QString& name)
{
    return QFile::exists(path(name));
}

QIcon ImageAssets::icon(const QString& name)
{
    return QIcon(path(name));
}

QIcon ImageAssets::tintedIcon(const QString& name, const QColor& colour)
{
    return QIcon(new TintedSvgIconEngine(path(name), colour));
}

}  // namespace inkvane
