/*
 * Talks to the storage service's REST interface: uploads objects, lists a folder, builds download
 * addresses and deletes objects. Each operation forms a URL from the configuration and an object's
 * full path, sends it through AuthorizedRequest with the shared RestClient, and turns the JSON
 * answer into metadata, references or a CloudError. A listing may take several requests, whose
 * results gather in one ListingState until no page token is left. The configuration has to be set
 * before the first request, because each URL is built from it.
 */
#include "cloud/FirebaseStorageService.h"

#include "cloud/AuthorizedRequest.h"
#include "cloud/JsonAnswer.h"
#include "cloud/RestClient.h"
#include "core/Uuid.h"

#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace inkvane {
namespace {

using nlohmann::json;

// HTTP puts a space between the scheme and the credential, so the trailing space belongs to the
// value.
const QByteArray authorizationScheme = "Firebase ";

CloudError malformedAnswer()
{
    return CloudError::local(QStringLiteral("INTERNAL"), QStringLiteral("The storage service sent an answer that could not be read."));
}

// The service sends the full path as "name": "users/u1/images/a.png" becomes fullPath, and the
// part after the last slash, "a.png", becomes name. A path without a slash serves as both.
StorageMetadata metadataFrom(const json& object)
{
    StorageMetadata metadata;
    metadata.fullPath = JsonAnswer::text(object, "name");
    metadata.name = metadata.fullPath.substr(metadata.fullPath.rfind('/') + 1);
    metadata.bucket = JsonAnswer::text(object, "bucket");
    metadata.contentType = JsonAnswer::text(object, "contentType");
    if (const auto size = object.find("size"); size != object.end()) {
        // The size may come as text or as a number, because JSON interfaces often send 64-bit
        // integers as strings: "2048" and 2048 both give 2048. Text that is not a number, or any
        // other type, gives 0.
        metadata.size = size->is_string() ? QString::fromStdString(size->get<std::string>()).toLongLong()
                                          : size->is_number_integer() ? size->get<long long>() : 0;
    }
    return metadata;
}

// The service's multipart upload: the metadata as JSON, then the bytes.
RestClient::Request multipartUpload(QUrl url, const std::string& fullPath, const QByteArray& bytes,
                                    const StorageMetadata& metadata)
{
    // A fresh UUID for each request makes it practically impossible for the boundary to occur
    // within the uploaded bytes, where it would end the part early.
    const QByteArray boundary = QByteArray::fromStdString(newUuidText());
    const json description{{"name", fullPath}, {"contentType", metadata.contentType}};
    RestClient::Request request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers.append(qMakePair(QByteArray("X-Goog-Upload-Protocol"), QByteArray("multipart")));
    request.contentType = "multipart/related; boundary=" + boundary;
    // The order is fixed: the JSON description first, then the bytes under their own content type.
    // The line break before each delimiter belongs to the delimiter, not to the data, so the
    // object keeps its exact length; the final "--" closes the message.
    request.body = "--" + boundary + "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n"
        + QByteArray::fromStdString(description.dump()) + "\r\n--" + boundary
        + "\r\nContent-Type: " + QByteArray::fromStdString(metadata.contentType) + "\r\n\r\n" + bytes + "\r\n--"
        + boundary + "--";
    return request;
}

std::string withoutTrailingSlash(std::string path)
{
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

// One listing's progress across its pages. Each pending request holds the state through a
// shared_ptr, so it lives until the completion has run, and two listings at the same time do not
// mix.
struct FirebaseStorageService::ListingState {
    StorageReference folder;
    QString pageToken;
    StorageListResult result;
    ListCompletion completion;
};

FirebaseStorageService& FirebaseStorageService::shared()
{
    static FirebaseStorageService instance;
    return instance;
}

FirebaseStorageService::FirebaseStorageService(ServicesConfig config)
    : config_(std::move(config)), rest_(std::make_unique<RestClient>())
{
}

FirebaseStorageService::~FirebaseStorageService() = default;

void FirebaseStorageService::configure(const ServicesConfig& config) { config_ = config; }

QUrl FirebaseStorageService::objectUrl(const StorageReference& reference) const
{
    return objectUrlIn(config_.storageObjectsUrl(), reference);
}

// Where a download address points: the public base of the configuration.
QUrl FirebaseStorageService::publicObjectUrl(const StorageReference& reference) const
{
    return objectUrlIn(config_.publicObjectsUrl(), reference);
}

// Encodes the whole path, slashes included, so that it forms a single URL segment:
// "users/u1/a.png" becomes "users%2Fu1%2Fa.png". Strict mode makes QUrl take the encoded text as
// it is instead of trying to repair it.
QUrl FirebaseStorageService::objectUrlIn(const QUrl& objects, const StorageReference& reference)
{
    return QUrl(objects.toString() + QLatin1Char('/')
                    + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(reference.fullPath()))),
                QUrl::StrictMode);
}

void FirebaseStorageService::upload(const StorageReference& reference, const QByteArray& bytes,
                                    const StorageMetadata& metadata, UploadMode mode, UploadCompletion completion)
{
    auto url = config_.storageObjectsUrl();
    QUrlQuery query;
    // Encoded beforehand because QUrlQuery leaves a "+" as it is, and a server may read that as a
    // space; "a+b.png" is sent as "a%2Bb.png".
    query.addQueryItem(QStringLiteral("name"),
                       QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(reference.fullPath()))));
    // In this mode the service refuses the upload when the name is already taken, and that refusal
    // reaches the completion as an error. Otherwise no condition is sent.
    if (mode == UploadMode::CreateOnly) {
        // Generation 0 stands for "no object yet".
        query.addQueryItem(QStringLiteral("ifGenerationMatch"), QStringLiteral("0"));
    }
    url.setQuery(query);
    AuthorizedRequest::send(*rest_, multipartUpload(url, reference.fullPath(), bytes, metadata), authorizationScheme,
                            [completion = std::move(completion)](std::optional<QByteArray> body,
                                                                 std::optional<CloudError> error) {
                                if (error) {
                                    completion(std::nullopt, std::move(error));
                                    return;
                                }
                                const auto object = JsonAnswer::parseObject(*body);
                                if (!object) {
                                    completion(std::nullopt, malformedAnswer());
                                    return;
                                }
                                // The metadata reported is what the service stored, read from its
                                // answer, not the argument passed in.
                                completion(metadataFrom(*object), std::nullopt);
                            });
}

void FirebaseStorageService::listAll(const StorageReference& folder, ListCompletion completion)
{
    auto state = std::make_shared<ListingState>();
    state->folder = folder;
    state->completion = std::move(completion);
    listPage(std::move(state));
}

void FirebaseStorageService::listPage(std::shared_ptr<ListingState> state)
{
    auto url = config_.storageObjectsUrl();
    QUrlQuery query;
    // The closing slash limits the match to the folder itself: "users/u1/images" alone would also
    // match "users/u1/images2/a.png". The root has an empty path and gets no slash, since object
    // names do not begin with one.
    const auto prefix = state->folder.fullPath().empty() ? std::string() : state->folder.fullPath() + "/";
    query.addQueryItem(QStringLiteral("prefix"), QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(prefix))));
    // With the delimiter, objects in deeper folders are not listed one by one but summed up under
    // "prefixes". The value is given already encoded.
    query.addQueryItem(QStringLiteral("delimiter"), QStringLiteral("%2F"));
    query.addQueryItem(QStringLiteral("maxResults"), QString::number(listingPageSize_));
    if (!state->pageToken.isEmpty()) {
        query.addQueryItem(QStringLiteral("pageToken"), QString::fromLatin1(QUrl::toPercentEncoding(state->pageToken)));
    }
    url.setQuery(query);
    AuthorizedRequest::send(
        *rest_, RestClient::jsonRequest("GET", url), authorizationScheme,
        [this, state](std::optional<QByteArray> body, std::optional<CloudError> error) {
            if (error) {
                // A failure on any page ends the listing without a result, even if earlier pages
                // were read, so a caller never takes a partial list for the whole folder.
                state->completion(std::nullopt, std::move(error));
                return;
            }
            const auto page = JsonAnswer::parseObject(*body);
            if (!page) {
                state->completion(std::nullopt, malformedAnswer());
                return;
            }
            const StorageReference root;
            for (const auto& item : JsonAnswer::list(*page, "items")) {
                // The service gives full paths, so the references are built from the root; adding
                // them to the folder would repeat its path.
                state->result.items.push_back(root.child(JsonAnswer::text(item, "name")));
            }
            for (const auto& prefix : JsonAnswer::list(*page, "prefixes")) {
                if (prefix.is_string()) {
                    state->result.prefixes.push_back(root.child(withoutTrailingSlash(prefix.get<std::string>())));
                }
            }
            state->pageToken = QString::fromStdString(JsonAnswer::text(*page, "nextPageToken"));
            // An empty token marks the last page. If page one answers with the token "t2", the
            // next request sends "t2"; once an answer has none, the gathered result is moved out
            // and the completion runs, once for the whole listing.
            if (state->pageToken.isEmpty()) {
                state->completion(std::move(state->result), std::nullopt);
                return;
            }
            listPage(state);
        });
}

void FirebaseStorageService::downloadUrl(const StorageReference& reference, UrlCompletion completion)
{
    AuthorizedRequest::send(
        *rest_, RestClient::jsonRequest("GET", objectUrl(reference)), authorizationScheme,
        [download = publicObjectUrl(reference), completion = std::move(completion)](std::optional<QByteArray> body,
                                                                                   std::optional<CloudError> error) {
            if (error) {
                completion(std::nullopt, std::move(error));
                return;
            }
            const auto object = JsonAnswer::parseObject(*body);
            const auto tokens = object ? QString::fromStdString(JsonAnswer::text(*object, "downloadTokens")) : QString();
            // An unreadable answer and an object without a token end in the same error, since
            // neither yields an address.
            if (tokens.isEmpty()) {
                completion(std::nullopt, CloudError::local(QStringLiteral("NO_DOWNLOAD_URL"),
                                                           QStringLiteral("The object has no download URL.")));
                return;
            }
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("alt"), QStringLiteral("media"));
            // The tokens come as a comma-separated list and one is enough: "t1,t2" gives "t1". The
            // parameter alt=media asks for the object's bytes rather than its metadata.
            query.addQueryItem(QStringLiteral("token"), tokens.section(QLatin1Char(','), 0, 0));
            QUrl address = download;
            address.setQuery(query);
            completion(address, std::nullopt);
        });
}

void FirebaseStorageService::deleteObject(const StorageReference& reference, ErrorCompletion completion)
{
    AuthorizedRequest::send(*rest_, RestClient::jsonRequest("DELETE", objectUrl(reference)), authorizationScheme,
                            [completion = std::move(completion)](std::optional<QByteArray>, std::optional<CloudError> error) {
                                // The answer's body is ignored; an absent error alone means
                                // success, which forEachAtOnce relies on when image files are
                                // deleted together.
                                completion(std::move(error));
                            });
}

}  // namespace inkvane
