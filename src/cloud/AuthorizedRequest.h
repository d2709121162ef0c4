#pragma once

#include "cloud/RestClient.h"

namespace inkvane {

// Sends a request with the signed-in account's fresh ID token in the
// Authorization header ("<scheme><token>"). Without an account the request
// goes out unsigned and the service decides; a failed token refresh is
// reported without sending anything.
class AuthorizedRequest {
public:
    static void send(const RestClient& rest, RestClient::Request request, const QByteArray& scheme,
                     RestClient::Completion completion);
};

}  // namespace inkvane
