#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GKeyFile GKeyFile;

namespace inkvane {

// An INI-style key file ("[Group]" lines, then "Key=value" lines), read and
// written with GLib's GKeyFile, the code that GNOME programs use for their
// own: comments and groups the caller does not touch come out as they went
// in.
class KeyFile {
public:
    KeyFile();
    ~KeyFile();
    KeyFile(KeyFile&& other) noexcept;
    KeyFile& operator=(KeyFile&& other) noexcept;
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;

    // Throws MailClientError naming the file when it cannot be read or
    // parsed.
    static KeyFile load(const std::filesystem::path& path);

    std::vector<std::string> groups() const;
    bool hasGroup(const std::string& group) const;
    std::optional<std::string> value(const std::string& group, const std::string& key) const;
    void setValue(const std::string& group, const std::string& key, const std::string& value);
    void removeKey(const std::string& group, const std::string& key);
    std::string text() const;

private:
    GKeyFile* file_;
};

}  // namespace inkvane
