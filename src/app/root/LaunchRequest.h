#pragma once

#include <QList>
#include <QUrl>

namespace inkvane {

// What a start of `inkvane` asks of the application besides showing its
// window: signature files to import, a new signature, the import chooser.
// A later start hands its request to the instance already running.
struct LaunchRequest {
    QList<QUrl> files;
    bool newSignature = false;
    bool chooseImport = false;

    bool operator==(const LaunchRequest&) const = default;
};

}  // namespace inkvane
