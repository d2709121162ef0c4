/*
 * Decides from counters in the application settings when the rating dialogue may show itself.
 * Exports add to a count of days; offerIfDue() weighs that count with the versions last offered
 * and rated and the number of offers, and records the offer before presenting the dialogue.
 * RateQueryViewController::rate() writes two of the same keys under literal names, so a key
 * renamed here must be renamed there too.
 */
#include "app/shell/RatingOffer.h"

#include "app/kit/AppSettings.h"
#include "app/shell/RateQueryViewController.h"

#include <QSettings>

namespace inkvane {

namespace {

// Written by the rate answer: the version rated, and the offers counted
// since (0).
const QString lastRatedVersionKey = QStringLiteral("LastRatedAppVersion");
const QString offersKey = QStringLiteral("RateQueryOffered");
// The version last offered to, and the export days counted since.
const QString offeredVersionKey = QStringLiteral("RateQueryOfferedVersion");
const QString exportDaysKey = QStringLiteral("RateQueryExportDays");
const QString lastExportDayKey = QStringLiteral("RateQueryLastExportDay");

QSettings& settings()
{
    return AppSettings::qsettings();
}

}  // namespace

void RatingOffer::recordExport(const QDate& today)
{
    const QString day = today.toString(Qt::ISODate);
    // Only a change of day counts: two exports on Monday and one on Tuesday make 2.
    if (settings().value(lastExportDayKey).toString() == day)
        return;
    settings().setValue(lastExportDayKey, day);
    settings().setValue(exportDaysKey, settings().value(exportDaysKey, 0).toInt() + 1);
}

bool RatingOffer::isDue(const QString& version)
{
    return settings().value(exportDaysKey, 0).toInt() >= exportDaysBeforeOffer
        && settings().value(lastRatedVersionKey).toString() != version
        && settings().value(offeredVersionKey).toString() != version
        && settings().value(offersKey, 0).toInt() < offersWithoutRating;
}

bool RatingOffer::offerIfDue(ViewController* presenter)
{
    const QString version = RateQueryViewController::versionText();
    if (!presenter || presenter->presentedViewController() || !isDue(version))
        return false;
    settings().setValue(offeredVersionKey, version);
    settings().setValue(offersKey, settings().value(offersKey, 0).toInt() + 1);
    // The last export day is left as it is, so a day already counted for this offer does not count
    // again towards the next.
    settings().setValue(exportDaysKey, 0);
    settings().sync();
    presenter->present(new RateQueryViewController, true);
    return true;
}

}  // namespace inkvane
