/*
 * Fetches an ID token first and sends the request from the token's callback, so the completion
 * runs for a failed refresh as well as for the request's own outcome.
 */
#include "cloud/AuthorizedRequest.h"

#include "cloud/FirebaseAuthManager.h"

namespace inkvane {

void AuthorizedRequest::send(const RestClient& rest, RestClient::Request request, const QByteArray& scheme,
                             RestClient::Completion completion)
{
    // `rest` is captured by reference and must outlive the wait for the token.
    FirebaseAuthManager::shared().freshIdToken(
        [&rest, request = std::move(request), scheme, completion = std::move(completion)](
            std::optional<QString> idToken, std::optional<CloudError> error) mutable {
            if (error && error->code != QLatin1String("NOT_SIGNED_IN")) {
                completion(std::nullopt, std::move(error));
                return;
            }
            if (idToken) {
                request.headers.append(qMakePair(QByteArray("Authorization"), scheme + idToken->toUtf8()));
            }
            rest.send(request, std::move(completion));
        });
}

}  // namespace inkvane
