#pragma once

#include <QDate>
#include <QString>

namespace inkvane {

class ViewController;

// When the rating dialogue offers itself (it is always at hand in the Help
// menu): rarely, and only to someone who uses what the application makes.
// It is due once signatures were copied or exported on
// `exportDaysBeforeOffer` different days since it was last offered, never
// twice for the same version, never for a version the user has rated, and
// no more than `offersWithoutRating` times until the user rates.
class RatingOffer {
public:
    static constexpr int exportDaysBeforeOffer = 3;
    static constexpr int offersWithoutRating = 3;

    // A signature was copied or exported today.
    static void recordExport(const QDate& today = QDate::currentDate());
    static bool isDue(const QString& version);
    // Presents the dialogue over `presenter` when it is due and the
    // presenter shows nothing else; true when it did.
    static bool offerIfDue(ViewController* presenter);
};

}  // namespace inkvane
