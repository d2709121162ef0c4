#include "ImageAssets.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

// The images are compiled into this static library, so they must be
// registered by hand before the first look-up.
static void registerImageResources()
{
    Q_INIT_RESOURCE(images);
}

namespace inkvane {

namespace {

// Renders an SVG at whatever size and scale is asked, recoloured.
class TintedSvgIconEngine : public QIconEngine {
public:
    TintedSvgIconEngine(QString path, QColor colour)
        : path_(std::move(path))
        , colour_(std::move(colour))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QImage image(rect.size() * painter->device()->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter imagePainter(&image);
            QSvgRenderer(path_).render(&imagePainter);
            imagePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QColor colour = colour_;
            if (mode == QIcon::Disabled)
                colour.setAlphaF(colour.alphaF() * 0.4f);
            imagePainter.fillRect(image.rect(), colour);
        }
        painter->drawImage(rect, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new TintedSvgIconEngine(path_, colour_); }

private:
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
