// The fuzz targets' kept inputs, each a case of its own named by what the
// reader does with it: every one runs through its reader's checks (a broken
// bound ends the test process).
#include "support/tutor_fuzz.h"
#include "kept_inputs.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// The command-file reader takes any text, leaving out what it cannot read:
// every kept command file is named "loads-".
class KeptCommandFile : public testing::TestWithParam<kept_inputs::Input> {};

TEST_P(KeptCommandFile, IsRead)
{
    const kept_inputs::Input& input = GetParam();
    EXPECT_EQ(input.outcome(), kept_inputs::Outcome::Loads) << "every command file is read: loads-...";
    const std::vector<uint8_t> bytes = input.bytes();
    fuzz_command_file(bytes.data(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptCommandFile,
                         testing::ValuesIn(kept_inputs::in(fs::path(VORN_TEST_DATA) / "fuzz" / "commands")),
                         kept_inputs::by_file);

// A decision menu is read, or refused with the menu it would have replaced
// left as it was.
class KeptDecisionMenu : public testing::TestWithParam<kept_inputs::Input> {};

TEST_P(KeptDecisionMenu, IsReadAsNamed)
{
    const kept_inputs::Input& input = GetParam();
    const std::vector<uint8_t> bytes = input.bytes();
    const bool read = fuzz_decision_menu(bytes.data(), bytes.size());
    kept_inputs::expect_read_as_named(input, read, "the reader");
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptDecisionMenu,
                         testing::ValuesIn(kept_inputs::in(fs::path(VORN_TEST_DATA) / "fuzz" / "decisions")),
                         kept_inputs::by_file);
