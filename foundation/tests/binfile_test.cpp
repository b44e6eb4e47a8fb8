/*
 * Tests the binary record file and its in-memory record writer and reader. A list is stored as a
 * 16-bit count followed by fixed-size records, each encoded field by field in little-endian order
 * by a caller's function and decoded the same way into a typed list. Order, with put_order and
 * get_order, defines the 20-byte record used throughout, and hex renders written bytes for exact
 * comparison. The cases pin the byte layout, the sticky failure state of readers and files,
 * seeking, date checks, and that a failed write leaves the old file and no temporary behind. An
 * open BinFile keeps other openers out until Close or destruction, and Close returns -1 once a
 * read or write has failed.
 */
#include "foundation/binfile.h"
#include "support/support.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <fstream>
#include <string>

namespace {

// In memory the struct may carry padding, but on file its fields take exactly 2, 4, 8 and 6 bytes
// in this order. "AB" in the six-byte tag leaves four zero bytes, which end the string.
struct Order {
    int16_t product;
    int32_t quantity;
    double due;
    char tag[6];
};

// This is the encoded width, 20, not sizeof(Order). WriteList holds each record to this many
// bytes, which FailedWriteKeepsTheOldFile shows by refusing a 3-byte encoding of a 4-byte element.
constexpr int16_t kOrderSize = 2 + 4 + 8 + 6;

// The order of calls here is the byte order on file, so get_order must read the same fields in the
// same order.
void put_order(RecordWriter& w, const Order& o)
{
    w.i16(o.product);
    w.i32(o.quantity);
    w.f64(o.due);
    w.chars(o.tag, 6);
}

void get_order(RecordReader& r, Order& o)
{
    o.product = r.i16();
    o.quantity = r.i32();
    o.due = r.f64();
    r.chars(o.tag, 6);
}

// Writes two lowercase hex digits per byte, high half first, so byte 0x3f shows as "3f".
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

// A list with no records is written as its count alone, a 16-bit zero.
TEST(BinFile, EmptyListIsTwoZeroBytes)
{
    ScratchDir dir;
    RTypedList<Order> list(2, 2, 1);
    BinFile f;
    ASSERT_TRUE(f.Create(dir.file("e.bin").c_str()));
    EXPECT_TRUE(f.WriteList(list, kOrderSize, put_order));
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(hex(read_file(dir.file("e.bin"))), "0000");
}

TEST(BinFile, RecordsAreLittleEndianFieldByField)
{
    ScratchDir dir;
    RTypedList<Order> list(2, 2, 1);
    list.Add(new Order{0x0102, -2, 1.5, "AB"});
    BinFile f;
    ASSERT_TRUE(f.Create(dir.file("o.bin").c_str()));
    f.WriteI32(0x3F000000);   // 0.5f's bits
    // The list follows at offset 4: its 16-bit count of 1, then one 20-byte record.
    EXPECT_TRUE(f.WriteList(list, kOrderSize, put_order));
    ASSERT_EQ(f.Close(), 0);
    // 0.5f, count 1, product 0x0102, -2, 1.5, "AB" and four NULs
    EXPECT_EQ(hex(read_file(dir.file("o.bin"))),
              "0000003f" "0100" "0201" "feffffff" "000000000000f83f" "414200000000");

    RTypedList<Order> back(1, 1, 1);
    back.Add(new Order{});  // replaced by the read
    BinFile g;
    ASSERT_TRUE(g.Open(dir.file("o.bin").c_str()));
    EXPECT_EQ(g.ReadI32(), 0x3F000000);
    // The read starts after the 4-byte value, where the list was written. It brings back the
    // written record in place of the placeholder.
    EXPECT_TRUE(g.ReadList(back, kOrderSize, get_order));
    EXPECT_EQ(g.Close(), 0);
    // There is one record: the placeholder was dropped, not kept beside the one read.
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Item(0)->product, 0x0102);
    EXPECT_EQ(back.Item(0)->quantity, -2);
    EXPECT_EQ(back.Item(0)->due, 1.5);
    // The tag is compared as a C string, which the zero bytes after "AB" end.
    EXPECT_STREQ(back.Item(0)->tag, "AB");
}

// Byte runs go through unchanged; a run past the end gives zeros and fails
// the reader, as does a decoder's refusal; what is left counts down.
TEST(RecordReader, RawRunsRemainingAndRefusal)
{
    RecordWriter w;
    const uint8_t run[] = {0, 7, 0, 255};
    w.u8(9);
    w.raw(run, sizeof run);
    const std::vector<uint8_t>& bytes = w.bytes();
    // The byte run is copied exactly as given, zeros and 255 included, right after the single byte
    // 9.
    EXPECT_EQ(hex(std::string(bytes.begin(), bytes.end())), "09000700ff");

    RecordReader r(bytes.data(), bytes.size());
    // remaining counts the bytes not yet read: 5 here, 4 after the u8 and 0 after the run.
    EXPECT_EQ(r.remaining(), 5u);
    EXPECT_EQ(r.u8(), 9);
    uint8_t back[4] = {};
    r.raw(back, sizeof back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(run, run + 4));
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_FALSE(r.failed());
    // Filled with ones beforehand, so the check below proves that a read past the end writes
    // zeros.
    uint8_t past[2] = {1, 1};
    r.raw(past, sizeof past);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(past[0] + past[1], 0);

    RecordReader refused(bytes.data(), bytes.size());
    // refuse marks the reader failed without consuming anything, and every later read then gives
    // 0.
    refused.refuse();
    EXPECT_TRUE(refused.failed());
    EXPECT_EQ(refused.u8(), 0) << "nothing more is read once refused";
}

// A date is ten bytes, year first; the check refuses any field the calendar
// cannot hold, and a year whose minutes since 1990 would overflow a count.
TEST(RecordReader, DatesRoundTripAndOnlyRealOnesPass)
{
    // Year 96 with February 29 is a leap-year date, so it is real.
    const SimDateTime d{96, 2, 29, 23, 59};
    RecordWriter w;
    put_date(w, d);
    const std::vector<uint8_t>& bytes = w.bytes();
    // Five 16-bit little-endian fields: year, month, day, hour and minute. 0x60 is 96, 0x1d is 29,
    // 0x17 is 23 and 0x3b is 59.
    EXPECT_EQ(hex(std::string(bytes.begin(), bytes.end())), "600002001d0017003b00");
    RecordReader r(bytes.data(), bytes.size());
    const SimDateTime back = get_date(r);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(compare_dates(back, d), DateOrder::Same);
    EXPECT_TRUE(real_date(back));

    struct Case {
        SimDateTime date;
        bool real;
    };
    // Besides the year bounds, these cases refuse February 29 in year 97, April 31, months 0 and
    // 13, day 0, hours 24 and -1, and minutes 60 and -1.
    const Case cases[] = {
        // The calendar's years: from 1990, where its minutes count from, to 2230.
        {{90, 1, 1, 0, 0}, true},     {{330, 12, 31, 23, 59}, true}, {{89, 12, 31, 23, 59}, false},
        {{0, 1, 1, 0, 0}, false},     {{-1, 1, 1, 0, 0}, false},     {{331, 1, 1, 0, 0}, false},   {{97, 2, 29, 8, 0}, false},    {{96, 4, 31, 8, 0}, false},
        {{96, 0, 1, 8, 0}, false},    {{96, 13, 1, 8, 0}, false},    {{96, 1, 0, 8, 0}, false},
        {{96, 1, 1, 24, 0}, false},   {{96, 1, 1, -1, 0}, false},    {{96, 1, 1, 8, 60}, false},
        {{96, 1, 1, 8, -1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(real_date(c.date), c.real) << c.date.year << "-" << c.date.month << "-" << c.date.day << " "
                                             << c.date.hour << ":" << c.date.minute;
}

TEST(BinFile, DamagedCountsLeaveAnEmptyListAndAnError)
{
    struct Case {
        std::string bytes;
        const char* why;
    };
    // Twenty 0x01 bytes, one record's worth.
    const std::string record(kOrderSize, '\x01');
    const Case cases[] = {
        {std::string("\x05\x00", 2) + record + record, "count 5, two records"},
        {std::string("\xff\xff", 2) + record, "negative count"},
        {std::string("\x01", 1), "count cut short"},
        {"", "nothing at all"},
    };
    // In every case ReadList returns false, drops the element the list already held and marks the
    // file failed, so Close returns -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScratchDir dir;
        write_file(dir.file("d.bin"), c.bytes);
        RTypedList<Order> list(2, 2, 1);
        list.Add(new Order{});
        BinFile f;
        ASSERT_TRUE(f.Open(dir.file("d.bin").c_str()));
        EXPECT_FALSE(f.ReadList(list, kOrderSize, get_order));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_TRUE(f.Failed());
        EXPECT_EQ(f.Close(), -1);
    }
}

TEST(BinFile, ShortReadIsStickyAndReported)
{
    ScratchDir dir;
    // 7 as 16 bits, followed by a single byte.
    write_file(dir.file("s.bin"), std::string("\x07\x00\x01", 3));
    BinFile f;
    ASSERT_TRUE(f.Open(dir.file("s.bin").c_str()));
    EXPECT_EQ(f.Length(), 3);
    EXPECT_EQ(f.ReadI16(), 7);
    EXPECT_FALSE(f.Failed());
    // A 4-byte read with only one byte left gives 0 and sets the failure. The failure stays set,
    // so Close reports -1.
    EXPECT_EQ(f.ReadI32(), 0);
    EXPECT_TRUE(f.Failed());
    EXPECT_EQ(f.Close(), -1);
}

TEST(BinFile, AReaderThatTookTooMuchMovesBack)
{
    ScratchDir dir;
    write_file(dir.file("t.bin"), std::string("\x01\x02\x03\x04\x05", 5));
    BinFile f;
    ASSERT_TRUE(f.Open(dir.file("t.bin").c_str()));
    EXPECT_EQ(f.Tell(), 0);
    char all[5];
    // Read returns the number of bytes it delivered, and Tell follows it to 5.
    ASSERT_EQ(f.Read(all, 5), 5);
    EXPECT_EQ(f.Tell(), 5);
    ASSERT_TRUE(f.SeekTo(3));
    // SeekTo moves back within what was read. Bytes 04 and 05 at offsets 3 and 4 read as the
    // little-endian 0x0504.
    EXPECT_EQ(f.ReadI16(), 0x0504);
    EXPECT_TRUE(f.SeekTo(5)) << "the end itself is a place";
    EXPECT_FALSE(f.Failed());
    EXPECT_EQ(f.Close(), 0);

    BinFile g;
    ASSERT_TRUE(g.Open(dir.file("t.bin").c_str()));
    // Offsets from 0 to Length are accepted; 6 fails and marks the file failed, and -1 fails
    // below.
    EXPECT_FALSE(g.SeekTo(6));
    EXPECT_TRUE(g.Failed()) << "past the end is an error";
    g.Close();
    BinFile h;
    ASSERT_TRUE(h.Open(dir.file("t.bin").c_str()));
    EXPECT_FALSE(h.SeekTo(-1));
    h.Close();
    BinFile w;
    ASSERT_TRUE(w.Create(dir.file("w.bin").c_str()));
    // A file made by Create neither tells a position nor seeks.
    EXPECT_EQ(w.Tell(), -1) << "only a reader moves";
    EXPECT_FALSE(w.SeekTo(0));
    w.Close();
}

TEST(BinFile, WriteToAFullDeviceFailsAtClose)
{
    BinFile f;
    // Opening /dev/full succeeds, but writes to it fail for lack of space, and the failure is
    // reported by Close.
    ASSERT_TRUE(f.Create("/dev/full"));
    f.WriteI32(42);
    EXPECT_EQ(f.Close(), -1);
}

TEST(BinFile, FailedWriteKeepsTheOldFile)
{
    ScratchDir dir;
    write_file(dir.file("state.MGR"), "old");
    RList list(1, 1, 1);
    list.Add(std::malloc(4));
    BinFile f;
    ASSERT_TRUE(f.Create(dir.file("state.MGR").c_str()));
    f.WriteI16(1);
    // A 4-byte element encoded as 3: refused, the file is not replaced.
    EXPECT_FALSE(f.WriteList(list, 4, [](RecordWriter& w, const void*) { w.zeros(3); }));
    EXPECT_EQ(f.Close(), -1);
    // The failed session leaves the earlier content in place, and no temporary file remains beside
    // it.
    EXPECT_EQ(read_file(dir.file("state.MGR")), "old");
    EXPECT_FALSE(std::ifstream(dir.file("state.MGR.tmp")).good());
}

TEST(BinFile, OpenFileDeniesOtherOpenersUntilClosedOrDestroyed)
{
    ScratchDir dir;
    const std::string path = dir.file("x.PRD");
    {
        BinFile a;
        ASSERT_TRUE(a.Create(path.c_str()));
        BinFile b;
        // While a holds the path open, neither opening nor creating it through another BinFile
        // succeeds.
        EXPECT_FALSE(b.Open(path.c_str()));
        EXPECT_FALSE(b.Create(path.c_str()));
        EXPECT_FALSE(a.Create(path.c_str()));  // already open
        a.WriteI16(5);
    }  // destroyed open: closed and written
    BinFile c;
    ASSERT_TRUE(c.Open(path.c_str()));
    EXPECT_EQ(c.ReadI16(), 5);
    BinFile d;
    // A reader holds the file as well: d is refused while c is open and admitted once c closes.
    EXPECT_FALSE(d.Open(path.c_str()));
    EXPECT_EQ(c.Close(), 0);
    EXPECT_TRUE(d.Open(path.c_str()));
}
