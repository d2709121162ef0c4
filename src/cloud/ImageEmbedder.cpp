/*
 * Replaces the logo and icon addresses of a signature by data URLs, so that the pictures travel
 * inside it. embed collects the addresses in scope and loads each through the shared ImageCache;
 * the last one to arrive starts finish, which scales and encodes the images in the background and
 * hands the new signature to the completion. The caller's signature is not changed, since the work
 * is done on copies. An address whose image could not be loaded stays in place and is listed in
 * the result.
 */
#include "cloud/ImageEmbedder.h"

#include "cloud/BackgroundTask.h"
#include "cloud/ImageCache.h"
#include "cloud/RecipientReachability.h"

#include <QBuffer>
#include <QImageWriter>

#include <map>
#include <memory>

namespace inkvane {
namespace {

constexpr int jpegQuality = 90;

using FetchedImages = std::map<QString, std::optional<QImage>>;

// What one embedding waits for: the image of every address it fetches.
struct Embedding {
    Signature signature;
    FetchedImages images;
    // Loads still to come. It is changed without a lock, which relies on ImageCache running its
    // completions on the main thread.
    std::size_t pending = 0;
    ImageEmbedder::Completion completion;
};

QStringList addressesToEmbed(const Signature& signature, ImageEmbedder::Scope scope)
{
    QStringList addresses = scope == ImageEmbedder::Scope::allImages ? RecipientReachability::imageAddresses(signature)
                                                                      : RecipientReachability::unreachableImages(signature);
    // Addresses that already are data URLs have nothing left to fetch.
    addresses.removeIf(
        [](const QString& address) { return address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive); });
    return addresses;
}

// Replaces `address` by the image drawn `width` wide; false when the image
// could not be fetched.
bool embedInto(std::optional<std::string>& address, std::int64_t width, const FetchedImages& images)
{
    // An address without an entry was not asked for, being out of scope or already embedded, and
    // is left alone. A failed load does have an entry, an empty one, and that is what returns
    // false.
    const auto found = address ? images.find(QString::fromStdString(*address)) : images.end();
    if (found == images.end()) {
        return true;
    }
    if (!found->second) {
        return false;
    }
    // When no data URL can be made, for example for a width below 1, the address stays and is not
    // counted as failed.
    if (const std::optional<QString> url = ImageEmbedder::dataUrl(*found->second, width)) {
        address = url->toStdString();
    }
    return true;
}

ImageEmbedder::Result embedFetched(Signature signature, const FetchedImages& images)
{
    QStringList failed;
    // Called only after embedInto returned false, which requires an address, so the dereference
    // holds. An address shared by several entries is listed once.
    const auto note = [&failed](const std::optional<std::string>& address) {
        const QString text = QString::fromStdString(*address);
        if (!failed.contains(text)) {
            failed << text;
        }
    };
    if (!embedInto(signature.logoUrl, signature.logoSize, images)) {
        note(signature.logoUrl);
    }
    for (SignatureEntry& entry : signature.entries) {
        if (!embedInto(entry.iconUrl, entry.iconSize, images)) {
            note(entry.iconUrl);
        }
    }
    return ImageEmbedder::Result{std::move(signature), failed};
}

void finish(const std::shared_ptr<Embedding>& embedding)
{
    runInBackground(
        [signature = embedding->signature, images = embedding->images] { return embedFetched(signature, images); },
        [completion = embedding->completion](ImageEmbedder::Result result) { completion(std::move(result)); });
}

}  // namespace

void ImageEmbedder::embed(const Signature& signature, Scope scope, Completion completion)
{
    const QStringList addresses = addressesToEmbed(signature, scope);
    // With nothing to fetch no load would ever call finish, so the completion is called right
    // here, before embed returns.
    if (addresses.isEmpty()) {
        completion(Result{signature, {}});
        return;
    }
    auto embedding = std::make_shared<Embedding>();
    embedding->signature = signature;
    // The full count is set before the first load starts; counting up inside the loop could let an
    // early answer reach zero while others were still to be started.
    embedding->pending = static_cast<std::size_t>(addresses.size());
    embedding->completion = std::move(completion);
    for (const QString& address : addresses) {
        ImageCache::shared().loadImage(QUrl(address), [embedding, address](std::optional<QImage> image) {
            embedding->images[address] = std::move(image);
            if (--embedding->pending == 0) {
                finish(embedding);
            }
        });
    }
}

std::optional<QString> ImageEmbedder::dataUrl(const QImage& image, std::int64_t width)
{
    if (width < 1 || image.isNull()) {
        return std::nullopt;
    }
    // The width is capped before the cast, so a huge 64-bit value cannot be mangled by the
    // narrowing. The picture gets `pixelDensity` pixels per unit of width, and scaledToWidth sets
    // the height to keep its proportions.
    const int pixelWidth = static_cast<int>(std::min(width, widestDrawnImage)) * pixelDensity;
    const QImage drawn = image.scaledToWidth(pixelWidth, Qt::SmoothTransformation);
    // Asked of the scaled picture, since that is the one written. PNG keeps the alpha channel,
    // which JPEG cannot hold; the quality setting is for JPEG alone.
    const bool transparent = drawn.hasAlphaChannel();
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImageWriter writer(&bytes, transparent ? "png" : "jpeg");
    if (!transparent) {
        writer.setQuality(jpegQuality);
    }
    if (!writer.write(drawn)) {
        return std::nullopt;
    }
    return QStringLiteral("data:image/%1;base64,").arg(transparent ? QStringLiteral("png") : QStringLiteral("jpeg"))
        + QString::fromLatin1(bytes.data().toBase64());
}

}  // namespace inkvane
