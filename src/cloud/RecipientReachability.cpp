/*
 * Judges from the text of an image address alone, without any network access, whether recipients
 * elsewhere could load it. The scheme is looked at first, then the host, which is tested either as
 * a numeric address or as a name. The signature's addresses are gathered once each, and those that
 * fail the test are reported in the same order.
 */
#include "cloud/RecipientReachability.h"

#include <QHostAddress>
#include <QUrl>

#include <algorithm>
#include <array>

namespace inkvane {
namespace {

// Private IPv4 ranges, which Qt counts as global addresses.
bool isPrivateUse(const QHostAddress& address)
{
    static const std::array<QPair<QHostAddress, int>, 4> ranges{
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10")),  // carrier-grade NAT
    };
    return std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) { return address.isInSubnet(range); });
}

bool isPublicAddress(QHostAddress address)
{
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped) {
        address = QHostAddress(ipv4);
    }
    return address.isGlobal() && !address.isUniqueLocalUnicast() && !address.isSiteLocal() && !isPrivateUse(address);
}

// Names that only this computer or its local network resolve.
bool isLocalName(const QString& host)
{
    // The leading dot makes a suffix match whole labels only, so "shop.milan" is not taken for a
    // ".lan" name. The host must already be in lower case and without a final dot.
    static const std::array<QString, 7> localSuffixes{
        QStringLiteral(".localhost"), QStringLiteral(".local"),     QStringLiteral(".localdomain"),
        QStringLiteral(".internal"),  QStringLiteral(".home.arpa"), QStringLiteral(".lan"),
        QStringLiteral(".intranet")};
    return host == QLatin1String("localhost") || !host.contains(QLatin1Char('.'))
        || std::any_of(localSuffixes.begin(), localSuffixes.end(), [&](const QString& s) { return host.endsWith(s); });
}

// Missing and empty addresses are skipped, and a repeated one keeps its first place.
void appendOnce(QStringList& list, const std::optional<std::string>& address)
{
    const QString text = QString::fromStdString(address.value_or(std::string()));
    if (!text.isEmpty() && !list.contains(text)) {
        list << text;
    }
}

}  // namespace

bool RecipientReachability::isReachable(const QString& address)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    // The image travels within the address itself, so there is nothing to load.
    if (scheme == QLatin1String("data")) {
        return true;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return false;
    }
    QString host = url.host().toLower();
    // A final dot is valid in a host name but would hide local ones: "nas." would seem to have a
    // domain, and "printer.local." would not match its suffix.
    while (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    if (host.isEmpty()) {
        return false;
    }
    QHostAddress numeric;
    if (numeric.setAddress(host)) {
        return isPublicAddress(numeric);
    }
    return !isLocalName(host);
}

QStringList RecipientReachability::imageAddresses(const Signature& signature)
{
    QStringList addresses;
    appendOnce(addresses, signature.logoUrl);
    for (const SignatureEntry& entry : signature.entries) {
        // Entries with a negative row are left out, so their icons are not reported by
        // `unreachableImages` either.
        if (entry.row >= 0) {
            appendOnce(addresses, entry.iconUrl);
        }
    }
    return addresses;
}

Signature RecipientReachability::withUnreachableImagesEmbedded(Signature signature)
{
    const auto embed = [](std::optional<std::string>& address) {
        if (address && !address->empty() && !isReachable(QString::fromStdString(*address))) {
            const bool jpeg = address->ends_with(".jpg") || address->ends_with(".jpeg");
            address = std::string("data:image/") + (jpeg ? "jpeg" : "png") + ";base64,";
        }
    };
    embed(signature.logoUrl);
    for (SignatureEntry& entry : signature.entries) {
        embed(entry.iconUrl);
    }
    return signature;
}

QStringList RecipientReachability::unreachableImages(const Signature& signature)
{
    QStringList unreachable;
    for (const QString& address : imageAddresses(signature)) {
        if (!isReachable(address)) {
            unreachable << address;
        }
    }
    return unreachable;
}

}  // namespace inkvane
