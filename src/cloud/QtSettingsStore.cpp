/*
 * Stores binary values by key in an INI file through QSettings. Reads that go through `contains`
 * and `binaryValue` sync first, to see what other processes have written, and changes sync
 * afterwards, to reach the file at once.
 */
#include "cloud/QtSettingsStore.h"

namespace inkvane {
namespace {

// The length is passed along because a string view need not end in a null character.
QString keyText(std::string_view key) { return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())); }

}  // namespace

QtSettingsStore& QtSettingsStore::shared()
{
    static QtSettingsStore instance;
    return instance;
}

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Inkvane"),
                                            QStringLiteral("Inkvane")))
{
}

QtSettingsStore::QtSettingsStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

bool QtSettingsStore::contains(std::string_view key) const
{
    settings_->sync();
    return settings_->contains(keyText(key));
}

std::optional<std::string> QtSettingsStore::binaryValue(std::string_view key) const
{
    settings_->sync();
    const QVariant value = settings_->value(keyText(key));
    // QSettings marks byte arrays in the INI file, so they come back with their type; a value
    // written as plain text is a string and reads as none here.
    if (value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    return value.toByteArray().toStdString();
}

void QtSettingsStore::setBinaryValue(std::string_view key, std::string_view bytes)
{
    settings_->setValue(keyText(key), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    settings_->sync();
}

// The value moves as a QVariant and so keeps its type. `from` must exist and differ from `to`: the
// old key is removed last, which would delete the value if both were the same.
void QtSettingsStore::moveValue(std::string_view from, std::string_view to)
{
    const QVariant value = settings_->value(keyText(from));
    settings_->setValue(keyText(to), value);
    settings_->remove(keyText(from));
    settings_->sync();
}

void QtSettingsStore::remove(std::string_view key)
{
    settings_->remove(keyText(key));
    settings_->sync();
}

}  // namespace inkvane
