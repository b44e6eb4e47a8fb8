/*
 * Tests the reader of sectioned text data files and the helpers that build and format records. A
 * file is a run of "[NAME]" headers, each followed by records of '^'-separated items ending in
 * "^@", with "$" closing a topic and "[END OF FILE]" ending the file. DataFile::Open indexes the
 * sections; find_section, get_record and the get_item family then pull text out in that order. The
 * same fixture in plain, coded and CRLF form must give the same answers. The death tests check
 * that a missing or oversized piece ends the process with code 1 and a message naming the section,
 * topic, record and item.
 */
#include "foundation/coder.h"
#include "foundation/datafile.h"
#include "support/support.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "plat/testing.h"

namespace {

// The small scenario in one of its three stored forms.
enum class Form { Plain, Coded, Crlf };

// Writes the fixture into dir in the chosen form and returns its path. The CRLF form inserts a CR
// before each LF, and the coded form is coded in place by code_file_quiet.
std::string make_form(const ScratchDir& dir, Form form)
{
    const std::string plain = read_file(test_data("small.dat"));
    const std::string path = dir.file("small.dat");
    if (form == Form::Crlf) {
        std::string crlf;
        for (char c : plain) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        write_file(path, crlf);
    } else {
        write_file(path, plain);
        if (form == Form::Coded) {
            EXPECT_TRUE(code_file_quiet(path.c_str(), true));
        }
    }
    return path;
}

// Everything the fixture answers, as one comparable list of texts.
std::vector<std::string> read_everything(const std::string& path)
{
    // Numbers are turned into text so that one comparison covers every form. Lookups pass 1,
    // ending the process on a miss, except the last two, which are expected to fail.
    std::vector<std::string> out;
    DataFile file;
    EXPECT_TRUE(file.Open(path.c_str()));
    std::string section;
    std::string record;
    std::string item;
    EXPECT_EQ(find_section(file, "TIME", section, 1), 1);
    // get_record returns the number of items in the record: 3 for TIME's first record.
    out.push_back(std::to_string(get_record(1, 1, section, record)));
    for (int16_t i = 1; i <= 3; ++i)
        out.push_back(std::to_string(get_item_int(i, record)));
    EXPECT_EQ(find_section(file, "PRODUCTS", section, 1), 1);
    out.push_back(std::to_string(count_records(section)));
    out.push_back(std::to_string(get_record(1, 1, section, record)));
    get_item(1, record, item);
    out.push_back(item);
    out.push_back(std::to_string(get_item_float(2, record)));
    out.push_back(std::string(1, get_item_char(3, record)));
    get_item(4, record, item);
    out.push_back(item);
    out.push_back(std::to_string(get_record(1, 2, section, record)));
    out.push_back(std::to_string(get_item_int(2, record)));
    out.push_back(std::to_string(static_cast<int>(get_item_char(3, record))));
    out.push_back(std::to_string(get_item_int(3, record)));
    get_record(2, 1, section, record);
    out.push_back(std::to_string(get_item_int(1, record)));
    EXPECT_EQ(find_section(file, "DUP", section, 1), 1);
    get_record(1, 1, section, record);
    get_item(1, record, item);
    out.push_back(item);
    EXPECT_EQ(find_section(file, "LAST", section, 1), 1);
    get_record(1, 1, section, record);
    out.push_back(std::to_string(get_item_int(2, record)));
    // "[END OF FILE]" is a marker, not a section that can be found, and names match only in their
    // exact case. Both lookups therefore return 0, since the last argument 0 makes a miss
    // non-fatal.
    out.push_back(std::to_string(find_section(file, "END OF FILE", section, 0)));
    out.push_back(std::to_string(find_section(file, "time", section, 0)));
    return out;
}

// Builds the pattern that a fatal load error must match: the level, the section name, then the
// topic and record when a topic is given and the item when an item is given. The pieces are joined
// by ".*" so the lines between them are skipped, and an empty section leaves that line open to any
// name.
std::string death_regex(const char* level, const char* section, int topic = -1, int record = -1, int item = -1)
{
    std::string r = std::string("unable to load ") + level + ".*Section name : " + section;
    if (topic >= 0)
        r += ".*Topic num : " + std::to_string(topic) + ".*Record num : " + std::to_string(record);
    if (item >= 0)
        r += ".*Item num : " + std::to_string(item);
    return r;
}

} // namespace

TEST(DataFile, PlainCodedAndCrlfTwinsReadAlike)
{
    const std::vector<std::string> expected = {
        "3", "90", "1", "1",               // TIME
        "3", "4", "AA", "12.500000", "x",  // PRODUCTS record 1
        "hello world", "3", "-3", "0", "0", "7",
        "first",                           // the first of two sections of one name
        "2",                               // the section before [END OF FILE]
        "0", "0"};                         // END OF FILE and a case twin are never found
    for (Form form : {Form::Plain, Form::Coded, Form::Crlf}) {
        SCOPED_TRACE(static_cast<int>(form));
        ScratchDir dir;
        const std::string path = make_form(dir, form);
        // Only the coded twin counts as coded.
        EXPECT_EQ(is_coded_file(path.c_str()) != 0, form == Form::Coded);
        EXPECT_EQ(read_everything(path), expected);
    }
}

TEST(DataFile, IndexHoldsNamesAndRawOffsets)
{
    ScratchDir dir;
    const std::string path = make_form(dir, Form::Crlf);
    DataFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    const FileIndexList& index = file.Index();
    // Six sections, with "[END OF FILE]" as the last entry.
    ASSERT_EQ(index.Count(), 6);
    EXPECT_STREQ(index.GetAt(0)->name, "TIME");
    EXPECT_STREQ(index.GetAt(5)->name, "END OF FILE");
    const std::string bytes = read_file(path);
    // Offsets and lengths count the file's raw bytes, CRs included. A section starts at its first
    // '^' and runs up to the first '^' of the next section, and the end marker's entry points at
    // its ']'.
    EXPECT_EQ(index.GetAt(0)->offset, static_cast<int32_t>(bytes.find("^90")));
    EXPECT_EQ(index.GetAt(0)->length, static_cast<int32_t>(bytes.find("^AA") - bytes.find("^90")));
    EXPECT_EQ(index.GetAt(5)->offset, static_cast<int32_t>(bytes.rfind(']')));
}

TEST(DataFile, NamesWithBackslashesAndAnotherCase)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir.file("Scen"));
    write_file(dir.file("Scen/small.dat"), read_file(test_data("small.dat")));
    DataFile file;
    // A path written with backslashes and in another letter case still finds the file.
    ASSERT_TRUE(file.Open((dir.path() + "\\SCEN\\SMALL.DAT").c_str()));
    std::string text;
    EXPECT_EQ(find_section(file, "LAST", text, 0), 1);
}

TEST(DataFile, FileWithoutEndMarkerCannotGiveItsLastSection)
{
    ScratchDir dir;
    write_file(dir.file("cut.dat"), "[A]\n^1^@\n$\n[B]\n^2^@\n$\n");
    DataFile file;
    ASSERT_TRUE(file.Open(dir.file("cut.dat").c_str()));
    std::string text;
    // Without "[END OF FILE]" the last section, B, cannot be given, while A is found.
    EXPECT_EQ(find_section(file, "A", text, 0), 1);
    EXPECT_EQ(find_section(file, "B", text, 0), 0);
    // A missing file makes Open return false rather than end the process.
    EXPECT_FALSE(file.Open(dir.file("none.dat").c_str()));
}

TEST(DataFile, RecordsOnLinesOfTheirOwn)
{
    // Records and "$" on separate lines: a missing record must not read on
    // into the next topic.
    const std::string section = "^1^@\n  \n$\n^2^@\n$\n[NEXT]\n";
    std::string record;
    EXPECT_EQ(get_record(2, 1, section, record), 1);
    EXPECT_EQ(get_item_int(1, record), 2);
    // Topic 1 has a single record, so asking for record 2 is fatal instead of reading on into
    // topic 2.
    EXPECT_EXIT(get_record(1, 2, section, record), testing::ExitedWithCode(1),
                death_regex("RECORD", "", 1, 2));
}

// An integer item past 32 bits reads as the bound on its side, however many
// digits it has, so a bounded read refuses it; it never wraps into a small
// figure. 2^64 = 18,446,744,073,709,551,616: 2^64 + 2 wrapped in 64 bits would
// read as 2.
TEST(DataFile, IntegerItemsPast32BitsReadAsTheirBound)
{
    struct Case {
        const char* item;
        int32_t value;
    } cases[] = {
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"18446744073709551618", INT32_MAX},     // 20 digits
        {"-18446744073709551614", INT32_MIN},    // wrapped, +2
        {"99999999999999999999999999", INT32_MAX},
        {"00000000000000000042", 42},            // 20 digits, a small figure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The item under test is the second of "^7^...^".
        EXPECT_EQ(get_item_int(2, std::string("^7^") + c.item + "^"), c.value);
    }
}

TEST(DataFileDeath, MissingPiecesAreFatalAndNamed)
{
    ScratchDir dir;
    const std::string path = make_form(dir, Form::Plain);
    DataFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    std::string section;
    std::string record;
    std::string item;
    EXPECT_EXIT(find_section(file, "NOPE", section, 1), testing::ExitedWithCode(1), death_regex("SECTION", "NOPE"));
    ASSERT_EQ(find_section(file, "PRODUCTS", section, 1), 1);
    // Topic 1 of PRODUCTS has two records, so record 3 is fatal, as is any record of topic 3.
    EXPECT_EXIT(get_record(1, 3, section, record), testing::ExitedWithCode(1),
                death_regex("RECORD", "PRODUCTS", 1, 3));
    EXPECT_EXIT(get_record(3, 1, section, record), testing::ExitedWithCode(1),
                death_regex("RECORD", "PRODUCTS", 3, 1));
    ASSERT_EQ(get_record(1, 2, section, record), 3);
    // Record 2 has three items, so item 4 is fatal.
    EXPECT_EXIT(get_item(4, record, item), testing::ExitedWithCode(1), death_regex("ITEM", "PRODUCTS", 1, 2, 4));
    // A record whose last "^" is missing: its last item is not there.
    EXPECT_EXIT(get_item(3, "^a^b^c", item), testing::ExitedWithCode(1), death_regex("ITEM", "PRODUCTS", 1, 2, 3));
    // An item of 79 characters is read whole; one of 80 is refused, never
    // cut, however it is read: as a text, a number or a character.
    get_item(2, "^a^" + std::string(79, 'x') + "^", item);
    EXPECT_EQ(item, std::string(79, 'x'));
    const std::string long_item = "^" + std::string(80, '1') + "^";
    EXPECT_EXIT(get_item(1, long_item, item), testing::ExitedWithCode(1), death_regex("ITEM", "PRODUCTS", 1, 2, 1));
    EXPECT_EXIT(get_item_int(1, long_item), testing::ExitedWithCode(1), death_regex("ITEM", "PRODUCTS", 1, 2, 1));
    EXPECT_EXIT(get_item_float(1, long_item), testing::ExitedWithCode(1), death_regex("ITEM", "PRODUCTS", 1, 2, 1));
    EXPECT_EXIT(get_item_char(1, long_item), testing::ExitedWithCode(1), death_regex("ITEM", "PRODUCTS", 1, 2, 1));
    // A text field the file's reader allows longer (a learn level's comment).
    get_item(1, long_item, item, 300);
    // All 80 characters arrive, since the limit passed here is 300.
    EXPECT_EQ(item.size(), 80u);
}

// A section without any text (no "^" after its header) at the end of the
// file, just before "[END OF FILE]" or as the very last header: indexed,
// found empty, and the section before it keeps its text.
TEST(DataFile, ASectionWithoutTextHidesNoOther)
{
    ScratchDir dir;
    const char* const endings[] = {"[EMPTY]\n[END OF FILE]\n", "[EMPTY]\n$\n[END OF FILE]\n",
                                   "[EMPTY]\n[OTHER]\n[END OF FILE]\n"};
    // Each ending puts the empty section in a different place: right before the end marker, before
    // a lone "$", or before another empty section.
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        const std::string path = dir.file("empty.dat");
        write_file(path, std::string("[FIRST]\n^1^@\n$\n[LAST]\n^7^8^@\n$\n") + ending);
        DataFile file;
        ASSERT_TRUE(file.Open(path.c_str()));
        std::string section, record;
        ASSERT_EQ(find_section(file, "LAST", section, 0), 1) << "the section before the empty one";
        ASSERT_EQ(get_record(1, 1, section, record), 2);
        EXPECT_EQ(get_item_int(2, record), 8);
        ASSERT_EQ(find_section(file, "FIRST", section, 0), 1);
        ASSERT_EQ(find_section(file, "EMPTY", section, 0), 1);
        // The empty section's text holds no '^', and the earlier sections' texts stop before its
        // header.
        EXPECT_EQ(section.find('^'), std::string::npos);
        EXPECT_EQ(find_section(file, "END OF FILE", section, 0), 0);
    }
}

TEST(DataFileDeath, OversizedPiecesAreRefused)
{
    ScratchDir dir;
    // 32767 bytes of text are fine, 32768 are not. The text runs up to the
    // "]" of "[END OF FILE]", 12 bytes of it.
    for (size_t size : {32767u, 32768u}) {
        // The text is one '^', size - 16 ones and "^@\n", which makes size - 12 bytes. Adding the
        // 12 bytes of "[END OF FILE" before the ']' makes the section's text exactly size bytes: 1
        // + 32751 + 3 + 12 = 32767.
        std::string text = "^" + std::string(size - 4 - 12, '1') + "^@\n";
        const std::string path = dir.file("big" + std::to_string(size) + ".dat");
        write_file(path, "[BIG]\n" + text + "[END OF FILE]\n");
        DataFile file;
        ASSERT_TRUE(file.Open(path.c_str()));
        std::string section;
        if (size == 32767u) {
            EXPECT_EQ(find_section(file, "BIG", section, 1), 1);
            EXPECT_EQ(section.size(), 32767u);
        } else {
            EXPECT_EXIT(find_section(file, "BIG", section, 1), testing::ExitedWithCode(1),
                        death_regex("SECTION", "BIG"));
        }
    }
    // A header 50000 bytes before its first "^" cannot be indexed.
    write_file(dir.file("far.dat"), "[FAR]" + std::string(50000, ' ') + "^1^@\n[END OF FILE]\n");
    DataFile far;
    // The index is built when the file is opened, so Open itself ends the process here.
    EXPECT_EXIT(far.Open(dir.file("far.dat").c_str()), testing::ExitedWithCode(1), "unable to load SECTION");
    // A name of 80 characters.
    write_file(dir.file("name.dat"), "[" + std::string(80, 'N') + "]\n^1^@\n[END OF FILE]\n");
    DataFile named;
    // A section name of 80 characters is refused while indexing, again inside Open.
    EXPECT_EXIT(named.Open(dir.file("name.dat").c_str()), testing::ExitedWithCode(1), "unable to load SECTION");
}

// A data file holds up to 32767 sections, "[END OF FILE]" counted among them
// (16-bit counters): the file of 32767 gives its last section; one more is
// the SECTION error.
TEST(DataFileDeath, SectionCountBoundIs32767)
{
    ScratchDir dir;
    // Builds sections - 1 numbered sections plus the end marker, so the index holds exactly the
    // given number of entries.
    auto file_of = [&](int sections, const char* name) {
        std::string text;
        text.reserve(static_cast<size_t>(sections) * 16);
        for (int i = 1; i < sections; ++i)
            text += "[S" + std::to_string(i) + "]\n^" + std::to_string(i) + "^@\n";
        text += "[END OF FILE]\n";
        write_file(dir.file(name), text);
        return dir.file(name);
    };
    DataFile most;
    ASSERT_TRUE(most.Open(file_of(32767, "most.dat").c_str()));
    EXPECT_EQ(most.Index().Count(), 32767);
    std::string section, record;
    ASSERT_EQ(find_section(most, "S32766", section, 1), 1);
    get_record(1, 1, section, record);
    EXPECT_EQ(get_item_int(1, record), 32766);
    // The first section is found as well as the last.
    ASSERT_EQ(find_section(most, "S1", section, 1), 1);

    const std::string over = file_of(32768, "over.dat");
    DataFile more;
    // One entry more ends the process during Open.
    EXPECT_EXIT(more.Open(over.c_str()), testing::ExitedWithCode(1), "unable to load SECTION");
}

TEST(DataFile, HeaderAcrossTheChunkBoundaryIsFound)
{
    ScratchDir dir;
    // "[SPLIT]" starts at byte 49995, so its "]" lies in the second chunk.
    std::string head = "[PAD]\n^";
    // The 7 bytes of "[PAD]\n^", the x's and the 3 bytes of "^@\n" add up to 49995.
    head += std::string(49995 - head.size() - 3, 'x');
    head += "^@\n";
    ASSERT_EQ(head.size(), 49995u);
    write_file(dir.file("split.dat"), head + "[SPLIT]\n^42^@\n$\n[END OF FILE]\n");
    DataFile file;
    ASSERT_TRUE(file.Open(dir.file("split.dat").c_str()));
    std::string section;
    std::string record;
    ASSERT_EQ(find_section(file, "SPLIT", section, 1), 1);
    get_record(1, 1, section, record);
    EXPECT_EQ(get_item_int(1, record), 42);
}

TEST(DataFile, ErrorBoxTextIsExact)
{
    // Under the scripted host, an exit becomes a thrown ExitRequest that carries the code, caption
    // and text. The test can then inspect the exact message without the process ending.
    plat::ScriptedHost host;
    std::string record;
    // Sets the shared position's section name, which the message reports, in place of a
    // find_section call.
    std::snprintf(data_file_position().section, 80, "%s", "RMachines");
    try {
        // Topic 2 holds one record, so record 5 fails.
        get_record(2, 5, "^1^@\n$\n^2^@\n$\n", record);
        FAIL() << "no exit";
    } catch (const plat::ExitRequest& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.caption, "Data Loading Error");
        EXPECT_EQ(e.text, "\n Data loading error - unable to load RECORD\n\n Section name : RMachines"
                          "\n Topic num : 2\n Record num : 5");
    }
}

TEST(RecordBuilding, ReplaceRecordKeepsTheRest)
{
    std::string data = "[A]\n^1^@\n$\n[RMachines]\n^m1^@\n^m2^@\n$\n^t2^@\n$\n";
    // Each record is found by its header, topic and record number and swapped whole. Records of
    // other lengths and the other topics stay intact, and an absent header gives false.
    EXPECT_TRUE(replace_record(data, "[RMachines]", 1, 2, "^M2^x^@"));
    EXPECT_TRUE(replace_record(data, "[RMachines]", 1, 1, "^M1^@"));
    EXPECT_TRUE(replace_record(data, "[RMachines]", 2, 1, "^T2^@"));
    EXPECT_EQ(data, "[A]\n^1^@\n$\n[RMachines]\n^M1^@\n^M2^x^@\n$\n^T2^@\n$\n");
    EXPECT_FALSE(replace_record(data, "[Nope]", 1, 1, "^x^@"));
}

TEST(RecordBuilding, ItemsAndLines)
{
    const float floats[] = {1.25f, -2.0f};
    const int16_t shorts[] = {3, -40};
    std::string out;
    // Each format call replaces the contents of out. Floats get one decimal, so -2 prints as
    // "-2.0".
    format_float_items(floats, 2, out);
    EXPECT_EQ(out, "^1.2^-2.0");
    format_short_items(shorts, 2, out);
    // end_record appends "^@", and append_line adds a line break before the new text.
    end_record(out);
    append_line(out, "^x^@");
    EXPECT_EQ(out, "^3^-40^@\n^x^@");
    // Copies all but the first two characters; a shorter text gives an empty result.
    copy_after_two_chars("A-text", out);
    EXPECT_EQ(out, "text");
    copy_after_two_chars("A", out);
    EXPECT_EQ(out, "");
}

TEST(ReportNumbers, RoundingPaddingAndSeparators)
{
    struct R {
        float v;
        int32_t want;
    };
    // Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3, while 2.49 and -2.49 go
    // toward zero.
    for (R r : {R{2.5f, 3}, R{2.49f, 2}, R{-2.7f, -3}, R{-2.5f, -3}, R{-2.49f, -2}, R{0.0f, 0}}) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(round_half_up(r.v), r.want);
    }
    struct S {
        const char* in;
        const char* want;
    };
    for (S s : {S{"  1234", "1,234"}, S{"999", "999"}, S{"-1000.25", "-1,000.25"}, S{"-1234567.5", "-1,234,567.5"},
                S{"123456", "123,456"}}) {
        std::string t = s.in;
        // Leading blanks are dropped, only the integer digits are grouped, and the sign and
        // decimals stay: "-1234567.5" becomes "-1,234,567.5".
        insert_thousands_separators(t);
        EXPECT_EQ(t, s.want);
    }
    std::string p = "42";
    pad_left(p, 5, '*');
    EXPECT_EQ(p, "***42");
    // pad_left pads on the left up to the width, but a longer text is cut to its first width
    // characters, so "***42" becomes "***".
    pad_left(p, 3, ' ');
    EXPECT_EQ(p, "***");
    pad_right(p, 2, '-');
    EXPECT_EQ(p, "***--");
    std::string d = "  12";
    // The dollar sign goes before the first non-blank character.
    insert_dollar_sign(d);
    EXPECT_EQ(d, "  $12");
    const float values[] = {3.0f, -1.0f, 7.5f};
    EXPECT_EQ(min_float(values, 3), -1.0f);
    EXPECT_EQ(max_float(values, 3), 7.5f);
    // Only the first count values are looked at, so with a count of 1 the maximum is 3.
    EXPECT_EQ(max_float(values, 1), 3.0f);
}
