/*
 * Covers writing and reading whole files in a fresh temporary folder, including the errors raised
 * when a path cannot be used.
 */
#include "core/FileText.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace inkvane {
namespace {

class FileTextTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory temporary;
    // Bound to the member above, which therefore has to be declared first.
    const std::filesystem::path& directory = temporary.path();
};

TEST_F(FileTextTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind)
{
    const auto path = directory / "out.json";
    FileText::writeAtomically(path, "first");
    // The explicit length of 12 keeps the NUL byte and what follows it; without it the text would
    // end at "second".
    FileText::writeAtomically(path, std::string("second\0bytes", 12));
    EXPECT_EQ(FileText::read(path), std::string("second\0bytes", 12));
    // Counts the folder's entries, so a leftover temporary file would make this 2.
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
