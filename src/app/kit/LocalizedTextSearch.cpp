/*
 * Looks for one pattern in many texts with ICU. The constructor opens a collator and a search
 * object once, and each isFoundIn call only swaps in a new text. Where ICU cannot be set up,
 * search_ stays null and a plain case-insensitive search takes over.
 */
#include "app/kit/LocalizedTextSearch.h"

#include "core/DebugLog.h"

#include <unicode/ucol.h>
#include <unicode/usearch.h>

namespace inkvane {

namespace {

const UChar* utf16(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

}  // namespace

LocalizedTextSearch::LocalizedTextSearch(const QString& pattern, const QLocale& locale)
    : pattern_(pattern)
{
    if (pattern_.isEmpty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale.name().toLatin1().constData(), &status);
    if (U_FAILURE(status)) {
        debugLog(std::string("No collator for the search: ") + u_errorName(status));
        collator_ = nullptr;
        return;
    }
    // The strength has to be set before the search is opened, which reads it from the collator.
    ucol_setStrength(collator_, UCOL_PRIMARY);
    // The pattern stands in as the text until the first search sets one.
    search_ = usearch_openFromCollator(utf16(pattern_), int32_t(pattern_.size()), utf16(pattern_),
                                       int32_t(pattern_.size()), collator_, nullptr, &status);
    if (U_FAILURE(status)) {
        debugLog(std::string("The search could not be prepared: ") + u_errorName(status));
        search_ = nullptr;
    }
}

LocalizedTextSearch::~LocalizedTextSearch()
{
    // The search goes first, as it uses the collator and does not own it.
    if (search_)
        usearch_close(search_);
    if (collator_)
        ucol_close(collator_);
}

bool LocalizedTextSearch::isFoundIn(const QString& text)
{
    if (pattern_.isEmpty())
        return true;
    if (text.isEmpty())
        return false;
    if (!search_)
        return text.contains(pattern_, Qt::CaseInsensitive);
    UErrorCode status = U_ZERO_ERROR;
    // ICU keeps a pointer to the text, not a copy, so it must live through usearch_first.
    usearch_setText(search_, utf16(text), int32_t(text.size()), &status);
    const int32_t found = U_SUCCESS(status) ? usearch_first(search_, &status) : USEARCH_DONE;
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

}  // namespace inkvane
