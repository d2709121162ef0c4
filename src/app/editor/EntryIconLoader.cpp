/*
 * Checks icon addresses and passes their loading to the shared ImageCache, dropping the answer
 * when the receiver has been destroyed meanwhile.
 */
#include "app/editor/EntryIconLoader.h"

#include "cloud/ImageCache.h"

#include <QPointer>
#include <QUrl>

namespace inkvane {

bool EntryIconLoader::isLoadable(const QString& iconUrl)
{
    return !iconUrl.isEmpty() && QUrl(iconUrl, QUrl::StrictMode).isValid();
}

void EntryIconLoader::load(const QString& iconUrl, QObject* receiver, Completion completion)
{
    QPointer<QObject> guard(receiver);
    ImageCache::shared().loadImage(QUrl(iconUrl), [guard, completion = std::move(completion)](std::optional<QImage> image) {
        // QPointer turns null when the receiver is destroyed, so a late answer is dropped.
        if (guard)
            completion(std::move(image));
    });
}

}  // namespace inkvane
