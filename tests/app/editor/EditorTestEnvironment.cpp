// Set-up shared by every editor test, before the first test runs: the
// shipped resources of the source tree, no one's own settings.json, and the
// editor's screens registered with the screen factory.
#include "app/editor/EditorScreens.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class EditorTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("INKVANE_DATA_DIR", INKVANE_SOURCE_DIR);
        configHome_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", configHome_->path().toUtf8());
        inkvane::EditorScreens::registerAll();
    }
    void TearDown() override { configHome_.reset(); }

private:
    std::unique_ptr<QTemporaryDir> configHome_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new EditorTestEnvironment);

}  // namespace
