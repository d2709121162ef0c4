#pragma once

#include "cloud/CloudError.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace inkvane {

// One HTTP exchange with a hosted service over the application's network
// access manager. The completion runs on the main thread with the body of
// a 2xx answer, or with the service's error turned into a CloudError.
class RestClient {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using Completion = std::function<void(std::optional<QByteArray> body, std::optional<CloudError> error)>;

    struct Request {
        QByteArray method = "GET";
        QUrl url;
        Headers headers;
        QByteArray body;
        QByteArray contentType;  // empty: no body
    };

    // A network access manager of the main thread, shared by all clients;
    // successive calls spread requests over a small pool of managers.
    static QNetworkAccessManager& network();
    // Closes every idle connection (e.g. before a local server stops).
    static void clearConnectionCaches();

    // A request for `url` as every exchange with the services and every
    // image fetch makes it: a stalled transfer fails after transferTimeout().
    static QNetworkRequest networkRequest(const QUrl& url);
    static std::chrono::milliseconds transferTimeout();
    // Tests shorten it to see a stalled transfer fail.
    static void setTransferTimeout(std::chrono::milliseconds timeout);

    void send(const Request& request, Completion completion) const;
    // Common shortcuts for JSON services.
    static Request jsonRequest(QByteArray method, QUrl url, QByteArray body = {});
};

}  // namespace inkvane
