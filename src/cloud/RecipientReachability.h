#pragma once

#include "model/Signature.h"

#include <QString>
#include <QStringList>

namespace inkvane {

// Whether the people who receive a mail can load an image of its
// signature: an address on this computer or on a private network (the
// embedded backend's 127.0.0.1 above all) shows them a broken image.
class RecipientReachability {
public:
    // True for data: URLs (the image travels with the mail) and for http
    // and https addresses of public hosts; false for loopback, private and
    // link-local addresses, ".local", "localhost" and other names that
    // only a local network resolves, and any other kind of address.
    static bool isReachable(const QString& address);
    // The addresses of the signature's logo and icons that recipients
    // cannot load, each once, in the order the signature shows them.
    static QStringList unreachableImages(const Signature& signature);
    // Every image address the signature shows (logo, then icons), each once.
    static QStringList imageAddresses(const Signature& signature);
    // The signature as an installation sends it, for telling what mail
    // clients will do with it: each image recipients cannot load stands as
    // an (empty) embedded image of its kind, as the installation embeds it.
    static Signature withUnreachableImagesEmbedded(Signature signature);
};

}  // namespace inkvane
