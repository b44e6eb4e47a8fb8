#include "fuzz/fuzz_targets.h"
#include "kept_inputs.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// Every input kept in tests/data/fuzz/<reader>/ (the fixtures that once
// broke a reader, and a few seeds) runs through its reader on every build,
// each a case of its own named by what the reader does with it.
namespace {

using Reader = bool (*)(const uint8_t*, size_t);

Reader reader_of(const std::string& folder)
{
    if (folder == "datafile")
        return fuzz_datafile;
    if (folder == "randtables")
        return fuzz_randtables;
    if (folder == "lang")
        return fuzz_lang;
    if (folder == "coded")
        return fuzz_coded;
    if (folder == "bitmap")
        return fuzz_bitmap;
    return nullptr;
}

std::vector<kept_inputs::Input> kept()
{
    const std::filesystem::path root = std::filesystem::path(VORN_TEST_DATA) / "fuzz";
    std::vector<kept_inputs::Folder> folders;
    for (const char* reader : {"datafile", "randtables", "lang", "coded", "bitmap"})
        folders.push_back({reader, root / reader});
    return kept_inputs::in(folders);
}

} // namespace

class KeptInput : public testing::TestWithParam<kept_inputs::Input> {};

TEST_P(KeptInput, IsReadAsNamed)
{
    const kept_inputs::Input& input = GetParam();
    const auto reader = reader_of(input.folder);
    ASSERT_NE(reader, nullptr) << input.folder;
    const std::vector<uint8_t> bytes = input.bytes();
    const bool read = reader(bytes.data(), bytes.size());
    kept_inputs::expect_read_as_named(input, read, "the reader");
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptInput, testing::ValuesIn(kept()), kept_inputs::by_folder_and_file);
