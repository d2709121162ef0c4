/*
 * Wraps one GLib key file handle in a C++ object that has sole ownership of it. An object starts
 * out empty or comes from load(), is read and edited in memory by group and key, and is turned
 * back into file contents by text(). Nothing here writes to disk, so an edit lasts only if the
 * caller stores that text.
 */
#include "mailclients/KeyFile.h"

#include "mailclients/MailClientError.h"

#include <glib.h>

#include <memory>
#include <utility>

namespace inkvane {
namespace {

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};
using ErrorPointer = std::unique_ptr<GError, GErrorFree>;

}  // namespace

KeyFile::KeyFile()
    : file_(g_key_file_new())
{
}

KeyFile::~KeyFile()
{
    // A moved-from object holds a null handle, which must not be passed to unref.
    if (file_) {
        g_key_file_unref(file_);
    }
}

KeyFile::KeyFile(KeyFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr))
{
}

KeyFile& KeyFile::operator=(KeyFile&& other) noexcept
{
    // The swap hands the old handle to the other object, whose destructor then releases it.
    std::swap(file_, other.file_);
    return *this;
}

KeyFile KeyFile::load(const std::filesystem::path& path)
{
    KeyFile file;
    GError* error = nullptr;
    // Without these flags GLib drops comments and translations for other locales while loading,
    // and writing text() back would lose them.
    const auto flags = static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);
    if (!g_key_file_load_from_file(file.file_, path.c_str(), flags, &error)) {
        // Takes ownership first, so the GError is freed after its message has been copied into the
        // exception.
        const ErrorPointer owned(error);
        throw MailClientError("cannot read " + path.string() + ": " + owned->message);
    }
    return file;
}

std::vector<std::string> KeyFile::groups() const
{
    gchar** names = g_key_file_get_groups(file_, nullptr);
    std::vector<std::string> groups;
    for (gchar** name = names; name && *name; ++name) {
        groups.emplace_back(*name);
    }
    g_strfreev(names);
    return groups;
}

bool KeyFile::hasGroup(const std::string& group) const { return g_key_file_has_group(file_, group.c_str()); }

std::optional<std::string> KeyFile::value(const std::string& group, const std::string& key) const
{
    const std::unique_ptr<gchar, GFree> text(g_key_file_get_string(file_, group.c_str(), key.c_str(), nullptr));
    // A missing group or key gives null, which is distinct from a key with an empty value.
    if (!text) {
        return std::nullopt;
    }
    return std::string(text.get());
}

void KeyFile::setValue(const std::string& group, const std::string& key, const std::string& value)
{
    g_key_file_set_string(file_, group.c_str(), key.c_str(), value.c_str());
}

void KeyFile::removeKey(const std::string& group, const std::string& key)
{
    g_key_file_remove_key(file_, group.c_str(), key.c_str(), nullptr);
}

std::string KeyFile::text() const
{
    gsize length = 0;
    const std::unique_ptr<gchar, GFree> data(g_key_file_to_data(file_, &length, nullptr));
    return std::string(data.get(), length);
}

}  // namespace inkvane
