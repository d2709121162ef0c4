#include "FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace inkvane {
namespace {

class FileTextTest : public ::testing::Test {
protected:
    std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                      ("inkvane-filetext-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(directory); }
    void TearDown() override { std::filesystem::remove_all(directory); }
};

TEST_F(FileTextTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind)
{
    const auto path = directory / "out.json";
    FileText::writeAtomically(path, "first");
    FileText::writeAtomically(path, std::string("second\0bytes", 12));
    EXPECT_EQ(FileText::read(path), std::string("second\0bytes", 12));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
}

TEST_F(FileTextTest, FailuresNameTheFileAndTheReason)
{
    try {
        FileText::read(directory / "missing.json");
        FAIL() << "reading a missing file must fail";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("missing.json: No such file or directory"), std::string::npos);
    }
    EXPECT_THROW(FileText::writeAtomically(directory / "no-such-dir" / "x", "x"), FileError);
}

}  // namespace
}  // namespace inkvane
