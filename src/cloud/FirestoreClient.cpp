/*
 * Turns document operations into REST requests and their answers into completions. The operations
 * share sendAuthorized, which builds the JSON request and hands it to AuthorizedRequest; errors
 * from there reach the caller unchanged. Reads also parse the body and report an unreadable one as
 * a local INTERNAL error, while writes ignore the body. A listing is a chain of requests, one page
 * after the other, whose progress lives in a shared ListingState and not in the client, so several
 * listings can run side by side.
 */
#include "cloud/FirestoreClient.h"

#include "cloud/AuthorizedRequest.h"
#include "cloud/JsonAnswer.h"
#include "cloud/RestClient.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace inkvane {
namespace {

using nlohmann::json;

// The most documents one listing page may hold.
constexpr int listingPageSize = 300;

CloudError malformedAnswer()
{
    return CloudError::local(QStringLiteral("INTERNAL"), QStringLiteral("The document service sent an answer that could not be read."));
}

// Field paths that are not plain identifiers are quoted with back-ticks.
QString fieldPath(const std::string& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    auto text = QString::fromStdString(name);
    if (plain.match(text).hasMatch()) {
        return text;
    }
    // Backslashes are doubled first; the other way round, the backslashes put before back-ticks
    // would be doubled too and no longer escape them. A name such as first-name needs no escapes
    // but is still quoted, because of its hyphen.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('`'), QLatin1String("\\`"));
    return QLatin1Char('`') + text + QLatin1Char('`');
}

// dump throws on text that is not valid UTF-8; the exception then leaves setDocument or
// updateFields before a request is made.
QByteArray documentBody(const json& fields) { return QByteArray::fromStdString(json{{"fields", fields}}.dump()); }

}  // namespace

// The progress of one listing. The reply handlers share ownership of it, which keeps it alive
// between pages. The completion is called once, on the first error or after the last page.
struct FirestoreClient::ListingState {
    std::string collectionPath;
    QString pageToken;
    std::vector<json> documents;
    ListCompletion completion;
};

FirestoreClient::FirestoreClient(ServicesConfig config) : config_(std::move(config)), rest_(std::make_unique<RestClient>()) {}

FirestoreClient::~FirestoreClient() = default;

void FirestoreClient::configure(const ServicesConfig& config) { config_ = config; }

// The completion has to get a body whenever it gets no error: getDocument and listPage dereference
// the body after checking only the error.
void FirestoreClient::sendAuthorized(QByteArray method, QUrl url, QByteArray body,
                                     std::function<void(std::optional<QByteArray>, std::optional<CloudError>)> completion)
{
    auto request = RestClient::jsonRequest(std::move(method), std::move(url), std::move(body));
    AuthorizedRequest::send(*rest_, std::move(request), "Bearer ", std::move(completion));
}

void FirestoreClient::getDocument(const std::string& path, DocumentCompletion completion)
{
    sendAuthorized("GET", config_.firestoreDocumentsUrl(QString::fromStdString(path)), {},
                   [completion = std::move(completion)](std::optional<QByteArray> body, std::optional<CloudError> error) {
                       if (error) {
                           completion(std::nullopt, std::move(error));
                           return;
                       }
                       auto document = JsonAnswer::parseObject(*body);
                       if (!document) {
                           completion(std::nullopt, malformedAnswer());
                           return;
                       }
                       completion(JsonAnswer::object(*document, "fields"), std::nullopt);
                   });
}

// Sent without an update mask, so fields the document had before and that are not in `fields` are
// gone afterwards. Use updateFields to keep them.
void FirestoreClient::setDocument(const std::string& path, const json& fields, ErrorCompletion completion)
{
    sendAuthorized("PATCH", config_.firestoreDocumentsUrl(QString::fromStdString(path)), documentBody(fields),
                   [completion = std::move(completion)](std::optional<QByteArray>, std::optional<CloudError> error) {
                       completion(std::move(error));
                   });
}

void FirestoreClient::updateFields(const std::string& path, const json& fields, ErrorCompletion completion)
{
    auto url = config_.firestoreDocumentsUrl(QString::fromStdString(path));
    QUrlQuery query;
    // One mask entry goes out per top-level key: name and fcmToken give two updateMask.fieldPaths
    // items. The mask is what spares the other fields, since a PATCH without one replaces the
    // document.
    for (const auto& [name, value] : fields.items()) {
        query.addQueryItem(QStringLiteral("updateMask.fieldPaths"), fieldPath(name));
    }
    // Without this condition, a PATCH to a missing document would create it with just these
    // fields.
    query.addQueryItem(QStringLiteral("currentDocument.exists"), QStringLiteral("true"));
    url.setQuery(query);
    sendAuthorized("PATCH", url, documentBody(fields),
                   [completion = std::move(completion)](std::optional<QByteArray>, std::optional<CloudError> error) {
                       completion(std::move(error));
                   });
}

// No existence condition is sent, so Firestore does not treat deleting a missing document as an
// error.
void FirestoreClient::deleteDocument(const std::string& path, ErrorCompletion completion)
{
    sendAuthorized("DELETE", config_.firestoreDocumentsUrl(QString::fromStdString(path)), {},
                   [completion = std::move(completion)](std::optional<QByteArray>, std::optional<CloudError> error) {
                       completion(std::move(error));
                   });
}

void FirestoreClient::listDocuments(const std::string& collectionPath, ListCompletion completion)
{
    auto state = std::make_shared<ListingState>();
    state->collectionPath = collectionPath;
    state->completion = std::move(completion);
    listPage(std::move(state));
}

// Requests one page, then calls itself from the reply handler until no token comes back. With full
// pages, 650 documents take three requests of 300, 300 and 50. The handler uses this client again
// for the next page, so the client must still exist when a reply arrives.
void FirestoreClient::listPage(std::shared_ptr<ListingState> state)
{
    auto url = config_.firestoreDocumentsUrl(QString::fromStdString(state->collectionPath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("pageSize"), QString::number(listingPageSize));
    if (!state->pageToken.isEmpty()) {
        query.addQueryItem(QStringLiteral("pageToken"), state->pageToken);
    }
    url.setQuery(query);
    sendAuthorized("GET", url, {}, [this, state](std::optional<QByteArray> body, std::optional<CloudError> error) {
        // A failure on a later page fails the whole listing; the documents gathered so far are not
        // handed out.
        if (error) {
            state->completion(std::nullopt, std::move(error));
            return;
        }
        auto page = JsonAnswer::parseObject(*body);
        if (!page) {
            state->completion(std::nullopt, malformedAnswer());
            return;
        }
        for (auto& document : JsonAnswer::list(*page, "documents")) {
            state->documents.push_back(std::move(document));
        }
        state->pageToken = QString::fromStdString(JsonAnswer::text(*page, "nextPageToken"));
        // The missing token ends the listing, not the page's size: a short or even empty page may
        // still be followed by another.
        if (state->pageToken.isEmpty()) {
            state->completion(std::move(state->documents), std::nullopt);
            return;
        }
        listPage(state);
    });
}

}  // namespace inkvane
