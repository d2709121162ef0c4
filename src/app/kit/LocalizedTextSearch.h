#pragma once

#include <QLocale>
#include <QString>

struct UCollator;
struct UStringSearch;

namespace inkvane {

// Finds one text inside others the way a reader would: case and accents
// do not count ("cafe" is found in "Café"), by the rules of the user's
// language (ICU collation at primary strength).
class LocalizedTextSearch {
public:
    explicit LocalizedTextSearch(const QString& pattern, const QLocale& locale = QLocale());
    ~LocalizedTextSearch();
    LocalizedTextSearch(const LocalizedTextSearch&) = delete;
    LocalizedTextSearch& operator=(const LocalizedTextSearch&) = delete;

    // An empty pattern is found in every text.
    bool isFoundIn(const QString& text);

private:
    QString pattern_;
    UCollator* collator_ = nullptr;
    UStringSearch* search_ = nullptr;
};

}  // namespace inkvane
