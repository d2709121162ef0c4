/*
 * Points HOME at a directory with one Thunderbird profile of two identities, and puts the earlier
 * value back on destruction. install() records a signature for one identity and waits for the
 * report. installedText() then reads it from the profile's user.js, so a test calls the two in
 * that order.
 */
#pragma once

#include "core/FileText.h"
#include "mailclients/MozillaPrefsFile.h"
#include "mailclients/SignatureInstallations.h"
#include "tests/app/AppTestSupport.h"
#include "tests/mailclients/MailClientHomes.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace inkvane::testing {

// A home of the test's own with one Thunderbird profile, where the list's
// installations are recorded too.
class ThunderbirdHome {
public:
    ThunderbirdHome()
        : previousHome_(qgetenv("HOME"))
    {
        qputenv("HOME", QByteArray::fromStdString(home_.path().string()));
        profile_ = home_.addThunderbirdProfile(".thunderbird", "default-release", "p.default", true,
                                               thunderbirdPrefs({{"id1", "ada@example.com", "Ada"}, {"id2", "ada@work.example", ""}}));
    }
    ~ThunderbirdHome() { qputenv("HOME", previousHome_); }

    void install(const Signature& signature, const std::string& identityKey, const std::string& address)
    {
        bool done = false;
        // The callback writes to a local of this function, so the wait below has to keep that
        // local alive until the report arrives.
        SignatureInstallations().install(signature, {"", "thunderbird", profile_, identityKey, address},
                                         [&](std::vector<SignatureInstallations::Report> reports) {
                                             EXPECT_FALSE(reports.at(0).error) << *reports.at(0).error;
                                             done = true;
                                         });
        EXPECT_TRUE(waitUntil([&] { return done; }));
    }
    // Empty when the profile has no user.js yet. For "id1" the preference looked up is
    // mail.identity.id1.htmlSigText.
    std::optional<std::string> installedText(const std::string& identityKey) const
    {
        if (!std::filesystem::exists(profile_ / "user.js"))
            return std::nullopt;
        return MozillaPrefsFile(FileText::read(profile_ / "user.js"))
            .stringValue("mail.identity." + identityKey + ".htmlSigText");
    }

private:
    // Initialised before the constructor's body replaces HOME, so it holds the outer value.
    QByteArray previousHome_;
    MailClientHome home_;
    std::filesystem::path profile_;
};

}  // namespace inkvane::testing
