/*
 * Serves the object storage part of the HTTP API under one bucket: listing, reading, deleting and
 * three ways of uploading. The handler splits the address, authenticates the caller and picks an
 * operation, which checks access before it touches stored data. Plain and multipart uploads go
 * straight to the common store step, while a resumable one gathers its bytes in memory across
 * requests and gets there when finalized. Open uploads and their byte total are shared between
 * requests and change only under the uploads mutex. Errors leave as ApiError exceptions.
 */
#include "server/StorageEndpoints.h"

#include "core/AsciiText.h"
#include "server/AccessRules.h"
#include "server/ApiError.h"
#include "server/Crypto.h"
#include "server/HttpExchange.h"
#include "server/JsonBody.h"
#include "server/MultipartRelated.h"
#include "server/ServerContext.h"
#include "server/StorageObjectName.h"
#include "server/TimeText.h"
#include "server/UploadLimit.h"

#include <algorithm>
#include <charconv>

namespace inkvane {
namespace {

using json = nlohmann::json;

// Both the default page size and its upper bound.
constexpr std::size_t maxListResults = 1000;
// Measured from the start of the upload, not from its latest chunk, so a slow upload that is still
// running can be dropped as well.
constexpr auto abandonedAfter = std::chrono::hours(1);

[[noreturn]] void notFound() { throw ApiError::storage(404, "Not Found."); }

[[noreturn]] void denied(const char* permission)
{
    throw ApiError::storage(403, std::string("Permission denied. No ") + permission + " permission.");
}

// Called ahead of the access rules, so that a caller with a stale token is told to renew it with a
// 401 instead of getting a 403 for missing permission.
void rejectBadToken(const AuthContext& auth)
{
    if (auth.hasBadToken()) {
        throw ApiError::storage(401, "Invalid or expired ID token.");
    }
}

std::size_t maxResultsOf(const std::optional<std::string>& text)
{
    if (!text || text->empty()) {
        return maxListResults;
    }
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be a positive number: "0", "-5" and "10x" are refused. A number above
    // the bound is not an error, so "5000" gives 1000.
    if (error != std::errc() || end != text->data() + text->size() || value == 0) {
        throw ApiError::storage(400, "Invalid maxResults.");
    }
    return std::min(value, maxListResults);
}

// The create-only or replace-only precondition of an upload; none when
// the request sets none.
std::optional<std::int64_t> generationPrecondition(const HttpExchange& exchange)
{
    const auto text = exchange.query("ifGenerationMatch");
    if (!text) {
        return std::nullopt;
    }
    std::int64_t generation = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), generation);
    // Zero is valid here, unlike in maxResultsOf: in Cloud Storage, generation 0 asks that the
    // object not exist yet. An empty text is refused instead of being taken as no precondition.
    if (error != std::errc() || end != text->data() + text->size() || text->empty() || generation < 0) {
        throw ApiError::storage(400, "Invalid ifGenerationMatch.");
    }
    return generation;
}

// Shown in place under the object's own file name.
std::string contentDisposition(const std::string& objectName)
{
    return "inline; filename*=utf-8''" + HttpExchange::percentEncode(StorageObjectName::baseName(objectName));
}

}  // namespace

StorageEndpoints::StorageEndpoints(ServerContext& context)
    : m_context(context)
{
}

AuthContext StorageEndpoints::authenticate(const HttpExchange& exchange) const
{
    return AuthContext::fromHeader(exchange.header("Authorization"), m_context.signer, m_context.accounts);
}

void StorageEndpoints::handle(HttpExchange& exchange, std::string_view rest)
{
    // For "files/o/icons%2Fa.png" the bucket is "files" and the object part "o/icons%2Fa.png". The
    // split comes before decoding, so an encoded slash cannot move the border between the two.
    const auto slash = rest.find('/');
    const auto bucket = HttpExchange::percentDecode(rest.substr(0, slash));
    if (slash == std::string_view::npos || !bucket || *bucket != m_context.options.bucket) {
        notFound();
    }
    const std::string_view objectPart = rest.substr(slash + 1);
    const AuthContext auth = authenticate(exchange);
    const std::string& method = exchange.method();
    if (objectPart == "o") {
        if (method == "GET") {
            return list(exchange, auth);
        }
        if (method == "POST") {
            // An upload_id marks a request that belongs to a started resumable upload, so it is
            // looked for before the request is taken as a new upload. The name in the query is
            // then ignored.
            if (const auto uploadId = exchange.query("upload_id")) {
                return continueResumable(exchange, auth, *uploadId);
            }
            return upload(exchange, auth, exchange.query("name").value_or(""));
        }
        notFound();
    }
    if (!objectPart.starts_with("o/")) {
        notFound();
    }
    // Decoding turns the "%2F" of an encoded name back into the slashes of the object's path, so
    // the check below sees the name as it will be stored.
    const auto name = HttpExchange::percentDecode(objectPart.substr(2));
    if (!name) {
        throw ApiError::storage(400, "Invalid object name.");
    }
    const std::string objectName = StorageObjectName::checked(*name);
    if (method == "GET") {
        return getObject(exchange, auth, objectName);
    }
    if (method == "DELETE") {
        return deleteObject(exchange, auth, objectName);
    }
    if (method == "POST") {
        return upload(exchange, auth, objectName);
    }
    if (method == "PATCH" || method == "PUT") {
        throw ApiError::storage(501, "Updating object metadata is not supported.");
    }
    notFound();
}

void StorageEndpoints::list(HttpExchange& exchange, const AuthContext& auth)
{
    const std::string prefix = exchange.query("prefix").value_or("");
    // "icons/" and the empty prefix pass; "icons" and "icons//" are refused. Access below is thus
    // decided for a whole folder and not for part of a name.
    if (!prefix.empty() && (prefix.back() != '/' || prefix.ends_with("//"))) {
        throw ApiError::storage(400, "The prefix parameter is required to be empty or ends with a single / "
                                     "character.");
    }
    rejectBadToken(auth);
    if (!AccessRules::canList(auth, prefix)) {
        denied("LIST");
    }
    std::string after;
    if (const auto token = exchange.query("pageToken"); token && !token->empty()) {
        const auto decoded = Crypto::decodeBase64Url(*token);
        // The token holds the position to continue after. It has to lie under the requested
        // prefix, because that prefix is all the access rule was asked about.
        if (!decoded || !decoded->starts_with(prefix)) {
            throw ApiError::storage(400, "Invalid page token.");
        }
        after = *decoded;
    }
    const auto listing = m_context.files.list(prefix, exchange.query("delimiter").value_or(""),
                                              maxResultsOf(exchange.query("maxResults")), after);
    json items = json::array();
    for (const auto& item : listing.items) {
        items.push_back({{"name", item}, {"bucket", m_context.options.bucket}});
    }
    json response = {{"prefixes", listing.prefixes}, {"items", items}};
    if (listing.nextPageToken) {
        // The encoding mirrors the decoding above: a client hands this text back as pageToken and
        // the listing goes on from there.
        response["nextPageToken"] = Crypto::base64Url(*listing.nextPageToken);
    }
    exchange.replyJson(200, response);
}

void StorageEndpoints::requireWrite(const AuthContext& auth, const std::string& name) const
{
    rejectBadToken(auth);
    if (!AccessRules::canAccessObject(auth, name, AccessRules::ObjectAccess::Write)) {
        denied("WRITE");
    }
}

std::string StorageEndpoints::nameFromMetadata(const json& metadata, std::string name)
{
    // The name may come from the address, the metadata or both, but two names must be equal. With
    // an empty address name the metadata decides; without a metadata name the address does. The
    // result is checked in each case, so callers can use it directly.
    if (metadata.contains("name")) {
        if (!metadata["name"].is_string() || (!name.empty() && metadata["name"] != name)) {
            throw ApiError::storage(400, "The object name of the metadata does not match the address.");
        }
        name = metadata["name"].get<std::string>();
    }
    return StorageObjectName::checked(name);
}

json StorageEndpoints::customMetadataOf(const json& metadata)
{
    const json custom = metadata.value("metadata", json::object());
    // The default above covers a missing entry only. An explicit null needs this branch, and both
    // end up as an empty map.
    if (custom.is_null()) {
        return json::object();
    }
    if (!custom.is_object()) {
        throw ApiError::storage(400, "Custom metadata must be a map of texts.");
    }
    for (const auto& [key, value] : custom.items()) {
        if (!value.is_string()) {
            throw ApiError::storage(400, "Custom metadata must be a map of texts.");
        }
    }
    return custom;
}

void StorageEndpoints::upload(HttpExchange& exchange, const AuthContext& auth, std::string name)
{
    const std::string protocol = AsciiText::lowercase(exchange.header("X-Goog-Upload-Protocol"));
    // A command header is enough to choose the resumable path, even when the protocol header is
    // absent.
    if (protocol == "resumable" || !exchange.header("X-Goog-Upload-Command").empty()) {
        return startResumable(exchange, auth, std::move(name));
    }
    if (protocol == "multipart") {
        return uploadMultipart(exchange, auth, std::move(name));
    }
    const std::string objectName = StorageObjectName::checked(name);
    requireWrite(auth, objectName);
    // The pending upload is built here only to carry the values to store. Its empty start time is
    // never read there.
    store(exchange, {objectName, exchange.header("Content-Type"), json::object(), auth.uid(), exchange.body(), {},
                     generationPrecondition(exchange)});
}

void StorageEndpoints::uploadMultipart(HttpExchange& exchange, const AuthContext& auth, std::string name)
{
    const auto boundary = MultipartRelated::boundaryOf(exchange.header("Content-Type"));
    const auto parts = boundary ? MultipartRelated::parse(exchange.body(), *boundary) : std::nullopt;
    // The order is fixed: part 0 is the JSON metadata, part 1 the object's bytes. A missing
    // boundary, a body that does not parse and any other number of parts get the same 400.
    if (!parts || parts->size() != 2) {
        throw ApiError::storage(400, "A multipart upload needs a metadata part and a data part.");
    }
    const json metadata = JsonBody::parseObject((*parts)[0].body, m_context.options.limits);
    const std::string objectName = nameFromMetadata(metadata, std::move(name));
    requireWrite(auth, objectName);
    std::string declaredType = metadata.value("contentType", "");
    // The metadata's type wins over the header of the data part. If neither names one, the empty
    // text goes on to UploadLimit::check in store.
    if (declaredType.empty()) {
        const auto partType = (*parts)[1].headers.find("content-type");
        declaredType = partType == (*parts)[1].headers.end() ? "" : partType->second;
    }
    store(exchange, {objectName, declaredType, customMetadataOf(metadata), auth.uid(), (*parts)[1].body, {},
                     generationPrecondition(exchange)});
}

void StorageEndpoints::startResumable(HttpExchange& exchange, const AuthContext& auth, std::string name)
{
    if (AsciiText::lowercase(exchange.header("X-Goog-Upload-Command")) != "start") {
        throw ApiError::storage(400, "A resumable upload starts with the command \"start\".");
    }
    const json metadata = exchange.body().empty()
        ? json::object()
        : JsonBody::parseObject(exchange.body(), m_context.options.limits);
    const std::string objectName = nameFromMetadata(metadata, std::move(name));
    requireWrite(auth, objectName);
    // The announced length only serves to refuse early, before any bytes are sent. The limit is
    // applied again to the bytes received, with each chunk and in store.
    if (const auto length = exchange.header("X-Goog-Upload-Header-Content-Length"); !length.empty()) {
        UploadLimit::checkSize(std::strtoull(length.c_str(), nullptr, 10), m_context.options.limits.maxUploadBytes);
    }
    std::string contentType = metadata.value("contentType", "");
    if (contentType.empty()) {
        contentType = exchange.header("X-Goog-Upload-Header-Content-Type");
    }
    const std::string uploadId = Crypto::randomToken(24);
    {
        // Dropping, counting and inserting happen under one lock, so two simultaneous starts
        // cannot both take the last free place. Abandoned uploads go first, as they would
        // otherwise count against the limits.
        std::lock_guard lock(m_uploadsMutex);
        dropAbandonedUploads();
        refuseWhenTooManyOpenUploads(auth.uid());
        m_uploads[uploadId] = {objectName, contentType, customMetadataOf(metadata), auth.uid(), {},
                               std::chrono::steady_clock::now(), generationPrecondition(exchange)};
    }
    // The client sends its chunks to this address. The upload id alone finds the entry again; the
    // object name used at the end is the one checked and kept above.
    const std::string uploadUrl = m_context.publicUrl + "/v0/b/" + HttpExchange::percentEncode(m_context.options.bucket)
        + "/o?name=" + HttpExchange::percentEncode(objectName) + "&upload_id=" + uploadId
        + "&upload_protocol=resumable";
    exchange.setHeader("X-Goog-Upload-URL", uploadUrl);
    exchange.setHeader("X-Goog-Upload-Status", "active");
    exchange.setHeader("X-Goog-Upload-Chunk-Granularity", "262144");
    exchange.setHeader("X-GUploader-UploadID", uploadId);
    exchange.replyEmpty(200);
}

void StorageEndpoints::refuseWhenTooManyOpenUploads(const std::string& uid) const
{
    const auto& limits = m_context.options.limits;
    const auto ofAccount = std::count_if(m_uploads.begin(), m_uploads.end(),
                                         [&uid](const auto& entry) { return entry.second.uid == uid; });
    // Called before the new upload is inserted, hence the "at least": with a limit of 3, two open
    // uploads let one more in and three do not. The uploads mutex must be held.
    if (m_uploads.size() >= limits.maxOpenUploads
        || static_cast<std::size_t>(ofAccount) >= limits.maxOpenUploadsPerAccount) {
        throw ApiError::storage(429, "Too many uploads in progress.");
    }
}

void StorageEndpoints::dropAbandonedUploads()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto upload = m_uploads.begin(); upload != m_uploads.end();) {
        // Erasing invalidates the iterator, so the loop takes its next position from forgetUpload
        // or std::next and has no step of its own. An upload started 61 minutes ago goes, one
        // started exactly an hour ago stays.
        upload = now - upload->second.startedAt > abandonedAfter ? forgetUpload(upload) : std::next(upload);
    }
}

StorageEndpoints::PendingUploads::iterator StorageEndpoints::forgetUpload(PendingUploads::iterator upload)
{
    // The total must shrink before the entry is erased, as its size is gone afterwards. Callers
    // hold the uploads mutex.
    m_openUploadBytes -= upload->second.bytes.size();
    return m_uploads.erase(upload);
}

void StorageEndpoints::continueResumable(HttpExchange& exchange, const AuthContext& auth, const std::string& uploadId)
{
    const std::string command = AsciiText::lowercase(exchange.header("X-Goog-Upload-Command"));
    // Receives the completed upload, so that checking and storing it below run without the mutex
    // and do not hold up other uploads.
    PendingUpload finished;
    {
        std::lock_guard lock(m_uploadsMutex);
        const auto found = m_uploads.find(uploadId);
        if (found == m_uploads.end()) {
            notFound();
        }
        PendingUpload& pending = found->second;
        // Knowing the upload id is not enough: only the account that started the upload may query,
        // cancel or continue it.
        if (!auth.isSignedIn() || auth.uid() != pending.uid) {
            denied("WRITE");
        }
        if (command == "query") {
            exchange.setHeader("X-Goog-Upload-Status", "active");
            // The size received is the offset at which a client resumes after a broken connection.
            exchange.setHeader("X-Goog-Upload-Size-Received", std::to_string(pending.bytes.size()));
            exchange.replyEmpty(200);
            return;
        }
        if (command == "cancel") {
            forgetUpload(found);
            exchange.replyEmpty(200);
            return;
        }
        // One request may carry both commands, as in "upload, finalize", so each is searched for
        // within the text. A lone "finalize" adds no bytes, and a lone "upload" keeps the upload
        // open.
        const bool uploads = command.find("upload") != std::string::npos;
        const bool finalizes = command.find("finalize") != std::string::npos;
        if (!uploads && !finalizes) {
            throw ApiError::storage(400, "Unknown upload command.");
        }
        if (uploads) {
            const auto offset = exchange.header("X-Goog-Upload-Offset");
            // A chunk sent twice must not be appended twice. With 262144 bytes received, a repeat
            // at offset 0 is refused, and only offset 262144 is accepted. Without the header the
            // chunk is simply appended.
            if (!offset.empty() && std::strtoull(offset.c_str(), nullptr, 10) != pending.bytes.size()) {
                throw ApiError::storage(400, "The upload offset does not match the bytes received.");
            }
            UploadLimit::checkSize(pending.bytes.size() + exchange.body().size(),
                                   m_context.options.limits.maxUploadBytes);
            // The check above bounds one upload, this one the memory of all open uploads together.
            // Both come before the append, so a refused chunk leaves the entry as it was and can
            // be sent again.
            if (m_openUploadBytes + exchange.body().size() > m_context.options.limits.maxOpenUploadBytes) {
                throw ApiError::storage(429, "Too many uploads in progress.");
            }
            pending.bytes += exchange.body();
            m_openUploadBytes += exchange.body().size();
        }
        if (!finalizes) {
            exchange.setHeader("X-Goog-Upload-Status", "active");
            exchange.replyEmpty(200);
            return;
        }
        // The size is subtracted before the move, because a moved-from string has no dependable
        // size. This is also why forgetUpload is not used here. From now on the upload id is
        // unknown, whatever store does.
        m_openUploadBytes -= pending.bytes.size();
        finished = std::move(pending);
        m_uploads.erase(found);
    }
    exchange.setHeader("X-Goog-Upload-Status", "final");
    store(exchange, finished);
}

void StorageEndpoints::store(HttpExchange& exchange, const PendingUpload& upload)
{
    // All three ways of uploading meet here, so size and type are checked on the complete bytes.
    // The object gets the type returned by the check, not the declared one.
    const std::string contentType =
        UploadLimit::check(upload.bytes, upload.contentType, m_context.options.limits.maxUploadBytes);
    // The uploader's account may have been deleted since its token was
    // checked: the object is stored only while the account exists.
    const auto accountStillExists = [&upload](Connection& connection, const StoredObject*, const StoredObject&) {
        // Runs inside the put's transaction on its connection, and the exception stops the put
        // before the object is stored.
        if (!AccountStore::exists(connection, upload.uid)) {
            throw ApiError::storage(401, "Invalid or expired ID token.");
        }
    };
    const StoredObject object = m_context.files.put(upload.name, upload.bytes, contentType, upload.customMetadata,
                                                    upload.ifGenerationMatch, accountStillExists);
    exchange.replyJson(200, metadataJson(object));
}

json StorageEndpoints::metadataJson(const StoredObject& object) const
{
    // Generation and size are sent as texts, since 64-bit numbers can lose digits in JavaScript
    // clients. The metageneration stays at 1 because requests to update metadata are refused.
    json metadata = {
        {"name", object.name},
        {"bucket", m_context.options.bucket},
        {"generation", std::to_string(object.generation)},
        {"metageneration", "1"},
        {"contentType", object.contentType},
        {"timeCreated", TimeText::rfc3339(object.timeCreated)},
        {"updated", TimeText::rfc3339(object.updated)},
        {"storageClass", "STANDARD"},
        {"size", std::to_string(object.size)},
        {"md5Hash", object.md5Hash},
        {"contentEncoding", "identity"},
        {"contentDisposition", contentDisposition(object.name)},
        {"downloadTokens", object.downloadTokens},
    };
    if (!object.customMetadata.empty()) {
        metadata["metadata"] = object.customMetadata;
    }
    return metadata;
}

void StorageEndpoints::getObject(HttpExchange& exchange, const AuthContext& auth, const std::string& name)
{
    const bool wantsBytes = exchange.query("alt").value_or("") == "media";
    const auto object = m_context.files.find(name);
    // A matching download token opens the bytes without a sign-in, and without looking at an
    // expired one sent along. It does not open the metadata: without alt=media the access rules
    // decide.
    const bool tokenGrants = wantsBytes && object
        && FileStore::hasDownloadToken(*object, exchange.query("token").value_or(""));
    if (!tokenGrants) {
        rejectBadToken(auth);
        if (!AccessRules::canAccessObject(auth, name, AccessRules::ObjectAccess::Read)) {
            denied("READ");
        }
    }
    // A missing object is reported only after the access check, so a caller without read
    // permission gets a 403 whether or not the name exists.
    if (!object) {
        notFound();
    }
    if (!wantsBytes) {
        exchange.replyJson(200, metadataJson(*object));
        return;
    }
    // Tells browsers to keep to the stored content type instead of guessing another from uploaded
    // bytes that are shown in place.
    exchange.setHeader("X-Content-Type-Options", "nosniff");
    exchange.setHeader("Content-Disposition", contentDisposition(object->name));
    exchange.setHeader("ETag", "\"" + object->md5Hash + "\"");
    exchange.replyBytes(200, m_context.files.bytesOf(*object), object->contentType);
}

void StorageEndpoints::deleteObject(HttpExchange& exchange, const AuthContext& auth, const std::string& name)
{
    rejectBadToken(auth);
    // Deleting has its own access rule, though a refusal names the WRITE permission just as an
    // upload's does.
    if (!AccessRules::canAccessObject(auth, name, AccessRules::ObjectAccess::Delete)) {
        denied("WRITE");
    }
    // The removal itself tells whether there was an object, so no separate look is needed that
    // another request could outdate.
    if (!m_context.files.remove(name)) {
        notFound();
    }
    exchange.replyEmpty(204);
}

}  // namespace inkvane
