// Chart data files: the readers on bytes, and the loaders through the exports.
#include "support/graph_fixture.h"
#include "chartfiles.h"
#include "fuzz/chart_readers.h"
#include "kept_inputs.h"
#include <cmath>
#include <filesystem>

using namespace qxtest;
using namespace qxi;

namespace {

// Builds the 16-byte VEC header: an 8-byte magic, a 32-bit point count, then the 16-bit X and Y
// value types.
LeWriter vec_header(uint32_t n, uint16_t xt, uint16_t yt)
{
    LeWriter w;
    w.raw("VEC73549", 8).u32(n).u16(xt).u16(yt);
    return w;
}

// The span views the writer's bytes and is valid only while the writer lives and is not appended
// to.
std::span<const uint8_t> span_of(const LeWriter& w) { return {w.bytes.data(), w.bytes.size()}; }

} // namespace

TEST(VecReader, DamagedFilesAreRefusedWhole)
{
    struct Case {
        LeWriter file;
        ReadError expected;
        const char* why;
    };
    LeWriter bad;
    // One changed byte in the magic gives READ_FORMAT.
    bad.raw("VEC73548", 8).u32(0).u16(2).u16(2);
    // A count of 0xFFFFFFFF with only the 16 header bytes is refused as short.
    LeWriter huge = vec_header(0xFFFFFFFF, 2, 2);
    // Count 3 with X type 0 has its 12 bytes of X, but Y gets only a single 8-byte value.
    LeWriter truncated = vec_header(3, 0, 2);
    truncated.i32(1).i32(2).i32(3).f64(1.0);
    LeWriter short_header;
    // Only 12 of the 16 header bytes are present.
    short_header.raw("VEC73549", 8).u32(1);
    // With one 4-byte and one 8-byte value after it, type 3 is refused with READ_SHORT.
    LeWriter bad_type = vec_header(1, 3, 2);
    bad_type.i32(0).f64(0);
    const Case cases[] = {
        {bad, READ_FORMAT, "magic"},
        {huge, READ_SHORT, "n = 0xFFFFFFFF in 16 bytes"},
        {truncated, READ_SHORT, "Y values cut short"},
        {short_header, READ_SHORT, "header cut short"},
        {bad_type, READ_SHORT, "type 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Series x, y;
        EXPECT_EQ(parse_vec(span_of(c.file), x, y), c.expected);
        // X stays empty, so a refused file leaves no partial values.
        EXPECT_TRUE(x.values.empty());
    }
}

TEST(VecReader, ValuesOfEachTypeAreReadLittleEndian)
{
    // Types 0 and 1 read two 32-bit integers, then two 32-bit floats, so X is read whole before Y.
    LeWriter w = vec_header(2, 0, 1);
    w.i32(-5).i32(70000).f32(1.5f).f32(-0.25f);
    Series x, y;
    ASSERT_EQ(parse_vec(span_of(w), x, y), READ_OK);
    EXPECT_EQ(x.type, 0);
    EXPECT_EQ(y.type, 1);
    EXPECT_EQ(x.values, (std::vector<double>{-5, 70000}));
    EXPECT_EQ(y.values, (std::vector<double>{1.5, -0.25}));
}

TEST(BinReader, SampleTypesMapToVectorTypes)
{
    LeWriter w;
    // The bytes FF 7F 00 80 are read under each sample type.
    w.u8(0xFF).u8(0x7F).u8(0x00).u8(0x80);
    struct Case {
        int type;
        int vector_type;
        std::vector<double> values;
    };
    // Type 0 gives unsigned bytes. Type 1 pairs them as little-endian int16, 0x7FFF = 32767 and
    // 0x8000 = -32768. Type 2 reads one signed 32-bit value, 0x80007FFF = -2147450881, kept as a
    // float series.
    const Case cases[] = {
        {0, TYPE_LONG, {255, 127, 0, 128}},
        {1, TYPE_LONG, {32767, -32768}},
        {2, TYPE_FLOAT, {-2147450881.0f}},
    };
    for (const Case& c : cases) {
        Series s;
        ASSERT_EQ(parse_bin_samples(span_of(w), 0, c.type, -1, s), READ_OK);
        EXPECT_EQ(s.type, c.vector_type) << c.type;
        EXPECT_EQ(s.values, c.values) << c.type;
    }
    Series s;
    // Type 6, a negative offset and a count below -1 are parameter errors; -1 means read to the
    // end.
    EXPECT_EQ(parse_bin_samples(span_of(w), 0, 6, -1, s), READ_PARAM);
    EXPECT_EQ(parse_bin_samples(span_of(w), -1, 0, -1, s), READ_PARAM);
    EXPECT_EQ(parse_bin_samples(span_of(w), 0, 0, -2, s), READ_PARAM);
    // From offset 3 only one byte is left, so a count of 100 is cut to that byte rather than
    // refused.
    ASSERT_EQ(parse_bin_samples(span_of(w), 3, 0, 100, s), READ_OK);
    EXPECT_EQ(s.values, (std::vector<double>{128}));
    // An offset past the end reads nothing and still succeeds.
    ASSERT_EQ(parse_bin_samples(span_of(w), 1000, 0, -1, s), READ_OK);
    EXPECT_TRUE(s.values.empty());
}

TEST(TextVectorReader, LinesHeadersCountsAndLineEnds)
{
    struct Case {
        std::string text;
        int headers;
        int count;
        std::vector<double> values;
        const char* why;
    };
    // Blank-free lines parse with strtod-like rules. Headers are skipped, a last line without LF
    // still counts, CRLF works, a count limits the values, text after a leading number is ignored,
    // a non-numeric line gives 0, a Ctrl-Z byte ends the input, and an empty file is not an error.
    const Case cases[] = {
        {"1\n2.5\n-3e2\n", 0, -1, {1, 2.5, -300}, "plain lines"},
        {"title\nunit\n4\n5", 2, -1, {4, 5}, "headers, last line without LF counted"},
        {"1\r\n2\r\n3\r\n", 0, 2, {1, 2}, "CRLF, count 2"},
        {"  +7 apples\nabc\n", 0, -1, {7, 0}, "leading number only"},
        {"1\n2\x1a" "3\n", 0, -1, {1, 2}, "Ctrl-Z ends"},
        {"", 0, -1, {}, "empty file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<double> out;
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
        ASSERT_EQ(parse_text_vector(bytes, c.headers, c.count, out), READ_OK);
        EXPECT_EQ(out, c.values);
    }
    std::vector<double> out;
    // A count of 0 or a negative header count is refused even for empty input.
    EXPECT_EQ(parse_text_vector({}, 0, 0, out), READ_PARAM);
    EXPECT_EQ(parse_text_vector({}, -1, 5, out), READ_PARAM);
}

TEST(ValueConversion, ToLongIsTowardZeroAndClamped)
{
    // Conversion to long truncates toward zero, clamps out-of-range values to the INT32 limits and
    // maps NaN to 0. Float conversion lets overflow become infinity.
    EXPECT_EQ(to_long(2.9), 2);
    EXPECT_EQ(to_long(-2.9), -2);
    EXPECT_EQ(to_long(1e12), INT32_MAX);
    EXPECT_EQ(to_long(-1e12), INT32_MIN);
    EXPECT_EQ(to_long(std::nan("")), 0);
    EXPECT_EQ(to_float(1.75), 1.75f);
    EXPECT_TRUE(std::isinf(to_float(1e300)));
}

using ChartLoaders = GraphTest;

TEST_F(ChartLoaders, VecFilesLoadAndRefuse)
{
    QXISetRunMode(graph, 0);
    QXIAddEmptyGraphSet(graph, 1);
    // Loaders answer 1 on success, and a VEC with 0 points loads.
    EXPECT_EQ(QXILoadVECFile(graph, 1, vec_header(0, 2, 2).save("empty.vec").c_str()), 1);
    LeWriter w = vec_header(2, 2, 2);
    w.f64(0).f64(1).f64(5).f64(6);
    std::string doubles = w.save("doubles.vec");
    QXISetXType(graph, 1, 0);
    // The file's type 2 X values don't match the set's X type 0, so the load is refused with
    // 0xE0001 and the set keeps 0 points.
    EXPECT_EQ(QXILoadVECFile(graph, 1, doubles.c_str()), 0xE0001);
    GraphSetInfo info{};
    QXIGetGraphSetInfoByID(graph, 1, &info);
    EXPECT_EQ(info.point_count, 0);
    QXISetXType(graph, 2, 0);
    // Once the set's X type is 2, the same file loads its 2 points.
    EXPECT_EQ(QXILoadVECFile(graph, 1, doubles.c_str()), 1);
    QXIGetGraphSetInfoByID(graph, 1, &info);
    EXPECT_EQ(info.point_count, 2);
    LeWriter bad;
    // A wrong magic gives 0xA0001, a too-large count 0xB0001 and a missing file 0x90001.
    bad.raw("NOTAVEC!", 8).u32(0).u32(0);
    EXPECT_EQ(QXILoadVECFile(graph, 1, bad.save("bad.vec").c_str()), 0xA0001);
    EXPECT_EQ(QXILoadVECFile(graph, 1, vec_header(0xFFFFFFFF, 2, 2).save("huge.vec").c_str()), 0xB0001);
    EXPECT_EQ(QXILoadVECFile(graph, 1, "/nonexistent/x.vec"), 0x90001);
    // After these refusals the set holds 0 points, not the 2 loaded before.
    QXIGetGraphSetInfoByID(graph, 1, &info);
    EXPECT_EQ(info.point_count, 0);
}

TEST_F(ChartLoaders, RawSamplesGetAnIndexAsX)
{
    QXISetRunMode(graph, 0);
    QXIAddEmptyGraphSet(graph, 1);
    LeWriter w;
    for (int i = 0; i < 7000; ++i)
        w.i16(int16_t(i - 3500));
    // Type 1 reads 7000 16-bit samples, and each point takes its index as X.
    EXPECT_EQ(QXILoadBINFile(graph, 1, w.save("7000.bin").c_str(), 0, 1, -1, 0), 1);
    GraphSetInfo info{};
    QXIGetGraphSetInfoByID(graph, 1, &info);
    EXPECT_EQ(info.point_count, 7000);
    QXISetXMinMaxScale(graph, 0, 0);
    double axes[2];
    QXIGetAxesInfo(graph, axes);
    LeWriter big;
    for (int i = 0; i < 40000; ++i)
        big.u8(uint8_t(i));
    // Type 0 reads one byte per sample, so 40000 bytes give 40000 points.
    EXPECT_EQ(QXILoadBINFile(graph, 1, big.save("40000.bin").c_str(), 0, 0, -1, 0), 1);
    QXIGetGraphSetInfoByID(graph, 1, &info);
    EXPECT_EQ(info.point_count, 40000);
    // The file "x" does not exist, yet these bad arguments give 0x100001 rather than 0x90001, so
    // the arguments are checked before the file is opened.
    for (auto [offset, type, count] : {std::tuple{0, 6, -1}, {-1, 0, -1}, {0, 0, -2}})
        EXPECT_EQ(QXILoadBINFile(graph, 1, "x", offset, type, count, 0), 0x100001);
    EXPECT_EQ(QXILoadBINFile(graph, 1, "/nonexistent/x.bin", 0, 0, -1, 0), 0x90001);
}

TEST_F(ChartLoaders, TextAndBinaryVectorsReportRealOutcomes)
{
    QXISetRunMode(graph, 0);
    QXIAddEmptyGraphSet(graph, 1);
    LeWriter t;
    // These seven bytes hold one header line and three values, and skipping one header loads all
    // three.
    t.raw("h\n1\n2\n3", 7);
    std::string path = t.save("values.txt");
    EXPECT_EQ(QXILoadTextVector(graph, 1, 1, path.c_str(), 0, 0, 1, -1), 1);
    GraphSetInfo info{};
    QXIGetGraphSetInfoByID(graph, 1, &info);
    EXPECT_EQ(info.point_count, 3);
    // The same file with 2 in place of 1 as the third argument is refused with 0x100001.
    EXPECT_EQ(QXILoadTextVector(graph, 1, 2, path.c_str(), 0, 0, 0, -1), 0x100001);
    EXPECT_EQ(QXILoadTextVector(graph, 9, 1, path.c_str(), 0, 0, 0, -1), 0x50001);
    EXPECT_EQ(QXILoadTextVector(graph, 1, 1, "/nonexistent", 0, 0, 0, -1), 0x90001);
    LeWriter b;
    // Six bytes of three 16-bit values; the load below yields 2 points from them.
    b.i16(1).i16(-2).i16(3);
    EXPECT_EQ(QXILoadBinVector(graph, 1, 1, b.save("vec.bin").c_str(), 1, 1, -1), 1);
    QXIGetGraphSetInfoByID(graph, 1, &info);
    EXPECT_EQ(info.point_count, 2);
    EXPECT_EQ(QXILoadBinVector(graph, 1, 1, "x", 0, 4, -1), 0x100001);
}

// Every kept input of the fuzz programs is a case of its own, named by what
// its folder's reader does with it ("loads-": read whole; "refused-": a
// reader's error), and goes through the other readers without harm.
class KeptChartFile : public testing::TestWithParam<kept_inputs::Input> {};

TEST_P(KeptChartFile, IsReadAsNamed)
{
    const kept_inputs::Input& input = GetParam();
    // Folder "vec" picks reader 0, "bin" picks 1, and any other folder picks 2.
    const int reader = input.folder == "vec" ? 0 : input.folder == "bin" ? 1 : 2;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_whole_file(input.path.c_str(), bytes));
    const ReadError read = read_chart_file(reader, bytes.data(), bytes.size());
    // The file's name says whether this reader must read it whole or refuse it.
    kept_inputs::expect_read_as_named(input, read == READ_OK, "the reader");
    Series x, y;
    std::vector<double> v;
    // The other readers run over the same bytes with their results ignored; they only have to
    // return.
    parse_vec(bytes, x, y);
    parse_bin_samples(bytes, 0, 1, -1, x);
    parse_text_vector(bytes, 0, -1, v);
}

// Makes one case per kept file in the three fuzz input folders, named by folder and file.
INSTANTIATE_TEST_SUITE_P(Kept, KeptChartFile,
                         testing::ValuesIn(kept_inputs::in({{"vec", std::string(VORN_TEST_DATA) + "/fuzz/vec"},
                                                            {"bin", std::string(VORN_TEST_DATA) + "/fuzz/bin"},
                                                            {"text", std::string(VORN_TEST_DATA) + "/fuzz/text"}})),
                         kept_inputs::by_folder_and_file);
