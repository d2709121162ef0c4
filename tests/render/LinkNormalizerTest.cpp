#include "render/LinkNormalizer.h"

#include <gtest/gtest.h>

namespace inkvane {
namespace {

struct LinkCase {
    const char* text;
    const char* href;
};

class NormalizedLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(NormalizedLinkTest, PrefixesByTheFirstRuleThatApplies)
{
    EXPECT_EQ(LinkNormalizer::normalizedLink(GetParam().text), GetParam().href);
}

// Spaces, dashes and brackets survive behind tel:. Four digits are too few for a number, and a
// single leading space already loses the match.
INSTANTIATE_TEST_SUITE_P(
    Phones, NormalizedLinkTest,
    ::testing::Values(LinkCase{"+1 555 123 4567", "tel:+1 555 123 4567"}, LinkCase{"+44 20 7946 0958", "tel:+44 20 7946 0958"},
                      LinkCase{"5551234567", "tel:5551234567"}, LinkCase{"555-123-4567", "tel:555-123-4567"},
                      LinkCase{"(555) 123-4567", "tel:(555) 123-4567"}, LinkCase{"+1-555-123-4567", "tel:+1-555-123-4567"},
                      // Only a number covering the whole text counts.
                      LinkCase{"call 555-123-4567", "https://call 555-123-4567"},
                      LinkCase{"555-123-4567 now", "https://555-123-4567 now"},
                      LinkCase{"1234", "https://1234"}, LinkCase{" 555-123-4567", "https:// 555-123-4567"}));

INSTANTIATE_TEST_SUITE_P(
    Emails, NormalizedLinkTest,
    ::testing::Values(LinkCase{"ada@example.com", "mailto:ada@example.com"},
                      LinkCase{"first.last+tag%1@mail.example.co.uk", "mailto:first.last+tag%1@mail.example.co.uk"},
                      LinkCase{"a@b.cd", "mailto:a@b.cd"}, LinkCase{"a@b.c", "https://a@b.c"},
                      LinkCase{"a@b.c0m", "https://a@b.c0m"}, LinkCase{"@b.com", "https://@b.com"},
                      LinkCase{"a@.com", "https://a@.com"}, LinkCase{"a b@c.com", "https://a b@c.com"},
                      LinkCase{"a@b@c.com", "https://a@b@c.com"}, LinkCase{"ADA@EXAMPLE.COM", "mailto:ADA@EXAMPLE.COM"}));

INSTANTIATE_TEST_SUITE_P(
    Addresses, NormalizedLinkTest,
    ::testing::Values(LinkCase{"https://example.com/a?b=c#d", "https://example.com/a?b=c#d"},
                      LinkCase{"http://example.com", "http://example.com"}, LinkCase{"mailto:x@y.zz", "mailto:x@y.zz"},
                      LinkCase{"tel:+15551234567", "tel:+15551234567"}, LinkCase{"ftp://files.example.com", "ftp://files.example.com"},
                      LinkCase{"sms:123", "sms:123"}, LinkCase{"example.com", "https://example.com"},
                      LinkCase{"www.example.com/path", "https://www.example.com/path"}, LinkCase{"", "https://"},
                      LinkCase{"https://exa mple.com", "https://https://exa mple.com"},
                      LinkCase{"https://example.com/%zz", "https://https://example.com/%zz"},
                      LinkCase{"1http://x", "https://1http://x"}, LinkCase{"<script>", "https://<script>"}));

// The region is set on the class, not on an object, so it outlasts this test. US comes last and
// stays in force.
TEST(LinkNormalizer, NationalFormsFollowThePhoneRegion)
{
    LinkNormalizer::setPhoneRegion("GB");
    EXPECT_EQ(LinkNormalizer::normalizedLink("020 7946 0958"), "tel:020 7946 0958");
    LinkNormalizer::setPhoneRegion("US");
    EXPECT_EQ(LinkNormalizer::normalizedLink("(555) 123-4567"), "tel:(555) 123-4567");
}

}  // namespace
}  // namespace inkvane
