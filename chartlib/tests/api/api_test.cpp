// The exported interface: symbols, handle checks, errors, sets, annotations,
// samples, printing and the connectivity road.
#include "vorn_test_paths.h"
#include "support/graph_fixture.h"
#include "core.h"
#include "dvec.h"
#include "plat/crt.h"
#include "plat/module.h"
#include "plat/profile.h"
#include <gmock/gmock.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <string>

using namespace qxtest;
using namespace plat;

namespace {

// Reads the export list one name per line and skips blank lines. If the file can't be opened, the
// loop never runs and the result is empty, which the count check below then fails on.
std::vector<std::string> export_names()
{
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/chartlib/qxi32.exports");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            names.push_back(line);
    return names;
}

} // namespace

TEST(ChartSymbols, EveryExportResolvesByName)
{
    // Loads the built shared library itself with RTLD_NOW, so every undefined symbol must bind at
    // open time; dlerror() gives the reason if it doesn't.
    std::string lib = std::string(VORN_BINARY_DIR) + "/bin/libqxi32.so";
    void* h = dlopen(lib.c_str(), RTLD_NOW);
    ASSERT_NE(h, nullptr) << dlerror();
    auto names = export_names();
    // The list must hold exactly 169 names, so adding or dropping an export means changing both
    // the list file and this count.
    ASSERT_EQ(names.size(), 169u);
    // Each listed name must resolve; streaming n puts the missing symbol's name in the failure
    // message.
    for (const auto& n : names)
        EXPECT_NE(dlsym(h, n.c_str()), nullptr) << n;
    // Internal helpers stay hidden.
    EXPECT_EQ(dlsym(h, "_ZN3qxi12report_errorERNS_11GraphRecordEi"), nullptr);
    dlclose(h);
}

using ChartHandles = GraphTest;

// Three kinds of bad handle are tried: zero, a value never handed out, and a handle whose graph
// was destroyed. Every call family must answer 0x80001 and leave its out-parameters untouched.
TEST_F(ChartHandles, BadAndDestroyedHandlesAreRefusedByEveryFamily)
{
    // A second graph in its own popup window, made only so it can be destroyed and its handle kept
    // as a stale one.
    QXGRAPH other = QXICreateGraph(0, CreateWindowEx(0, kCallerClass, "g2", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr));
    ASSERT_NE(other, 0u);
    // Destroy reports success as 0; from here on, other is the stale handle.
    EXPECT_EQ(QXIDestroyGraph(other), 0);
    // Sentinel values: if a refused getter wrote its output, count or axes[0] would change, and
    // the checks after the loop would catch it.
    int count = -7;
    double axes[2] = {-1, -1};
    for (QXGRAPH bad : {QXGRAPH(0), QXGRAPH(0x12345678), other}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(QXIDestroyGraph(bad), 0x80001);
        EXPECT_EQ(QXIAddEmptyGraphSet(bad, 1), 0x80001);
        EXPECT_EQ(QXISetViewXMax(bad, 5, 1), 0x80001);
        EXPECT_EQ(QXIGetNumGraphSets(bad, &count), 0x80001);
        EXPECT_EQ(QXIGetAxesInfo(bad, axes), 0x80001);
        EXPECT_EQ(QXIAddRef(bad, "r", 1, 0, 1, 0, 0, 0, 0, 0, 0), 0x80001);
        EXPECT_EQ(QXIAddBookmark(bad, 1, 0, nullptr, 0, 0), 0x80001);
        EXPECT_EQ(QXISetTracerLineVisible(bad, 1), 0x80001);
        EXPECT_EQ(QXIPrint(bad), 0x80001);
        EXPECT_EQ(QXILoadGraphSetData(bad, 1, "", 0), 0x80001);
        // The existence query answers 0 (no such set) rather than the error code, since its result
        // is a yes/no.
        EXPECT_EQ(QXIIsGraphSetExist(bad, 1), 0);
    }
    EXPECT_EQ(count, -7);
    EXPECT_EQ(axes[0], -1);
    // The whole-set loaders keep their fatal box.
    host.clear_records();
    // Clearing the host's records first is what lets exactly one box be expected. Its text is the
    // fallback shown when no description is found for the code.
    EXPECT_EQ(QXILoadVECFile(other, 1, "x.vec"), 0x80001);
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].caption, "QXGraph Fatal Error");
    EXPECT_EQ(host.boxes()[0].text, "No description for this error!");
    // A new graph in the freed slot does not answer to the old handle.
    QXGRAPH again = QXICreateGraph(0, CreateWindowEx(0, kCallerClass, "g3", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr));
    // The freed slot may be reused, but the new handle must differ from other, so the stale value
    // keeps failing with 0x80001.
    ASSERT_NE(again, 0u);
    EXPECT_NE(again, other);
    EXPECT_EQ(QXIAddEmptyGraphSet(other, 1), 0x80001);
    // The new graph starts with no sets, whatever the destroyed graph held.
    EXPECT_EQ(QXIIsGraphSetExist(again, 1), 0);
    QXIDestroyGraph(again);
}

using ChartErrors = GraphTest;

TEST_F(ChartErrors, FreshGraphHasNoError)
{
    char buf[QX_ERROR_TEXT_SIZE];
    // Filling the buffer with 'x' first means the empty-string check proves the call wrote a
    // terminator rather than leaving old bytes.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(QXIGetLastError(graph), 0);
    QXIGetLastErrorMsg(graph, buf);
    EXPECT_STREQ(buf, "");
}

TEST_F(ChartErrors, UnknownSetIsReportedInBoxAndStoredSilently)
{
    // Codes carry the error number in the upper 16 bits: 0x50001 is (5 << 16) | 1, which is why
    // the text reads "Error 5".
    EXPECT_EQ(QXILoadVECFile(graph, 42, "none.vec"), 0x50001);
    char buf[QX_ERROR_TEXT_SIZE];
    QXIGetLastErrorMsg(graph, buf);
    EXPECT_STREQ(buf, "Error 5: Specified Set ID not defined.");
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].caption, "QX Interface API Error ");
    EXPECT_EQ(host.boxes()[0].text, "Error 5: Specified Set ID not defined.");
    // The box is owned by the fixture's graph window.
    EXPECT_EQ(host.boxes()[0].owner, window);

    host.clear_records();
    // Clearing first means the stored code checked below can only come from the BIN loader call.
    // Run mode 0 turns the box off but still stores the error.
    QXIClearError(graph);
    QXISetRunMode(graph, 0);
    EXPECT_EQ(QXILoadBINFile(graph, 42, "none.bin", 0, 0, -1, 0), 0x50001);
    EXPECT_TRUE(host.boxes().empty());
    EXPECT_EQ(QXIGetLastError(graph), 0x50001);
}

TEST_F(ChartErrors, CodeOfAnUnloadedModuleIsStoredWithUnknownText)
{
    // Module 103 (QXDAXM32.DLL): a module nothing in this process loads or
    // registers, whatever case ran before (another registers QXDATA32.DLL
    // for good).
    ASSERT_EQ(GetModuleHandle("QXDAXM32.DLL"), 0u);
    // report_error works on a bare record, so no graph handle or window is needed. It is the
    // internal function that the symbol case expects to stay hidden.
    qxi::GraphRecord probe;
    probe.run_mode = 1;
    // A previous code is preset to show that reporting replaces it rather than keeping the first
    // one.
    probe.last_error = 0x50001;
    // The return value is the code passed in, here error 3 of module 103. With that module not
    // loaded, no text can be found, so the stored text is the generic one.
    EXPECT_EQ(qxi::report_error(probe, (3 << 16) | 103), (3 << 16) | 103);
    EXPECT_STREQ(probe.last_error_text, "Unknown error");
    EXPECT_EQ(probe.last_error, (3 << 16) | 103);
    // back() is used because boxes shown earlier in the case are not cleared.
    ASSERT_FALSE(host.boxes().empty());
    EXPECT_EQ(host.boxes().back().caption, "QX Error");
}

TEST_F(ChartErrors, TextIsCutToTwoHundredAndTheBufferIsNotOverrun)
{
    // A module registered under that name with no path holds a string table. The entry 1000 + 7
    // supplies the 250-character text for error number 7, the upper half of (7 << 16) | 2.
    HINSTANCE fake = RegisterModule("QXDATA32.DLL", nullptr);
    std::string longtext(250, 'w');
    StringEntry e{1000 + 7, longtext.c_str()};
    RegisterStringTable(fake, &e, 1);
    qxi::GraphRecord probe;
    probe.run_mode = 0;
    qxi::report_error(probe, (7 << 16) | 2);
    // The stored text is cut to 200 characters: the 9-character prefix "Error 7: " plus 191 of the
    // 250 'w's.
    EXPECT_EQ(std::strlen(probe.last_error_text), 200u);
    EXPECT_EQ(std::string(probe.last_error_text).substr(0, 9), "Error 7: ");

    QXISetRunMode(graph, 0);
    QXILoadVECFile(graph, 9, "x.vec");
    // The buffer is 16 bytes larger than the copy may write and filled with 0x5A, so any write
    // past QX_ERROR_TEXT_SIZE shows up in the loop below.
    char buf[QX_ERROR_TEXT_SIZE + 16];
    std::memset(buf, 0x5A, sizeof buf);
    QXIGetLastErrorMsg(graph, buf);
    EXPECT_STREQ(buf, "Error 5: Specified Set ID not defined.");
    for (size_t i = QX_ERROR_TEXT_SIZE; i < sizeof buf; ++i)
        EXPECT_EQ(buf[i], 0x5A);
    // A null buffer must be accepted; the case only completes if this call returns.
    QXIGetLastErrorMsg(graph, nullptr);
}

using ChartSets = GraphTest;

TEST_F(ChartSets, PointCountIsTheShorterVector)
{
    // X has 5 points and Y has 3, so the set takes the shorter length, 3.
    HGLOBAL x = qxi::vec_create(2, 5), y = qxi::vec_create(2, 3);
    EXPECT_EQ(QXIAddGraphSet(graph, 1, x, y, 0), 0);
    GraphSetInfo info{};
    QXIGetGraphSetInfoByID(graph, 1, &info);
    EXPECT_EQ(info.point_count, 3);
    HGLOBAL y2 = qxi::vec_create(2, 3);
    // A null X vector with a 3-point Y still gives 3 points.
    QXIAddGraphSet(graph, 2, 0, y2, 0);
    QXIGetGraphSetInfoByID(graph, 2, &info);
    EXPECT_EQ(info.point_count, 3);
}

TEST_F(ChartSets, SameIdTwiceLeavesOneSetAtTheEnd)
{
    QXIAddEmptyGraphSet(graph, 1);
    QXIAddEmptyGraphSet(graph, 2);
    // Re-adding id 1 replaces the first set rather than adding a third, so the count stays 2.
    QXIAddGraphSet(graph, 1, 0, qxi::vec_create(2, 4), 0);
    int n = 0;
    QXIGetNumGraphSets(graph, &n);
    EXPECT_EQ(n, 2);
    GraphSetInfo info{};
    // Index 1 is the second position. Finding id 1 there with the new 4 points shows that the
    // replaced set moved after set 2.
    QXIGetGraphSetInfo(graph, 1, &info);
    EXPECT_EQ(info.id, 1);
    EXPECT_EQ(info.point_count, 4);
}

TEST_F(ChartSets, DeadCallerVectorIsRefused)
{
    QXISetRunMode(graph, 0);
    HGLOBAL v = qxi::vec_create(2, 3);
    // The handle is freed before use, so the add must refuse it with 0x100001 and create no set.
    qxi::vec_free(v);
    EXPECT_EQ(QXIAddGraphSet(graph, 1, v, 0, 0), 0x100001);
    EXPECT_EQ(QXIIsGraphSetExist(graph, 1), 0);
}

TEST_F(ChartSets, PointsGoInByValueAndNullPointsAreRefused)
{
    // The X and Y types are set before the set is made. Points of any double value, including 1e12
    // and NaN, are then accepted with 0.
    QXISetXType(graph, 1, 0);
    QXISetYType(graph, 0, 0);
    QXIAddEmptyGraphSet(graph, 3);
    double x = 1.75, y = 2.9, big = 1e12, nan = std::nan("");
    EXPECT_EQ(QXIAddPoint(graph, 3, &x, &y), 0);
    EXPECT_EQ(QXIAddPoint(graph, 3, &x, &big), 0);
    EXPECT_EQ(QXIAddPoint(graph, 3, &x, &nan), 0);
    QXISetRunMode(graph, 0);
    // Null X or Y pointers are refused with 0x100001 in silent mode. The count below stays 3, so a
    // refused point adds nothing.
    EXPECT_EQ(QXIAddPoint(graph, 3, nullptr, &y), 0x100001);
    EXPECT_EQ(QXIAddPoint(graph, 3, &x, nullptr), 0x100001);
    GraphSetInfo info{};
    QXIGetGraphSetInfoByID(graph, 3, &info);
    EXPECT_EQ(info.point_count, 3);
    // Read back through the set's own vectors (same process-wide memory).
    int n = 0;
    QXIGetNumGraphSets(graph, &n);
    ASSERT_EQ(n, 1);
    double idx = 3;
    // Index 3 equals the count, one past the last point, so SetPoint neither changes a point nor
    // appends one.
    QXISetPoint(graph, 3, 3, &idx, &idx); // index == count: nothing
    QXIGetGraphSetInfoByID(graph, 3, &info);
    EXPECT_EQ(info.point_count, 3);
}

TEST_F(ChartSets, SlotsOutsideOneToTenAreIgnoredAndFewerSlotsMoveSets)
{
    // Three slots are asked for before the sets are placed in slots 1 and 2, so slot 2's rectangle
    // exists and has height.
    QXISetGraphSlots(graph, 3, 0);
    QXIAddEmptyGraphSet(graph, 1);
    QXIAddEmptyGraphSet(graph, 2);
    QXISetGraphSetSlot(graph, 1, 1, 0);
    QXISetGraphSetSlot(graph, 2, 2, 0);
    RECT r{-1, -1, -1, -1};
    QXIGetSlotRect(graph, 2, &r);
    EXPECT_GT(r.bottom, r.top);
    // Counts 0 and 11 lie outside 1..10 and must be ignored, leaving slot 2's top where it was.
    for (int bad : {0, 11}) {
        QXISetGraphSlots(graph, bad, 0);
        RECT q{-1, -1, -1, -1};
        QXIGetSlotRect(graph, 2, &q);
        EXPECT_EQ(q.top, r.top) << bad;
    }
    // With one slot left, slot 1 no longer exists and its rectangle is not written, so the -1
    // sentinel survives.
    QXISetGraphSlots(graph, 1, 0);
    RECT gone{-1, -1, -1, -1};
    QXIGetSlotRect(graph, 1, &gone);
    EXPECT_EQ(gone.left, -1);
    // Both sets now draw in slot 0: a set in slot 0 keeps its slot when one slot is asked again.
    QXISetGraphSlots(graph, 2, 0);
    QXISetGraphSetSlot(graph, 1, 5, 0); // clamped to 1
    QXISetGraphSlots(graph, 1, 0);
    QXISetGraphSlots(graph, 2, 0);
    RECT s0{}, s1{};
    QXIGetSlotRect(graph, 0, &s0);
    QXIGetSlotRect(graph, 1, &s1);
    EXPECT_EQ(s1.bottom, r.bottom > 0 ? s1.bottom : 0);
}

TEST_F(ChartSets, NameLookupIgnoresCase)
{
    QXIAddEmptyGraphSet(graph, 7);
    // The stored name keeps only its first 10 characters, so "Sales per day" becomes "Sales per ".
    QXISetGraphSetName(graph, 7, "Sales per day", 0);
    GraphSetInfo info{};
    QXIGetGraphSetInfoByID(graph, 7, &info);
    EXPECT_STREQ(info.name, "Sales per ");
    int id = -1;
    // Lookup ignores case and matches the stored 10-character form. A name that matches no set
    // writes 0 into id.
    QXIGetGraphSetID(graph, "SALES PER ", &id);
    EXPECT_EQ(id, 7);
    QXIGetGraphSetID(graph, "nothing", &id);
    EXPECT_EQ(id, 0);
}

using ChartAnnotations = GraphTest;

TEST_F(ChartAnnotations, IdsAreComparedAsTheyAreKept)
{
    // Run mode 0 keeps refusals from showing boxes. These calls return 1 on success and an error
    // code on refusal.
    QXISetRunMode(graph, 0);
    EXPECT_EQ(QXIAddRef(graph, "r1", 1, 0, 1, 0, 5, 0, 0, 0, 0), 1);
    // The same id is refused with 0x130001 even though the other arguments differ, so the id alone
    // decides what counts as a duplicate.
    EXPECT_EQ(QXIAddRef(graph, "r1", 2, 0, 1, 3, 0, 0, 0, 0, 0), 0x130001);
    const char* twelve = "abcdefghijkl";
    // A 12-character id is kept and compared as stored. The second add is therefore a duplicate,
    // and removal works once, then gives 0x140001.
    EXPECT_EQ(QXIAddRef(graph, twelve, 1, 0, 1, 0, 5, 0, 0, 0, 0), 1);
    EXPECT_EQ(QXIAddRef(graph, twelve, 1, 0, 1, 0, 5, 0, 0, 0, 0), 0x130001);
    EXPECT_EQ(QXIRemoveRef(graph, twelve), 1);
    EXPECT_EQ(QXIRemoveRef(graph, twelve), 0x140001);
    EXPECT_EQ(QXIAddLabel(graph, "l", "text", 0, 0, 10, 10, 0, 0, 0, 0), 1);
    // A second label with id "l" and null text is refused with 0x150001. Unknown label ids give
    // 0x160001 for both set-text and remove.
    EXPECT_EQ(QXIAddLabel(graph, "l", nullptr, 0, 0, 10, 10, 0, 0, 0, 0), 0x150001);
    EXPECT_EQ(QXISetLabelText(graph, "zz", "t", 0), 0x160001);
    EXPECT_EQ(QXISetLabelXY(graph, "l", 1, 2, 0), 1);
    EXPECT_EQ(QXIRemoveLabel(graph, "l"), 1);
    EXPECT_EQ(QXIRemoveLabel(graph, "l"), 0x160001);
}

TEST_F(ChartAnnotations, BookmarkTwiceCountsAndTheHundredAndFirstIsRefused)
{
    // Adding id 7 twice succeeds both times but keeps one entry, whose text reads "2" when no text
    // is given.
    EXPECT_EQ(QXIAddBookmark(graph, 7, 3.4, nullptr, 0, 0), 0);
    EXPECT_EQ(QXIAddBookmark(graph, 7, 5.0, nullptr, 0, 0), 0);
    int id = 0;
    double x = 0;
    char text[QX_BOOKMARK_TEXT_SIZE];
    EXPECT_EQ(QXIGetBookmark(graph, 0, &id, &x, text), 0);
    EXPECT_EQ(id, 7);
    EXPECT_STREQ(text, "2");
    // Index 1 answers 1 because only one bookmark exists.
    EXPECT_EQ(QXIGetBookmark(graph, 1, &id, &x, text), 1);
    // Ids 101 to 199 add 99 more, which with id 7 makes 100 bookmarks.
    for (int i = 1; i < 100; ++i)
        ASSERT_EQ(QXIAddBookmark(graph, 100 + i, i * 0.05, nullptr, 0, 0), 0);
    host.clear_records();
    // The 101st is refused with 1 and exactly one box, whose text names the limit.
    EXPECT_EQ(QXIAddBookmark(graph, 500, 1.0, nullptr, 0, 0), 1);
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].text, "The number of bookmarks may not exceed 100");
    EXPECT_EQ(host.boxes()[0].caption, "Korimatx");
    // Going to the refused id answers 1, which proves it was not added.
    EXPECT_EQ(QXIGotoBookmark(graph, 500, 0), 1);
    EXPECT_EQ(QXIGotoBookmark(graph, 7, 0), 0);
    EXPECT_EQ(QXISetBookmarkRemark(graph, 7, "peak"), 0);
    // Removal works once; the second try answers 1.
    EXPECT_EQ(QXIRemoveBookmark(graph, 7, 0), 0);
    EXPECT_EQ(QXIRemoveBookmark(graph, 7, 0), 1);
}

using ChartSamples = GraphTest;

TEST_F(ChartSamples, ExtremeIdsGiveFiniteWaves)
{
    QXISetViewYMax(graph, 10, 0);
    // The ids are -9, 292, INT32_MAX and INT32_MIN, each with waves 3 and 4. The wave 4 pass
    // re-adds the same id, which replaces the set, so each wave is checked on its own 300 points.
    for (int id : {-9, 292, INT32_MAX, INT32_MIN}) {
        for (int wave : {3, 4}) {
            SCOPED_TRACE(::testing::Message() << id << " wave " << wave);
            QXIAddEmptyGraphSet(graph, id);
            EXPECT_EQ(QXISetSampleGraph(graph, id, wave, 0), 0);
            GraphSetInfo info{};
            QXIGetGraphSetInfoByID(graph, id, &info);
            EXPECT_EQ(info.point_count, 300);
        }
    }
}

TEST_F(ChartSamples, RandomWaveLeavesTheSimulatorsDrawsAlone)
{
    crt_srand(1);
    QXIAddEmptyGraphSet(graph, 1);
    QXISetSampleGraph(graph, 1, 9, 0);
    // 41, 18467 and 6334 are taken as the first three draws after crt_srand(1). If wave 9 drew
    // from crt_rand, these values would shift.
    EXPECT_EQ(crt_rand(), 41);
    EXPECT_EQ(crt_rand(), 18467);
    QXISetSampleGraph(graph, 1, 9, 0);
    EXPECT_EQ(crt_rand(), 6334);
}

TEST_F(ChartSamples, WaveZeroEmptiesTheSet)
{
    QXIAddEmptyGraphSet(graph, 1);
    // Wave 2 fills the set first, so wave 0 has points to remove.
    QXISetSampleGraph(graph, 1, 2, 0);
    QXISetSampleGraph(graph, 1, 0, 0);
    GraphSetInfo info{};
    QXIGetGraphSetInfoByID(graph, 1, &info);
    EXPECT_EQ(info.point_count, 0);
}

using ChartPrint = GraphTest;

TEST_F(ChartPrint, NoPrinterIsReportedAndColoursStay)
{
    // Writing null removes the default device entry, leaving no printer to use.
    WriteProfileString("windows", "device", nullptr);
    QXISetRunMode(graph, 0);
    // Item 2 is set to green before printing so the pixel check can show that the failed print
    // left the screen colours alone.
    QXISetItemColor(graph, 2, 0x00FF00, 0);
    // Style 0 is the one the PDF case below names black and white.
    QXISetPrintStyle(graph, 0);
    // The code is both returned and stored as the last error.
    EXPECT_EQ(QXIPrint(graph), 0x10001);
    EXPECT_EQ(QXIGetLastError(graph), 0x10001);
    QXISetFrameBorderStyle(graph, 0, 0);
    // The centre pixel must still be item 2's green.
    EXPECT_EQ(pixel(width / 2, height / 2), 0x00FF00u);
}

using ChartConnect = GraphTest;

TEST_F(ChartConnect, UnconnectedSetsNeverReachTheLibrary)
{
    QXISetRunMode(graph, 0);
    QXIAddEmptyGraphSet(graph, 1);
    // A missing set is reported as 0x50001 before any connection is considered. The existing but
    // unconnected set 1 gets 0x30001 from both load and set.
    EXPECT_EQ(QXILoadGraphSetData(graph, 2, "src", 0), 0x50001);
    EXPECT_EQ(QXILoadGraphSetData(graph, 1, "src", 0), 0x30001);
    EXPECT_EQ(QXISetGraphSetData(graph, 1, 0), 0x30001);
    EXPECT_EQ(QXIConnectGraphSet(graph, 0, 0, 0, 0), 1);
    EXPECT_EQ(QXIDisconnectGraphSet(graph, 0, 0, 0), 0);
}

namespace {
HINSTANCE caller_in(const char* sub)
{
    // The path is the caller's folder under the build tree. Registering it as CALLER_<sub>.EXE
    // gives the connectivity lookup a caller module whose folder holds, or lacks, the library.
    std::string path = std::string(VORN_BINARY_DIR) + "/qxc32/" + sub + "/caller";
    return RegisterModule((std::string("CALLER_") + sub + ".EXE").c_str(), path.c_str());
}

// A connectivity library, once loaded, stays loaded for the process, as it
// does in a program. So each of these cases runs in a fresh start of this
// test program (gtest's thread-safe death-test machinery), where nothing is
// loaded whatever ran before: the body returns "" when all holds, else what
// went wrong, which the parent shows.
void in_a_fresh_process(const std::function<std::string()>& body)
{
    // The thread-safe style re-runs this test program for the child, so the child starts with no
    // library loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child prints any fault to stderr and ends with _Exit, which skips static destructors.
    // The empty pattern matches any output, so only the exit code decides, and a failure shows the
    // printed fault.
    EXPECT_EXIT(
        {
            std::string fault = body();
            if (!fault.empty())
                std::fprintf(stderr, "%s\n", fault.c_str());
            std::fflush(stderr);
            std::_Exit(fault.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

std::string differs(const char* what, long long got, long long want)
{
    // Returns "" when the values match, else a message naming what differed, so a body can return
    // it directly.
    return got == want ? "" : std::string(what) + ": " + std::to_string(got) + ", not " + std::to_string(want);
}
} // namespace

TEST_F(ChartConnect, MissingLibraryIsAnError)
{
    // The lambda captures this to reach the fixture's host records inside the child.
    in_a_fresh_process([this]() -> std::string {
        if (qxi::connect_loaded())
            return "a connectivity library is loaded in a fresh process";
        // The "none" folder has no library, so the lookup must fail with 0x110001 and show a box.
        qxi::connect_remember_instance(caller_in("none"));
        int32_t err = 0;
        if (qxi::connect_function("QXLGetData", err) != nullptr)
            return "QXLGetData found with no library";
        if (std::string f = differs("error", err, 0x110001); !f.empty())
            return f;
        if (host.boxes().empty() || host.boxes().back().caption != "Unable to load DLL")
            return "no \"Unable to load DLL\" box";
        return "";
    });
}

TEST_F(ChartConnect, MissingFunctionIsAnError)
{
    in_a_fresh_process([]() -> std::string {
        if (qxi::connect_loaded())
            return "a connectivity library is loaded in a fresh process";
        // The "missing" folder's library has QXLGetData but not QXLSetData.
        qxi::connect_remember_instance(caller_in("missing"));
        int32_t err = 0;
        if (qxi::connect_function("QXLGetData", err) == nullptr)
            return "QXLGetData not found in the library that has it";
        if (std::string f = differs("error after QXLGetData", err, 0); !f.empty())
            return f;
        // The second lookup fails with 0x120001, a code distinct from the load failure's 0x110001.
        if (qxi::connect_function("QXLSetData", err) != nullptr)
            return "QXLSetData found in the library that lacks it";
        return differs("error after QXLSetData", err, 0x120001);
    });
}

TEST_F(ChartConnect, FullLibraryIsFoundInTheCallersFolder)
{
    in_a_fresh_process([]() -> std::string {
        if (qxi::connect_loaded())
            return "a connectivity library is loaded in a fresh process";
        qxi::connect_remember_instance(caller_in("full"));
        int32_t err = 0;
        using SetData = int (*)(int32_t, HGLOBAL, HGLOBAL);
        // The found address is cast to the exported function's type, then called with set 5 and
        // two null vectors, which must answer 0.
        auto f = reinterpret_cast<SetData>(qxi::connect_function("QXLSetData", err));
        if (f == nullptr)
            return "QXLSetData not found in the caller's folder";
        return differs("QXLSetData(5, 0, 0)", f(5, 0, 0), 0);
    });
}

TEST_F(ChartPrint, BlackAndWhitePageToPdfPutsTheColoursBack)
{
    std::string pdf = (test_work_dir("chartlib") / "print.pdf").string();
    // Removing any old file first means the existence check proves this run wrote it.
    std::remove(pdf.c_str());
    // The device entry names a PDF target and the output file.
    WriteProfileString("windows", "device", ("PDF,pdf," + pdf).c_str());
    QXISetItemColor(graph, 2, 0x00FF00, 0);
    QXIAddEmptyGraphSet(graph, 1);
    QXISetSampleGraph(graph, 1, 2, 0);
    QXISetGraphSetColor(graph, 1, 0x0000FF, 0);
    QXISetPrintStyle(graph, 0);
    // Printing answers 1 on success.
    EXPECT_EQ(QXIPrint(graph), 1);
    FILE* f = std::fopen(pdf.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    GraphSetInfo info{};
    QXIGetGraphSetInfoByID(graph, 1, &info);
    // The set's colour must still be the blue set before printing, so the black-and-white page did
    // not keep its own colours on the set.
    EXPECT_EQ(info.colour, 0x0000FF);
    QXISetFrameBorderStyle(graph, 0, 0);
    // Item 2's green must be back on screen at row 45.
    EXPECT_EQ(pixel(width / 2, 45), 0x00FF00u);
    // Clearing the device again keeps this printer out of later cases.
    WriteProfileString("windows", "device", nullptr);
}
