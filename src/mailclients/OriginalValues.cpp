/*
 * Loads the kept values once at construction, then works on the copy in memory and rewrites the
 * whole file after a change. An absent file starts as an empty object.
 */
#include "mailclients/OriginalValues.h"

#include "mailclients/ConfigFileWriter.h"
#include "mailclients/MailClientError.h"

namespace inkvane {

OriginalValues::OriginalValues(std::filesystem::path file)
    : file_(std::move(file))
{
    const std::optional<std::string> text = ConfigFileWriter::readIfPresent(file_);
    try {
        data_ = text ? nlohmann::json::parse(*text) : nlohmann::json::object();
    } catch (const nlohmann::json::exception& error) {
        throw MailClientError("cannot read " + file_.string() + ": " + error.what());
    }
    if (!data_.is_object()) {
        throw MailClientError("cannot read " + file_.string() + ": not a JSON object");
    }
}

// Overwrites what is held for the identity, so a caller that must keep the first values has to
// check holds() beforehand.
void OriginalValues::remember(const std::string& identityKey, nlohmann::json values)
{
    data_[identityKey] = std::move(values);
    save();
}

void OriginalValues::forget(const std::string& identityKey)
{
    data_.erase(identityKey);
    if (data_.empty()) {
        ConfigFileWriter::remove(file_);
    } else {
        save();
    }
}

void OriginalValues::save() const { ConfigFileWriter::write(file_, data_.dump(2) + "\n"); }

}  // namespace inkvane
