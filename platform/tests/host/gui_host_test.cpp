// The GUI host under the offscreen platform, and start-up configuration.
#include "vorn_test_paths.h"
#include "plat/config.h"
#include "plat/dialog.h"
#include "plat/trace.h"
#include "plat/filedlg.h"
#include "plat/fw/wrappers.h"
#include "plat/modal.h"
#include "plat/testing.h"
#include "plat/uihost.h"
#include <cctype>
#include <clocale>
#include <locale.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QProxyStyle>
#include <QStyleFactory>
#include <memory>
#include <gtest/gtest.h>

using namespace plat;

namespace {

// Every test starts with InitGui, so each runs on the GUI host even after an earlier test changed
// the host.
class Gui : public ::testing::Test {
protected:
    void SetUp() override { InitGui(); }
};

} // namespace

TEST_F(Gui, StartUpPutsNumbersBackToC)
{
    EXPECT_TRUE(GuiAvailable());
    // Each locale category must read back as "C" after start-up; SCOPED_TRACE names the failing
    // category.
    for (int category : {LC_NUMERIC, LC_TIME, LC_COLLATE, LC_MONETARY, LC_MESSAGES}) {
        SCOPED_TRACE(category);
        EXPECT_STREQ(std::setlocale(category, nullptr), "C");
    }
    char buf[16];
    // A locale with a comma for the decimal point would print "1234,50"; the C locale gives a dot
    // and no grouping.
    std::snprintf(buf, sizeof buf, "%.2f", 1234.5);
    EXPECT_STREQ(buf, "1234.50");
    // Every byte is classified and mapped to upper and lower case as in the
    // C locale, whatever the user's language.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(c, static_cast<locale_t>(nullptr));
    int differing = 0;
    for (int b = 0; b < 256; ++b) {
        // The ! on each side reduces results to true or false, since two implementations may
        // return different nonzero values for the same answer.
        const bool same = !std::isalpha(b) == !isalpha_l(b, c) && !std::isdigit(b) == !isdigit_l(b, c) &&
                          !std::isspace(b) == !isspace_l(b, c) && !std::isprint(b) == !isprint_l(b, c) &&
                          !std::ispunct(b) == !ispunct_l(b, c) && !std::isupper(b) == !isupper_l(b, c) &&
                          std::toupper(b) == toupper_l(b, c) && std::tolower(b) == tolower_l(b, c);
        if (!same) {
            ++differing;
            // Each differing byte is reported on its own, so one run names all of them.
            ADD_FAILURE() << "byte " << b << " is classified otherwise than in the C locale";
        }
    }
    EXPECT_EQ(differing, 0);
    freelocale(c);
    InitGui(); // a second call changes nothing
    EXPECT_TRUE(GuiAvailable());
    // The second InitGui keeps the GUI host current.
    EXPECT_EQ(GetUiHost(), GuiUiHost());
}

// The layer's style hands out the overflow arrows of a menu bar unread, and
// they are the pictures of the style behind it at every size asked.
TEST_F(Gui, MenuBarOverflowArrowsAreTheStylesOwn)
{
    // The application's style must be a proxy; a fresh instance of its base style, made by name,
    // supplies the reference pictures.
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    // The factory's style is owned here. QStyleFactory::create returns null for a name it does not
    // know, hence the assertion.
    const std::unique_ptr<QStyle> own(QStyleFactory::create(proxy->baseStyle()->name()));
    ASSERT_NE(own, nullptr);
    struct Case {
        QStyle::StandardPixmap which;
        QSize size;
    };
    // Each arrow is asked at three sizes with one ratio and at one square size.
    const Case cases[] = {
        {QStyle::SP_ToolBarHorizontalExtensionButton, {8, 5}},  {QStyle::SP_ToolBarHorizontalExtensionButton, {16, 10}},
        {QStyle::SP_ToolBarHorizontalExtensionButton, {32, 20}}, {QStyle::SP_ToolBarHorizontalExtensionButton, {24, 24}},
        {QStyle::SP_ToolBarVerticalExtensionButton, {5, 8}},    {QStyle::SP_ToolBarVerticalExtensionButton, {10, 16}},
        {QStyle::SP_ToolBarVerticalExtensionButton, {20, 32}},  {QStyle::SP_ToolBarVerticalExtensionButton, {16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.which << " at " << c.size.width() << "x" << c.size.height());
        const QIcon mine = QApplication::style()->standardIcon(c.which);
        const QIcon theirs = own->standardIcon(c.which);
        EXPECT_FALSE(mine.isNull());
        // The proxy's icon must agree with the base style's in its listed sizes, in the size it
        // picks for the request and in every pixel.
        EXPECT_EQ(mine.availableSizes(), theirs.availableSizes());
        EXPECT_EQ(mine.actualSize(c.size), theirs.actualSize(c.size));
        const QImage drawn = mine.pixmap(c.size).toImage();
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn, theirs.pixmap(c.size).toImage());
    }
    // Other pictures come from the style itself.
    EXPECT_EQ(QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(16).toImage(),
              own->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(16).toImage());
}

TEST_F(Gui, ScriptedHostSetFirstStays)
{
    // Clearing the host lets the ScriptedHost built next become the current one.
    SetUiHost(nullptr);
    ScriptedHost host;
    // InitGui must leave a host set before it in place.
    InitGui();
    EXPECT_EQ(GetUiHost(), &host);
}

TEST_F(Gui, BoxIsAnsweredByItsButton)
{
    ASSERT_EQ(GetUiHost(), GuiUiHost());
    struct Case {
        UINT type;
        int press; // 0: Esc
        int answer;
        std::vector<int> buttons;
        int def;
        const char* why;
    };
    // Each case gives the box type, the key pressed, the expected answer, the buttons in order,
    // the default button and a trace label.
    const Case cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, IDYES, IDYES, {IDYES, IDNO, IDCANCEL}, IDNO,
         "three buttons, second default"},
        {MB_OKCANCEL, 0, IDCANCEL, {IDOK, IDCANCEL}, IDOK, "Esc is Cancel"},
        {MB_OK | MB_ICONSTOP, 0, IDOK, {IDOK}, IDOK, "Esc on a lone OK"},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, IDRETRY, IDRETRY, {IDRETRY, IDCANCEL}, IDRETRY, "retry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GuiBoxSeen seen;
        // Scripts the answer to the next box only, and has the box record what it showed into
        // seen.
        AnswerNextGuiBox(c.press, &seen);
        // Owner 0 makes the box application modal. The text holds a byte above 127 that must come
        // back unchanged.
        EXPECT_EQ(MessageBox(0, "Save changes to caf\xE9?", "Vorn", c.type), c.answer);
        EXPECT_EQ(seen.title, "Vorn");
        EXPECT_EQ(seen.text, "Save changes to caf\xE9?");
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.defaultButton, c.def);
        EXPECT_TRUE(seen.appModal) << "no owner: application modal";
        // Depth 1 while the box is open; the depth after all cases must be back to 0.
        EXPECT_EQ(seen.modalDepth, 1);
        EXPECT_EQ(seen.kind, "toolbar") << "a kind no window manager gives minimise or maximise buttons";
    }
    EXPECT_EQ(ModalDepth(), 0);
}

// A box with a short text is still as wide as its caption and the frame's
// buttons need, so the caption is shown whole.
TEST_F(Gui, ShortTextKeepsTheCaptionWhole)
{
    GuiBoxSeen seen;
    AnswerNextGuiBox(IDOK, &seen);
    EXPECT_EQ(MessageBox(0, "9.00.07", "VORN Version", MB_OK | MB_ICONINFORMATION), IDOK);
    ASSERT_GT(seen.captionWidth, 0);
    // The box must leave at least 100 pixels beyond the caption's width for the frame's buttons.
    EXPECT_GE(seen.width, seen.captionWidth + 100);
}

TEST_F(Gui, BoxPicture)
{
    // The old picture is removed first, so the exists check below proves this box wrote it.
    const std::string png = (test_output_dir("platform") / "gui_host_box.png").string();
    std::filesystem::remove(png);
    // The third argument is the file the box's picture is written to.
    AnswerNextGuiBox(IDNO, nullptr, png.c_str());
    EXPECT_EQ(MessageBox(0, "Not enough cash for this order.\nPlace it anyway?", "Purchasing",
                         MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL),
              IDNO);
    EXPECT_TRUE(std::filesystem::exists(png));
}

namespace {

constexpr int IDC_FIGURE = 101;
constexpr int IDC_NOTE = 102;
constexpr DWORD kItem = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// Two bordered edit fields and a default OK button, so Enter in an edit field sends IDOK to
// check_proc.
const DlgItemTemplate kCheckItems[] = {
    {"EDIT", IDC_FIGURE, "", kItem | WS_BORDER | ES_AUTOHSCROLL, 0, 10, 10, 100, 20},
    {"EDIT", IDC_NOTE, "", kItem | WS_BORDER | ES_AUTOHSCROLL, 0, 10, 40, 100, 20},
    {"BUTTON", IDOK, "OK", kItem | BS_DEFPUSHBUTTON, 0, 120, 10, 70, 22},
};
const DlgTemplate kCheckDialog{400, "Order", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 200, 70, nullptr, 0,
                               kCheckItems};

// What OK's check of the figure does when the figure is not a number: a box
// or a file prompt, after which the check leaves the keyboard where the box
// puts it back.
enum class Refusal { Box, Prompt };
// Kept global because check_proc is a plain callback with no test state. Each case resets both
// before making its dialog.
Refusal g_refusal = Refusal::Box;
int g_refusals = 0;

// The answer is scripted before the box or prompt opens, so it returns at once. A null answer
// cancels the file prompt.
void refuse(HWND owner)
{
    ++g_refusals;
    if (g_refusal == Refusal::Box) {
        AnswerNextGuiBox(IDOK);
        MessageBox(owner, "The figure must be a whole number.", "Order", MB_OK);
    } else {
        AnswerNextGuiFilePrompt(nullptr);
        char name[260] = {};
        OPENFILENAME ofn;
        ofn.hwndOwner = owner;
        // The filter is pairs of description and pattern, closed by an empty string. The zeroed
        // name buffer starts the prompt with no file.
        ofn.lpstrFilter = "Figures (*.TXT)\0*.TXT\0\0";
        ofn.lpstrFile = name;
        ofn.nMaxFile = sizeof name;
        GetOpenFileName(&ofn);
    }
}

intptr_t check_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    // Returning TRUE lets the dialog manager give the keyboard to the first tab stop.
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        BOOL ok = FALSE;
        // FALSE asks for an unsigned value. For text such as "ab" ok stays FALSE, so the check
        // refuses it.
        GetDlgItemInt(dlg, IDC_FIGURE, &ok, FALSE);
        if (!ok)
            refuse(dlg);
        // Returns TRUE without ending the dialog, so it stays open whether or not the figure was
        // accepted.
        return TRUE;
    }
    return FALSE;
}

} // namespace

// A figure refused by a box (or a file prompt) from a dialog's own check on
// Enter: once it is answered the dialog is active again with the keyboard in
// the refused field, and the next key typed lands there. (A plain window
// takes the keyboard itself when it is activated, as the classic default
// handling does.)
TEST_F(Gui, AfterABoxTheKeyboardIsBackInTheFieldThatHadIt)
{
    struct Case {
        const char* what;
        Refusal refusal;
    };
    const Case cases[] = {
        {"a box", Refusal::Box},
        {"a file prompt", Refusal::Prompt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_refusal = c.refusal;
        g_refusals = 0;
        const HWND top = CreateDialogIndirectParam(0, &kCheckDialog, 0, check_proc, 0);
        ASSERT_NE(top, 0u);
        const HWND figure = GetDlgItem(top, IDC_FIGURE);
        // Activates, pumps, focuses, then pumps again, so the system focus has reached the field
        // before any key is sent.
        SetActiveWindow(top);
        PumpEvents(30);
        SetFocus(figure);
        PumpEvents(30);
        ASSERT_EQ(GetSystemFocusForTest(), figure);
        // Keys go to whichever window holds the system focus: "a" and "b" are typed, then Enter
        // presses the default OK.
        SimulateKeyToFocus('A', "a");
        SimulateKeyToFocus('B', "b");
        SimulateKeyToFocus(VK_RETURN, "\r");
        EXPECT_EQ(g_refusals, 1) << "Enter did not reach the check";
        PumpEvents(30);
        EXPECT_EQ(GetActiveWindow(), top);
        EXPECT_EQ(GetSystemFocusForTest(), figure) << "the refused field has not the keyboard after the box";
        char text[16] = {};
        GetWindowText(figure, text, sizeof text);
        EXPECT_STREQ(text, "ab") << "the refused figure is kept for mending";
        // Selects all the text, so the next key replaces "ab". Getting "7" proves the keyboard is
        // back in the field.
        SendMessage(figure, EM_SETSEL, 0, -1);
        SimulateKeyToFocus('7', "7");
        GetWindowText(figure, text, sizeof text);
        EXPECT_STREQ(text, "7");
        // Destroying and pumping lets the next case start with no dialog left open.
        DestroyWindow(top);
        PumpEvents(10);
    }
    EXPECT_EQ(ModalDepth(), 0);
}

TEST(Config, DesktopSize)
{
    const char* old = std::getenv("PLAT_DESKTOP");
    // An empty saved value means the variable was unset and is unset again at the end.
    const std::string saved = old ? old : "";
    ::unsetenv("PLAT_DESKTOP");
    const SIZE fallback = DesktopSize();
    // Without a GUI the size must be the 1024 by 768 default; with one it depends on the screen,
    // so it is only kept as the fallback.
    if (!GuiAvailable()) {
        EXPECT_EQ(fallback.cx, 1024) << "no GUI: the default";
        EXPECT_EQ(fallback.cy, 768);
    }
    ::setenv("PLAT_DESKTOP", "1000x700", 1);
    EXPECT_EQ(DesktopSize().cx, 1000);
    EXPECT_EQ(DesktopSize().cy, 700);
    SetDesktopSize(640, 480);
    EXPECT_EQ(DesktopSize().cx, 640) << "set by hand wins over the environment";
    EXPECT_EQ(DesktopSize().cy, 480);
    // Setting 0 by 0 drops the size set by hand, so the environment is read again for the bad
    // values.
    SetDesktopSize(0, 0);
    // Each bad value lacks a part, adds a third, has a zero width or has no digits, and each
    // leaves the fallback in place.
    for (const char* bad : {"1000", "x700", "1000x700x2", "0x700", "axb"}) {
        SCOPED_TRACE(bad);
        ::setenv("PLAT_DESKTOP", bad, 1);
        EXPECT_EQ(DesktopSize().cx, fallback.cx) << "a bad value is ignored";
        EXPECT_EQ(DesktopSize().cy, fallback.cy);
    }
    if (saved.empty())
        ::unsetenv("PLAT_DESKTOP");
    else
        ::setenv("PLAT_DESKTOP", saved.c_str(), 1);
    EXPECT_EQ(SCREEN_DPI, 96);
}

TEST(Config, Folders)
{
    const char* old = std::getenv("VORN_DATA_DIR");
    const std::string saved = old ? old : "";
    ::setenv("VORN_DATA_DIR", "/srv/vorn/", 1);
    // The trailing slash is dropped from the folder.
    EXPECT_EQ(ProgramDataDir(), "/srv/vorn");
    ::unsetenv("VORN_DATA_DIR");
    EXPECT_EQ(ExecutableDir(), std::string(VORN_BINARY_DIR) + "/bin");
    EXPECT_EQ(ShippedDataDir(), std::string(VORN_BINARY_DIR) + "/data") << "the build's copy of the shipped data";

    // Without VORN_DATA_DIR the program works in the user's own folder,
    // never in the shipped data beside the executable.
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string savedData = data ? data : "";
    ::setenv("XDG_DATA_HOME", "/srv/share//", 1);
    // Doubled trailing slashes are dropped and "vorn" is appended; the folder is only named, not
    // made.
    EXPECT_EQ(UserDataDir(), "/srv/share/vorn");
    EXPECT_EQ(ProgramDataDir(), "/srv/share/vorn");
    EXPECT_FALSE(std::filesystem::exists("/srv/share/vorn")) << "made by the program's first start, not here";
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    if (const char* h = std::getenv("HOME"); h && *h) {
        EXPECT_EQ(ProgramDataDir(), std::string(h) + "/.local/share/vorn");
    }
    ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    if (!saved.empty())
        ::setenv("VORN_DATA_DIR", saved.c_str(), 1);

    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    const std::string home = test_work_dir("config-folders").string();
    // Removing the folder first shows that ProfileDir itself creates it.
    std::filesystem::remove_all(home);
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    EXPECT_EQ(ProfileDir(), home + "/vorn");
    EXPECT_TRUE(std::filesystem::is_directory(home + "/vorn")) << "created on demand";
    ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    const char* h = std::getenv("HOME");
    if (h && *h) {
        EXPECT_EQ(ProfileDir(), std::string(h) + "/.config/vorn");
    }
    ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

// The open prompt offers files whose names differ from the filter's patterns
// only in case, as the classic file system did; other files stay out.
TEST_F(Gui, FilePromptFiltersIgnoreCase)
{
    namespace fs = std::filesystem;
    const fs::path dir = test_work_dir("gui_file_prompt");
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    // "vnb" has no extension, so no *.vnb pattern matches it even when case is ignored.
    for (const char* name : {"s.Vnb", "t.VNB", "u.vnb", "notes.txt", "vnb"})
        std::ofstream(dir / name) << "x";
    const std::string folder = dir.string();
    // The subfolder is offered along with the three case variants, while notes.txt and vnb stay
    // out.
    const std::set<std::string> want = {"sub", "s.Vnb", "t.VNB", "u.vnb"};
    struct Case {
        const char* filter;
        int chooseType;                 // 0: the one the program selects
        std::vector<std::string> shown; // the type list, as the program wrote it
        DWORD typeOut;                  // the filter index handed back
    };
    // Filters are description and pattern pairs separated by '|' and closed by "||". chooseType
    // and typeOut count types from 1, so choosing 2 in the second case picks Scenario.
    const Case cases[] = {
        {"Scenario (*.VNB)|*.VNB;*.vnb|Text (*.txt)|*.txt||", 0, {"Scenario (*.VNB)", "Text (*.txt)"}, 1},
        {"Text (*.txt)|*.txt|Scenario (*.VNB)|*.VNB;*.vnb||", 2, {"Text (*.txt)", "Scenario (*.VNB)"}, 2},
        {"Scenario (*.VNB)|*.VNB||", 0, {"Scenario (*.VNB)"}, 1},
        {"Scenario|*.vnb||", 0, {"Scenario"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        CFileDialog dlg(TRUE, "VNB", nullptr, OFN_FILEMUSTEXIST, c.filter);
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
        GuiPromptSeen seen;
        // Answers the prompt with s.Vnb and, when chooseType is nonzero, first picks that type.
        AnswerNextGuiFilePrompt("s.Vnb", &seen, c.chooseType);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(std::set<std::string>(seen.offered.begin(), seen.offered.end()), want);
        EXPECT_EQ(seen.filters, c.shown);
        EXPECT_EQ(fs::path(dlg.GetPathName()), dir / "s.Vnb");
        EXPECT_EQ(dlg.m_ofn.nFilterIndex, c.typeOut);
    }
    CFileDialog cancelled(TRUE, "VNB", nullptr, OFN_FILEMUSTEXIST, "Scenario (*.VNB)|*.VNB;*.vnb||");
    cancelled.m_ofn.lpstrInitialDir = folder.c_str();
    // A null answer cancels, so DoModal returns IDCANCEL and the depth goes back to 0.
    AnswerNextGuiFilePrompt(nullptr);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(ModalDepth(), 0);
}
