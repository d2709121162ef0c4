#pragma once

#include "cloud/AppleSignInProvider.h"
#include "tests/server/TestAppleKeys.h"

#include <QTimer>

#include <string>

namespace inkvane::testing {

// Stands in for Apple: answers every request on the next turn of the event
// loop, by default with an identity token signed by the test key that
// carries the request's hashed nonce, as Apple does.
class TestAppleProvider : public AppleSignInProvider {
public:
    enum class Answer {
        Token,             // a valid token for the request
        TokenForAnotherNonce,
        NoToken,           // authorised, but without an identity token
        Cancelled,         // the user closed Apple's sheet
    };

    TestAppleProvider(const TestAppleKeys& keys, std::string subject, Answer answer = Answer::Token)
        : keys_(keys), subject_(std::move(subject)), answer_(answer)
    {
    }

    QStringList lastScopes;

    void perform(const AppleSignInRequest& request, AppleSignInScreen& screen) override
    {
        lastScopes = request.requestedScopes;
        const auto nonce = answer_ == Answer::TokenForAnotherNonce ? QStringLiteral("another") : request.nonce;
        auto claims = TestAppleKeys::validClaims(subject_, "apple-user@example.com", "unused");
        claims["nonce"] = nonce.toStdString();
        const auto token = QByteArray::fromStdString(keys_.sign(claims));
        const Answer answer = answer_;
        QTimer::singleShot(0, [&screen, token, answer] {
            if (answer == Answer::Cancelled) {
                screen.authorizationDidFail(CloudError::local(QStringLiteral("CANCELED"), QStringLiteral("The user canceled.")));
                return;
            }
            AppleIdCredential credential{token, QStringLiteral("apple-user@example.com")};
            if (answer == Answer::NoToken)
                credential.identityToken.reset();
            screen.authorizationDidComplete(credential);
        });
    }

private:
    const TestAppleKeys& keys_;
    std::string subject_;
    Answer answer_;
};

}  // namespace inkvane::testing
