#include "RestClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace inkvane {
namespace {

// Answers from the services are small JSON bodies or images; a stalled
// connection fails instead of hanging the caller forever.
constexpr int transferTimeoutMilliseconds = 60'000;

}  // namespace

QNetworkAccessManager& RestClient::network()
{
    // Owned by the application object, so it goes away with the event loop
    // it belongs to.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return *manager;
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

void RestClient::send(const Request& request, Completion completion) const
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setTransferTimeout(transferTimeoutMilliseconds);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    if (!request.contentType.isEmpty()) {
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    }
    QNetworkReply* reply = network().sendCustomRequest(networkRequest, request.method, request.body);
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
