/*
 * Turns what the firmware says about the machine into one readable name. Two firmware files are
 * tried in turn, and text that is unreadable, empty or a maker's placeholder counts as no answer.
 * The text is then looked up in a table of known identifiers; what the table lacks is shown as it
 * stands with the processor architecture. The finished name is kept in a function-local static, so
 * later calls do not read the files again.
 */
#include "app/shell/DeviceModel.h"

#include "core/FileText.h"

#include <QHash>
#include <QStringList>
#include <QSysInfo>

namespace inkvane {

namespace {

// The model names of the identifiers the phone and tablet firmware report.
const QHash<QString, QString>& knownModels()
{
    // The table is written by model name but searched by identifier, so it is turned round once
    // here: "iPhone9,3" leads to "iPhone 7". insert() replaces an earlier entry, so an identifier
    // listed twice would take the later name.
    static const QHash<QString, QString> models = [] {
        const std::pair<const char*, QStringList> table[] = {
            {"iPod Touch 5", {"iPod5,1"}},
            {"iPod Touch 6", {"iPod7,1"}},
            {"iPhone 4", {"iPhone3,1", "iPhone3,2", "iPhone3,3"}},
            {"iPhone 4s", {"iPhone4,1"}},
            {"iPhone 5", {"iPhone5,1", "iPhone5,2"}},
            {"iPhone 5c", {"iPhone5,3", "iPhone5,4"}},
            {"iPhone 5s", {"iPhone6,1", "iPhone6,2"}},
            {"iPhone 6", {"iPhone7,2"}},
            {"iPhone 6 Plus", {"iPhone7,1"}},
            {"iPhone 6s", {"iPhone8,1"}},
            {"iPhone 6s Plus", {"iPhone8,2"}},
            {"iPhone 7", {"iPhone9,1", "iPhone9,3"}},
            {"iPhone 7 Plus", {"iPhone9,2", "iPhone9,4"}},
            {"iPhone SE", {"iPhone8,4"}},
            {"iPhone 8", {"iPhone10,1", "iPhone10,4"}},
            {"iPhone 8 Plus", {"iPhone10,2", "iPhone10,5"}},
            {"iPhone X", {"iPhone10,3", "iPhone10,6"}},
            {"iPad 2", {"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}},
            {"iPad 3", {"iPad3,1", "iPad3,2", "iPad3,3"}},
            {"iPad 4", {"iPad3,4", "iPad3,5", "iPad3,6"}},
            {"iPad Air", {"iPad4,1", "iPad4,2", "iPad4,3"}},
            {"iPad Air 2", {"iPad5,3", "iPad5,4"}},
            {"iPad 5", {"iPad6,11", "iPad6,12"}},
            {"iPad 6", {"iPad7,5", "iPad7,6"}},
            {"iPad Mini", {"iPad2,5", "iPad2,6", "iPad2,7"}},
            {"iPad Mini 2", {"iPad4,4", "iPad4,5", "iPad4,6"}},
            {"iPad Mini 3", {"iPad4,7", "iPad4,8", "iPad4,9"}},
            {"iPad Mini 4", {"iPad5,1", "iPad5,2"}},
            {"iPad Pro 9.7 Inch", {"iPad6,3", "iPad6,4"}},
            {"iPad Pro 12.9 Inch", {"iPad6,7", "iPad6,8"}},
            {"iPad Pro 12.9 Inch 2. Generation", {"iPad7,1", "iPad7,2"}},
            {"iPad Pro 10.5 Inch", {"iPad7,3", "iPad7,4"}},
            {"Apple TV", {"AppleTV5,3"}},
            {"Apple TV 4K", {"AppleTV6,2"}},
            {"HomePod", {"AudioAccessory1,1"}},
        };
        QHash<QString, QString> byIdentifier;
        for (const auto& [name, identifiers] : table) {
            for (const QString& identifier : identifiers)
                byIdentifier.insert(identifier, QString::fromLatin1(name));
        }
        return byIdentifier;
    }();
    return models;
}

// What firmware writes when the maker left the field unset.
bool isPlaceholder(const QString& name)
{
    // Whole texts are compared without regard to case: "DEFAULT STRING" counts as unset, "Default
    // string 2" does not.
    static const QStringList placeholders{
        QStringLiteral("To be filled by O.E.M."), QStringLiteral("System Product Name"),
        QStringLiteral("Default string"), QStringLiteral("Not Applicable"), QStringLiteral("None"),
    };
    return name.isEmpty() || placeholders.contains(name, Qt::CaseInsensitive);
}

QString firmwareText(const char* path)
{
    try {
        // Device-tree strings end in NUL characters.
        QString text = QString::fromStdString(FileText::read(path)).trimmed();
        // trimmed() does not count NUL as white space, so blanks in front of a closing NUL survive
        // the first trim and need the second one below.
        text.remove(QChar(0));
        return text.trimmed();
    } catch (const std::exception&) {
        // An empty result counts as a placeholder, so productName() goes on to the next path
        // without a separate failure case.
        return {};
    }
}

}  // namespace

QString DeviceModel::deviceModelName()
{
    static const QString name = modelName(productName(), QSysInfo::currentCpuArchitecture());
    return name;
}

QString DeviceModel::productName()
{
    // DMI comes first; a machine without it, or one whose maker left the field unset, falls
    // through to the device tree.
    for (const char* path : {"/sys/class/dmi/id/product_name", "/proc/device-tree/model"}) {
        if (QString name = firmwareText(path); !isPlaceholder(name))
            return name;
    }
    return {};
}

QString DeviceModel::modelName(const QString& productName, const QString& architecture)
{
    const QString identifier = productName.trimmed();
    // The table is asked first, so a known identifier gives its bare model name without the
    // architecture. Both iterators come from the same static hash, which is what makes comparing
    // them valid.
    if (const auto known = knownModels().constFind(identifier); known != knownModels().constEnd())
        return *known;
    if (isPlaceholder(identifier))
        return QStringLiteral("Linux computer (%1)").arg(architecture);
    // Both values go in with a single arg() call, so a "%2" inside a product name is not taken for
    // the architecture's place.
    return QStringLiteral("%1 (%2)").arg(identifier, architecture);
}

}  // namespace inkvane
