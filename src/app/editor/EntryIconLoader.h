#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace inkvane {

// Finds the image of an entry's icon address: first in the image cache's
// file for that address, else on the network, keeping what it fetched in
// that file (as JPEG at full quality) for next time. Reading, decoding and
// writing happen off the main thread; the answer comes on it.
class EntryIconLoader {
public:
    using Completion = std::function<void(std::optional<QImage>)>;

    // True for a text that can be fetched: not empty and a valid address.
    static bool isLoadable(const QString& iconUrl);
    // No image when neither the cache nor the network has a readable one.
    // Nothing is reported once `receiver` is gone.
    static void load(const QString& iconUrl, QObject* receiver, Completion completion);
};

}  // namespace inkvane
