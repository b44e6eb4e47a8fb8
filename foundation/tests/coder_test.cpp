/*
 * Tests the byte coder, which maps every byte of a text to another byte and back. code_byte and
 * uncode_byte form the table, and the string and file functions apply it to whole texts and files.
 * is_coded_file judges from a file's first line whether it is coded. The cases check that a few
 * control and bracket bytes stay fixed and that the mapping inverts for all 256 bytes. They also
 * pin the table against a stored fixture, check that coding a file replaces it in place with
 * message boxes captured by BoxCapture, and check that a refused replacement leaves the input
 * untouched.
 */
#include "foundation/coder.h"
#include "plat/replace.h"
#include "support/support.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

TEST(Coder, FixedPointsAndHighLetters)
{
    for (unsigned char b : {0x00, 0x0A, 0x0D, 0x1A, 0x5B, 0x5D, 0x5E}) {  // NUL LF CR ^Z [ ] ^
        SCOPED_TRACE(static_cast<int>(b));
        EXPECT_EQ(code_byte(b), b);
    }
    // Across all 256 bytes, letters and digits code to 0x80 or above, and no byte except zero
    // codes to zero, so a coded text keeps its length as a C string. uncode_byte undoes code_byte
    // for every byte.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const bool alnum = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (alnum) {
            EXPECT_GE(code_byte(static_cast<unsigned char>(b)), 0x80);
        }
        if (b != 0) {
            EXPECT_NE(code_byte(static_cast<unsigned char>(b)), 0);
        }
        EXPECT_EQ(uncode_byte(code_byte(static_cast<unsigned char>(b))), b);
    }
}

TEST(Coder, EveryByteRoundTrips)
{
    std::string text;
    // The run starts at 1 because code_string and uncode_string take the text without a length,
    // and a zero byte would end it early; 255 bytes remain.
    for (int b = 1; b < 256; ++b)
        text += static_cast<char>(b);
    std::string coded = text;
    code_string(coded.data());
    EXPECT_EQ(coded.size(), 255u);
    EXPECT_NE(coded, text);
    uncode_string(coded.data());
    EXPECT_EQ(coded, text);
    std::string s = "Font=Arial=";
    // The std::string overload codes the whole text, and uncode_bytes with a count of 4 then
    // restores only the first four bytes.
    code_string(s);
    uncode_bytes(s.data(), 4);
    EXPECT_EQ(s.substr(0, 4), "Font");
}

TEST(Coder, WhichFilesCountAsCoded)
{
    ScratchDir dir;
    struct Case {
        std::string bytes;
        bool coded;
        const char* why;
    };
    const Case cases[] = {
        {"Plain text, digits 123 and (punctuation) up to z\nmore{\n", false, "ASCII up to z"},
        {"brace { here\n", true, "a brace"},
        {"caf\xe9\n", true, "a byte of 128 or more"},
        {"\nsecond line {\n", false, "empty first line"},
        {"Plain line\r\nnext\r\n", false, "CR LF line end"},
        {"", false, "empty file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        write_file(dir.file("f.txt"), c.bytes);
        // Only the first line decides. A '{' or any byte of 128 or more there marks the file as
        // coded. Plain ASCII up to 'z', a CR before the line end, an empty first line that hides a
        // later brace, an empty file and a missing file are all not coded.
        EXPECT_EQ(is_coded_file(dir.file("f.txt").c_str()) != 0, c.coded);
    }
    EXPECT_FALSE(is_coded_file(dir.file("missing.txt").c_str()));
}

TEST(Coder, WholeFileInADottedFolderRoundTrips)
{
    ScratchDir dir;
    // The folder name has a dot, so a temporary named by cutting the path at its first dot would
    // land at "a.tmp". The checks below find neither that file nor "x.txt.tmp" left over.
    std::filesystem::create_directories(dir.file("a.b"));
    const std::string path = dir.file("a.b/x.txt");
    const std::string plain = "[SECTION]\r\n^item one^2^@\n$\n";
    write_file(path, plain);
    BoxCapture boxes;
    // With show_box 1 a success box is shown; the uncode below passes 0, so only one box is
    // captured.
    ASSERT_TRUE(code_file(path.c_str(), 1));
    const std::string coded = read_file(path);
    // Coding works byte for byte, so the size is unchanged.
    EXPECT_EQ(coded.size(), plain.size());
    EXPECT_NE(coded, plain);
    EXPECT_TRUE(is_coded_file(path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.tmp")));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    ASSERT_TRUE(uncode_file(path.c_str(), 0));
    EXPECT_EQ(read_file(path), plain);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "File Coding");
    EXPECT_EQ(boxes.boxes()[0].text, "File coded succesfully into: " + path);
}

TEST(Coder, FailureLeavesTheInputAlone)
{
    ScratchDir dir;
    BoxCapture boxes;
    EXPECT_FALSE(code_file(dir.file("missing.txt").c_str(), 1));
    // A link where the temporary file is made (another program put it there
    // at that moment): the write is refused.
    write_file(dir.file("in.txt"), "keep me\n");
    // The variable is static so the lambda, which captures nothing, can still read the folder.
    static std::string folder;
    folder = dir.path();
    // The probe runs with the temporary's path before the coder writes to it. The link placed
    // there makes the coder refuse the write instead of following the link to elsewhere.txt.
    plat::SetReplacementProbe([](const std::string& temp) {
        std::filesystem::create_symlink(folder + "/elsewhere.txt", temp);
    });
    EXPECT_FALSE(code_file(dir.file("in.txt").c_str(), 1));
    // Reset so that later replacements run without the probe.
    plat::SetReplacementProbe(nullptr);
    EXPECT_EQ(read_file(dir.file("in.txt")), "keep me\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere.txt")));
    // One box reports the missing input; for the refused link there is a box with its own caption,
    // followed by the coder's failure box.
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[0].text, "Unable to open input file");
    EXPECT_EQ(boxes.boxes()[1].caption, plat::LINK_REFUSED_CAPTION);
    EXPECT_EQ(boxes.boxes()[2].caption, "File Coding");
}

// Files coded by any earlier build stay readable: the table is pinned by a coded
// fixture in the repository, byte i of it being the code of byte i.
TEST(Coder, TableIsThePinnedOne)
{
    const std::string pinned = read_file(test_data("coder/every_byte.coded"));
    ASSERT_EQ(pinned.size(), 256u);
    std::string plain;
    for (int b = 0; b < 256; ++b)
        plain += static_cast<char>(b);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(code_byte(static_cast<unsigned char>(b)), static_cast<unsigned char>(pinned[static_cast<size_t>(b)]));
        EXPECT_EQ(uncode_byte(static_cast<unsigned char>(pinned[static_cast<size_t>(b)])), b);
    }
    // The same through the string coder, which a file passes through.
    std::string coded = plain.substr(1);
    code_string(coded.data());
    EXPECT_EQ(coded, pinned.substr(1));
    uncode_string(coded.data());
    EXPECT_EQ(coded, plain.substr(1));
}
