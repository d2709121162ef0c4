#pragma once

#include "model/SettingsStore.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace inkvane {

// The per-user settings store over QSettings: the user's own file in the
// configuration directory, or an explicit file (tests, tools).
class QtSettingsStore : public SettingsStore {
public:
    static QtSettingsStore& shared();

    QtSettingsStore();
    explicit QtSettingsStore(const QString& filePath);

    bool contains(std::string_view key) const override;
    std::optional<std::string> binaryValue(std::string_view key) const override;
    void setBinaryValue(std::string_view key, std::string_view bytes) override;
    void moveValue(std::string_view from, std::string_view to) override;
    void remove(std::string_view key) override;

    QSettings& settings() { return *settings_; }

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace inkvane
