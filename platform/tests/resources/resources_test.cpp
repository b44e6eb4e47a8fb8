// Resource tables per module, the text hook, icons, and the CMake function
// that embeds image files.
#include "vorn_test_paths.h"
#include "plat/config.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/menu.h"
#include "plat/module.h"
#include "plat/res.h"
#include "plat/trace.h"
#include "plat/window.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace plat;
namespace fs = std::filesystem;

const DlgItemTemplate kItems[] = {{"STATIC", 1, "Hello", WS_CHILD | WS_VISIBLE, 0, 0, 0, 50, 14}};
const DlgTemplate kA[] = {{10, "First", WS_POPUP | WS_CAPTION, 0, 0, 100, 50, nullptr, 0, kItems}};
const DlgTemplate kB[] = {{10, "Second", WS_POPUP | WS_CAPTION, 0, 0, 100, 50, nullptr, 0, kItems}};

TEST(Resources, TablesArePerModuleAndLaterRegistrationWins)
{
    HINSTANCE a = RegisterModule("RESA.EXE", nullptr);
    HINSTANCE b = RegisterModule("RESB.DLL", nullptr);
    RegisterDialogTemplates(a, kA);
    EXPECT_STREQ(FindDialogTemplate(a, 10)->caption, "First");
    EXPECT_EQ(FindDialogTemplate(b, 10), nullptr) << "another module's id is not shared";
    EXPECT_EQ(FindDialogTemplate(a, 11), nullptr);
    EXPECT_EQ(FindDialogTemplate(0, 10), nullptr);
    RegisterDialogTemplates(a, kB);
    EXPECT_STREQ(FindDialogTemplate(a, 10)->caption, "Second");
}

// Returns a pointer into one function-static string, so each call overwrites the text the previous
// call returned; a caller must copy it before calling again.
const char* shout(const char* text)
{
    static std::string out;
    out = std::string("[") + text + "]";
    return out.c_str();
}

// The hook set on a module changes both ResourceText and the caption and item texts of dialogs
// built from that module's templates. Clearing it at the end makes the module's texts pass through
// unchanged again.
TEST(Resources, TemplateTextsPassThroughTheModulesHook)
{
    InitGui();
    HINSTANCE m = RegisterModule("RESHOOK.EXE", nullptr);
    RegisterDialogTemplates(m, kA);
    EXPECT_STREQ(ResourceText(m, "Hello"), "Hello");
    SetResourceTextHook(m, shout);
    EXPECT_STREQ(ResourceText(m, "Hello"), "[Hello]");
    // Template 10 of this module is kA's, so the caption is "First" and item 1 reads "Hello", each
    // wrapped by the hook.
    HWND dlg = CreateDialogParam(m, 10, 0, nullptr, 0);
    ASSERT_NE(dlg, 0u);
    char buf[32];
    GetWindowText(dlg, buf, sizeof buf);
    EXPECT_STREQ(buf, "[First]");
    GetDlgItemText(dlg, 1, buf, sizeof buf);
    EXPECT_STREQ(buf, "[Hello]");
    DestroyWindow(dlg);
    SetResourceTextHook(m, nullptr);
}

// A 2 x 1 24-bit .BMP: red, blue.
const unsigned char kBmp[] = {
    'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
    40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 255, 255, 0, 0, 0, 0};

TEST(Resources, IconsDrawFromEmbeddedImages)
{
    InitGui();
    // The fields are kind, id, bytes, byte count and two values that the cursor test reads back as
    // the hot spot; an icon leaves them at 0.
    static const ImageResource images[] = {{ImageKind::Icon, 128, kBmp, sizeof kBmp, 0, 0}};
    HINSTANCE m = RegisterModule("RESICON.EXE", nullptr);
    RegisterImageResources(m, images);
    HICON icon = LoadIcon(m, 128);
    ASSERT_NE(icon, 0u);
    EXPECT_EQ(LoadIcon(m, 128), icon) << "loaded once";
    EXPECT_EQ(LoadIcon(m, 129), 0u);
    EXPECT_EQ(LoadCursor(m, 128), 0u) << "kinds are apart";
    HDC mem = CreateCompatibleDC(0);
    // A 4 x 4 32-bit bitmap is selected so GetPixel can read the drawing. The 2 x 1 icon drawn at
    // (1,1) covers (1,1) and (2,1), and (0,0) stays at the new bitmap's black.
    HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
    SelectObject(mem, bmp);
    ASSERT_TRUE(DrawIcon(mem, 1, 1, icon));
    EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 2, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));
    DeleteDC(mem);
    DeleteObject(bmp);
}

// A 3 x 2 24-bit .BMP cursor, rows bottom-up; magenta is its key colour.
//   top row:    black   magenta white
//   bottom row: magenta black   magenta
const unsigned char kCursorBmp[] = {
    'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
    40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    255, 0, 255, 0, 0, 0, 255, 0, 255, 0, 0, 0,
    0, 0, 0, 255, 0, 255, 255, 255, 255, 0, 0, 0};
// The same with every pixel white.
const unsigned char kWhiteBmp[] = {
    'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
    40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0};

TEST(Resources, ModuleCursorsLoadByIdAndShowOverTheWindow)
{
    InitGui();
    // The last two values, 2 and 1, come back as the hot spot at the checks below.
    static const ImageResource images[] = {{ImageKind::Cursor, 106, kCursorBmp, sizeof kCursorBmp, 2, 1}};
    HINSTANCE m = RegisterModule("RESCURSOR.EXE", nullptr);
    // This module is registered with no images, to show that id 106 belongs only to the module it
    // was registered for.
    HINSTANCE other = RegisterModule("RESCURSOR.DLL", nullptr);
    RegisterImageResources(m, images);

    const HCURSOR hand = LoadCursor(m, 106);
    ASSERT_NE(hand, 0u);
    EXPECT_EQ(LoadCursor(m, 106), hand) << "loaded once";
    EXPECT_EQ(LoadCursor(m, 107), 0u);
    EXPECT_EQ(LoadCursor(other, 106), 0u) << "another module's id is not shared";
    EXPECT_EQ(LoadIcon(m, 106), 0u) << "kinds are apart";

    const HWND win = CreateWindowEx(0, "PlatWnd", "Cursor", WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, 0, 0, 0, nullptr);
    ASSERT_NE(win, 0u);
    PumpEvents(10);
    SetClassLongPtr(win, GCLP_HCURSOR, hand);
    SimulateMouseMove(win, 5, 5);
    EXPECT_EQ(GetCursor(), hand) << "the default WM_SETCURSOR sets the window's cursor";
    SIZE size{};
    POINT hot{};
    std::vector<uint32_t> px;
    // The picture is 3 x 2 ARGB values, row-major with the top row first, so index = row * 3 +
    // col. For example, px[4] is the bottom row's middle pixel (black, opaque), and key-colour
    // pixels have alpha 0.
    ASSERT_TRUE(GetWindowCursorPicture(win, &size, &hot, &px)) << "the picture, not a standard shape";
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(size.cy, 2);
    EXPECT_EQ(hot.x, 2);
    EXPECT_EQ(hot.y, 1);
    ASSERT_EQ(px.size(), 6u);
    EXPECT_EQ(px[0], 0xFF000000u);
    EXPECT_EQ(px[1] >> 24, 0u) << "the key colour is see-through";
    EXPECT_EQ(px[2], 0xFFFFFFFFu);
    EXPECT_EQ(px[3] >> 24, 0u);
    EXPECT_EQ(px[4], 0xFF000000u);
    EXPECT_EQ(px[5] >> 24, 0u);

    // Read back through SetCursor's answers; a handle that is no cursor
    // leaves the current one.
    const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    EXPECT_EQ(SetCursor(arrow), hand);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(SetCursor(hand), arrow);
    EXPECT_EQ(GetCursor(), hand);
    // A brush handle is not a cursor: SetCursor still answers the current cursor and leaves it in
    // place.
    EXPECT_EQ(SetCursor(CreateSolidBrush(RGB(1, 2, 3))), hand);
    EXPECT_EQ(GetCursor(), hand);
    // Moving again re-applies the class cursor, which is still the picture.
    SimulateMouseMove(win, 6, 5);
    ASSERT_TRUE(GetWindowCursorPicture(win, &size, &hot, &px));
    SetClassLongPtr(win, GCLP_HCURSOR, arrow);
    SimulateMouseMove(win, 7, 5);
    // With the class cursor set to the arrow, the window shows a standard shape, so there is no
    // picture to read.
    EXPECT_FALSE(GetWindowCursorPicture(win, &size, &hot, &px)) << "back to the standard arrow";

    // The id registered again is a new picture.
    static const ImageResource white[] = {{ImageKind::Cursor, 106, kWhiteBmp, sizeof kWhiteBmp, 0, 0}};
    // Registering the id again gives a new handle on the next load rather than the one cached
    // above, along with the new hot spot.
    RegisterImageResources(m, white);
    const HCURSOR second = LoadCursor(m, 106);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, hand);
    SetClassLongPtr(win, GCLP_HCURSOR, second);
    SimulateMouseMove(win, 8, 5);
    ASSERT_TRUE(GetWindowCursorPicture(win, &size, &hot, &px));
    EXPECT_EQ(px[0], 0xFFFFFFFFu);
    EXPECT_EQ(hot.x, 0);
    DestroyWindow(win);
    // Sets the current cursor back to the arrow so it does not stay on a module picture once the
    // window is gone.
    SetCursor(arrow);
}

TEST(Resources, CMakeFunctionEmbedsFilesByteForByte)
{
    const fs::path dir = test_work_dir("plat_resources_check");
    // Emptying the directory first keeps files from an earlier run from satisfying the checks
    // below.
    fs::remove_all(dir);
    fs::create_directories(dir / "src");
    std::ofstream(dir / "src" / "one.bmp", std::ios::binary).write(reinterpret_cast<const char*>(kBmp), sizeof kBmp);
    // The cursor file holds only the three bytes that the last check looks for in hex.
    std::ofstream(dir / "src" / "hand.cur", std::ios::binary) << "CUR";
    // Each BITMAP entry takes an id and a file; the CURSOR entry also takes the hot spot (3 4),
    // which must reappear in its generated record.
    std::ofstream(dir / "src" / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.25)\nproject(check CXX)\n"
        << "include(" << VORN_SOURCE_DIR << "/platform/cmake/PlatResources.cmake)\n"
        << "add_library(check STATIC)\n"
        << "plat_add_resources(check demo_images BITMAP 104 one.bmp CURSOR 106 hand.cur 3 4)\n";
    // A fresh machine has no make: a "make" that fails stands first on the
    // path, so the nested build must use the generator this build uses.
    const fs::path nomake = dir / "nomake";
    fs::create_directories(nomake);
    for (const char* name : {"make", "gmake"}) {
        std::ofstream(nomake / name) << "#!/bin/sh\necho \"$0: not installed\" >&2\nexit 127\n";
        fs::permissions(nomake / name, fs::perms::owner_all);
    }
    // Only the configure step runs (-S and -B), with this build's cmake, generator and make
    // program. Output is discarded, so on failure the assertion prints the command instead.
    const std::string cmd = "PATH=" + nomake.string() + ":\"$PATH\" \"" + VORN_CMAKE_COMMAND + "\" -G \"" +
                            VORN_CMAKE_GENERATOR + "\" -DCMAKE_MAKE_PROGRAM=\"" + VORN_CMAKE_MAKE_PROGRAM + "\" -S " +
                            (dir / "src").string() + " -B " + (dir / "build").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // The generated source is named after the function's second argument, demo_images, which is
    // also the name of the function it defines.
    std::ifstream in(dir / "build" / "demo_images_resources.cpp");
    ASSERT_TRUE(in.good());
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    EXPECT_NE(text.find("std::span<const plat::ImageResource> demo_images()"), std::string::npos);
    // These are kBmp's first four entries written as lowercase hex, showing the bytes are copied
    // unchanged.
    EXPECT_NE(text.find("0x42,0x4d,0x3e,0x00"), std::string::npos) << "the .BMP's first bytes";
    EXPECT_NE(text.find("{plat::ImageKind::Bitmap, 104,"), std::string::npos);
    // Files are emitted as data arrays, and the second file's array is d1.
    EXPECT_NE(text.find("{plat::ImageKind::Cursor, 106, d1, sizeof d1, 3, 4}"), std::string::npos);
    EXPECT_NE(text.find("0x43,0x55,0x52"), std::string::npos) << "CUR";
}

} // namespace
