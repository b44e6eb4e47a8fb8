// Shared set-up of the chart library tests: one GUI per process, a caller's
// window with a procedure that records what reaches it, and a scripted host.
#pragma once
#include "vorn_test_paths.h"
#include "qxi32/qxi32.h"
#include "plat/config.h"
#include "plat/gdi.h"
#include "plat/loop.h"
#include "plat/msg.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qxtest {

using namespace plat;

// Every message caller_proc receives, in arrival order; SetUp clears it so each test sees only its
// own messages.
inline std::vector<UINT> g_seen;
// One pair per bookmark double-click: the two doubles that the message's lparam points to.
inline std::vector<std::pair<double, double>> g_bookmark_clicks;

// Records each message, then passes it to DefWindowProc, so tests can check which messages the
// graph let through to its caller.
inline LRESULT caller_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    g_seen.push_back(m);
    // A zero lparam carries nothing to read, so only a non-zero one is read as two doubles.
    if (m == MSG_BOOKMARK_DBLCLK && l) {
        const double* d = reinterpret_cast<const double*>(l);
        g_bookmark_clicks.emplace_back(d[0], d[1]);
    }
    return DefWindowProc(h, m, w, l);
}

inline constexpr const char* kCallerClass = "QxiCallerWnd";

class GraphTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitGui();
        // InitGui runs for every suite, but the window class is registered only once per process,
        // by the first suite to set up.
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = caller_proc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kCallerClass;
        RegisterClass(&wc);
    }
    void SetUp() override
    {
        host.Answer(IDOK, "");
        g_seen.clear();
        g_bookmark_clicks.clear();
        window = CreateWindowEx(0, kCallerClass, "graph", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0, 0, nullptr);
        ASSERT_NE(window, 0u);
        // A second QXICreateGraph on the same window returns 0, so each test gets a fresh window
        // as well as a fresh graph.
        graph = QXICreateGraph(0, window);
        ASSERT_NE(graph, 0u);
    }
    void TearDown() override
    {
        // A test that destroyed the graph itself sets graph to 0, so it is not destroyed twice.
        if (graph)
            QXIDestroyGraph(graph);
        ResetWindowsForTest();
    }
    // Paints now and returns the pixel the window's surface holds.
    COLORREF pixel(int x, int y)
    {
        // Invalidating without erasing, then UpdateWindow, paints before the read rather than on
        // some later pump.
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return GetSurfacePixel(window, x, y);
    }
    void paint_now()
    {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
    int width = 800, height = 400;
    ScriptedHost host;
    HWND window = 0;
    QXGRAPH graph = 0;
};

// Little-endian writer for the fixtures.
struct LeWriter {
    std::vector<uint8_t> bytes;
    LeWriter& raw(const char* s, size_t n)
    {
        // Grown, then copied: the compiler's overflow check misreads an
        // insert at the end of an empty vector as a write past it.
        const size_t at = bytes.size();
        bytes.resize(at + n);
        if (n != 0)
            std::memcpy(bytes.data() + at, s, n);
        return *this;
    }
    LeWriter& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: u16(0x1234) appends 0x34 then 0x12.
    LeWriter& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    LeWriter& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    // Signed values go out as their two's-complement bits: i16(-2) appends FE FF.
    LeWriter& i16(int16_t v) { return u16(uint16_t(v)); }
    LeWriter& i32(int32_t v) { return u32(uint32_t(v)); }
    LeWriter& f32(float v)
    {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        return u32(b);
    }
    LeWriter& f64(double v)
    {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        // The low word first, then the high word, so all eight bytes come out little-endian.
        return u32(uint32_t(b)).u32(uint32_t(b >> 32));
    }
    std::string save(const std::string& name) const
    {
        // If fopen fails, nothing is written but the path is still returned, so the test's later
        // read of it fails.
        std::string path = (test_output_dir("chartlib") / name).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }
};

} // namespace qxtest
