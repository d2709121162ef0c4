#include "cloud/RestClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <array>

namespace inkvane {
namespace {

// Answers from the services are small JSON bodies or images; a stalled
// connection fails instead of hanging the caller forever.
std::chrono::milliseconds& configuredTransferTimeout()
{
    static std::chrono::milliseconds timeout{60'000};
    return timeout;
}

// The manager's own verb where it has one, a custom request otherwise.
QNetworkReply* issue(const QNetworkRequest& networkRequest, const RestClient::Request& request)
{
    auto& network = RestClient::network();
    if (request.method == "GET") {
        return network.get(networkRequest);
    }
    if (request.method == "POST") {
        return network.post(networkRequest, request.body);
    }
    if (request.method == "DELETE") {
        return network.deleteResource(networkRequest);
    }
    return network.sendCustomRequest(networkRequest, request.method, request.body);
}

// Owned by the application object, so they go away with the event loop
// they belong to. Taken in turn: each manager opens at most six
// connections to a host, and an HTTP/1.1 backend answers one request per
// connection at a time.
std::array<QPointer<QNetworkAccessManager>, 4>& managerPool()
{
    static std::array<QPointer<QNetworkAccessManager>, 4> managers;
    return managers;
}

}  // namespace

QNetworkAccessManager& RestClient::network()
{
    static std::size_t next = 0;
    auto& managers = managerPool();
    auto& manager = managers[next++ % managers.size()];
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return *manager;
}

void RestClient::clearConnectionCaches()
{
    for (const auto& manager : managerPool()) {
        if (manager) {
            manager->clearConnectionCache();
        }
    }
}

RestClient::Request RestClient::jsonRequest(QByteArray method, QUrl url, QByteArray body)
{
    Request request;
    request.method = std::move(method);
    request.url = std::move(url);
    if (!body.isEmpty()) {
        request.body = std::move(body);
        request.contentType = "application/json";
    }
    return request;
}

QNetworkRequest RestClient::networkRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(transferTimeout().count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

std::chrono::milliseconds RestClient::transferTimeout() { return configuredTransferTimeout(); }

void RestClient::setTransferTimeout(std::chrono::milliseconds timeout) { configuredTransferTimeout() = timeout; }

void RestClient::send(const Request& request, Completion completion) const
{
    QNetworkRequest networkRequest = RestClient::networkRequest(request.url);
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    if (!request.contentType.isEmpty()) {
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    }
    QNetworkReply* reply = issue(networkRequest, request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, completion = std::move(completion)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        if (status >= 200 && status < 300 && reply->error() == QNetworkReply::NoError) {
            completion(body, std::nullopt);
            return;
        }
        completion(std::nullopt, CloudError::fromResponse(status, body, reply->errorString()));
    });
}

}  // namespace inkvane
