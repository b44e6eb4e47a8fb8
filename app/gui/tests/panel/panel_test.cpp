// The department window's content seam: the panel paints its band with the
// link buttons and hands paint, mouse, size, cursor, child controls and
// repaints to the department; headless nothing of it runs.
#include "vorn_test_paths.h"
#include "appgui/vorn_gui.h"
#include "app/sessions.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "support/bundled_data.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Read once, when the test program starts. Every windowed case copies its sample files from this
// folder, and the headless case opens the sample from it directly.
const std::string kBundled = bundled_data_copy();
// The child button's id. The command test expects "command 777 0", so a click on the button
// arrives with this id and a code of 0.
constexpr int MARK_BUTTON = 777;
// The mark is in content coordinates, with left and top inside and right and bottom outside. It
// covers x 100..109 and y 60..69, below the 30-pixel band, so pixels 99 and 110 are outside it.
constexpr RECT kMark{100, 60, 110, 70};

// Paints a square mark, gives the hand cursor over it, owns one child
// button and writes down every event with the point it came with.
class MarkDepartment : public CDepartmentWnd {
public:
    void create_controls(HWND parent) override
    {
        child_parent = parent;
        // The button sits at x 300, y 40, below the band and away from the mark, so the mark and
        // link-button checks are not disturbed.
        button = CreateWindow("BUTTON", "Mark", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 300, 40, 60, 20, parent,
                              static_cast<HMENU>(MARK_BUTTON), 0, nullptr);
    }
    void destroy_controls() override { button = 0; }
    // Counts each call and keeps the view's scale for the test. It refits the scroll state, then
    // draws the mark shifted by the scroll offset. At an x offset of 20 the mark spans 80..89, so
    // pixel 85 is red and 105 is the grey background.
    void paint(HDC dc, float sx, float sy) override
    {
        ++paints;
        scale = {sx, sy};
        // Refitting on every paint lets a change to reach take effect after a Repaint, without a
        // resize.
        fit();
        HBRUSH brush = CreateSolidBrush(mark_colour);
        RECT mark = kMark;
        mark.left -= content_.x();
        mark.right -= content_.x();
        mark.top -= content_.y();
        mark.bottom -= content_.y();
        FillRect(dc, &mark, brush);
        DeleteObject(brush);
    }
    void size(int cx, int cy) override
    {
        // Kept so the test can compare it with the panel's client size.
        sized = {cx, cy};
        fit();
    }
    // How far what it draws reaches (none: only the mark, which fits).
    POINT reach{0, 0};
    // content_ belongs to the base class. It gets the panel window and a callback that reports
    // reach, and decides from these whether bars are needed and how far the content can move.
    void fit()
    {
        content_.fit(window_handle(), [this] { return reach; });
    }
    void left_down(int x, int y, UINT) override { log("left down", x, y); }
    void left_up(int x, int y, UINT) override { log("left up", x, y); }
    void double_click(int x, int y, UINT) override { log("double click", x, y); }
    void right_down(int x, int y, UINT) override { log("right down", x, y); }
    void right_up(int x, int y, UINT) override { log("right up", x, y); }
    void mouse_move(int x, int y, UINT) override { log("move", x, y); }
    HCURSOR cursor_at(int x, int y) override
    {
        // The rectangle is half-open, so (104,64) gives the hand and (150,150) gives 0. The test
        // shows 0 leaves the panel's arrow in place.
        return x >= kMark.left && x < kMark.right && y >= kMark.top && y < kMark.bottom ? hand : 0;
    }
    // Every command is logged, but only the department's own button is claimed as handled.
    bool command(int id, int code, HWND) override
    {
        events.push_back("command " + std::to_string(id) + " " + std::to_string(code));
        return id == MARK_BUTTON;
    }

    void log(const char* what, int x, int y)
    {
        events.push_back(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    std::vector<std::string> events;
    int paints = 0;
    std::pair<float, float> scale{0, 0};
    std::pair<int, int> sized{0, 0};
    COLORREF mark_colour = RGB(255, 0, 0);
    HWND child_parent = 0, button = 0;
    HCURSOR hand = 0;
};

// Takes one pixel through a window DC and releases the DC before returning.
COLORREF pixel(HWND w, int x, int y)
{
    HDC dc = GetDC(w);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    return c;
}

// GetWindowRect gives screen coordinates. Mapping both corners from the screen (window 0) into the
// parent gives a rectangle in the parent's client space, which is what the link-button rows
// expect.
RECT child_rect(HWND parent, int id)
{
    RECT r{};
    GetWindowRect(GetDlgItem(parent, id), &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(0, parent, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class DepartmentPanel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Done once per suite, before any case builds a program.
        InitGui();
        register_vorn_resources();
    }
    // The program with the sample open and the mark department as Marketing,
    // the department shown first.
    void SetUp() override
    {
        // CTest runs the cases side by side: each has its own folder.
        const fs::path folder = test_work_dir("appgui-work") /
                                (std::string("panel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing the folder first means a case never sees files left by an earlier run of
        // itself.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Only the files that exist in the bundled folder are copied, so a missing optional file
        // is not an error.
        for (const char* name : {"SAMPLE.VNB", "story.txt", "bgtables.tbl"})
            if (fs::exists(fs::path(kBundled) / name))
                fs::copy_file(fs::path(kBundled) / name, folder / name);
        // Set before the program object is created, so it is in place from the start.
        setenv("VORN_DATA_DIR", folder.c_str(), 1);
        app = std::make_unique<CVornApp>();
        app->about_at_start = false;
        // Keeps the base departments but puts the mark department in Marketing. It keeps a raw
        // pointer and hands it the view's hand cursor before attach_panels runs. The Departments
        // object owns the department, so dept is valid until the app is reset.
        app->assembly = [this](CVornView& v, const PanelMaker& panels) {
            Departments d = base_departments(v);
            auto mark = std::make_unique<MarkDepartment>();
            dept = mark.get();
            dept->hand = v.hand_cursor;
            d.marketing = std::move(mark);
            attach_panels(d, panels);
            return d;
        };
        ASSERT_TRUE(app->InitInstance());
        view = app->window();
        frame = app->frame();
        ScriptedHost host;
        // The background dialog that opening shows is confirmed with OK. The chosen path answers
        // Open's file question.
        host.OnDialog(IDD_BACKGROUND, [](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
        host.ChoosePath((folder / "SAMPLE.VNB").string());
        view->ExecuteCommand(ID_OPEN);
        session = view->session();
        ASSERT_NE(session, nullptr);
        // Confirms that the session uses the very object the assembly built.
        ASSERT_EQ(session->marketing, dept);
        panel = dept->window_handle();
        ASSERT_NE(panel, 0u) << "Marketing is shown first: its panel exists";
        // Flushes the pending paint so every case starts with the mark already drawn and paints at
        // least 1.
        UpdateWindow(panel);
    }
    void TearDown() override
    {
        // The program is closed only while its frame still exists. It stops the run, then answers
        // the unsaved-play and exit questions so closing does not wait.
        if (frame != nullptr && IsWindow(frame->m_hWnd)) {
            ScriptedHost host;
            // Play not saved is let go.
            host.Answer(IDNO, "", "has run since it was last saved");
            host.Answer(IDYES, "", "Are you sure you want to exit?");
            if (view->session() != nullptr)
                view->session()->run_state = RUN_STOPPED;
            frame->SendMessage(WM_CLOSE, 0, 0);
        }
        app.reset();
        // After the program is gone, whatever the window layer still holds is cleared for the next
        // case.
        ResetWindowsForTest();
    }

    std::unique_ptr<CVornApp> app;
    CVornWindow* view = nullptr;
    CMainFrame* frame = nullptr;
    CVornView* session = nullptr;
    MarkDepartment* dept = nullptr;
    HWND panel = 0;
};

} // namespace

TEST_F(DepartmentPanel, TheDepartmentPaintsItsMarkBelowTheBandWithTheViewsScale)
{
    EXPECT_GE(dept->paints, 1);
    EXPECT_FLOAT_EQ(dept->scale.first, session->scale_x);
    EXPECT_FLOAT_EQ(dept->scale.second, session->scale_y);
    // Checks one pixel inside the mark and the two just outside its left and right edges.
    EXPECT_EQ(pixel(panel, 105, 65), RGB(255, 0, 0));
    EXPECT_EQ(pixel(panel, 99, 65), RGB(192, 192, 192));
    EXPECT_EQ(pixel(panel, 110, 65), RGB(192, 192, 192));
    RECT client{};
    GetClientRect(panel, &client);
    EXPECT_EQ(dept->sized, std::make_pair(static_cast<int>(client.right), static_cast<int>(client.bottom)));

    // The link buttons sit in the 30-pixel title band, at their places.
    session->ShowDepartmentLinkButtons(1, 1);
    session->ShowDepartmentLinkButtons(1, 2);
    struct Row {
        int id;
        RECT rect;
    };
    // Each row is an id and its rectangle in panel client coordinates. Buttons 302 and 301 meet at
    // x 145, and every bottom stays within the 30-pixel band.
    for (const Row& r : {Row{102, {3, 5, 73, 25}}, Row{302, {80, 5, 145, 25}}, Row{301, {145, 5, 210, 25}}}) {
        const RECT got = child_rect(panel, r.id);
        EXPECT_EQ(got.left, r.rect.left) << r.id;
        EXPECT_EQ(got.top, r.rect.top) << r.id;
        EXPECT_EQ(got.right, r.rect.right) << r.id;
        EXPECT_EQ(got.bottom, r.rect.bottom) << r.id;
        EXPECT_LE(got.bottom, 30) << r.id;
    }
    UpdateWindow(panel);
    const fs::path pictures = test_output_dir("appgui-png");
    fs::create_directories(pictures);
    // Writes a picture of the whole frame to the test output folder.
    EXPECT_TRUE(SaveWindowPng(frame->m_hWnd, (pictures / "department_panel_mark.png").c_str()));
}

TEST_F(DepartmentPanel, MouseEventsReachTheDepartmentAtClientPoints)
{
    dept->events.clear();
    SimulateMouseDown(panel, Button::Left, 105, 65);
    SimulateMouseUp(panel, Button::Left, 106, 66);
    SimulateMouseDoubleClick(panel, Button::Left, 107, 67);
    // A double click is followed by its own button-up, which the department logs as a plain "left
    // up".
    SimulateMouseUp(panel, Button::Left, 107, 67);
    SimulateMouseDown(panel, Button::Right, 200, 300);
    SimulateMouseUp(panel, Button::Right, 201, 301);
    SimulateMouseMove(panel, 42, 43);
    const std::vector<std::string> expected{"left down 105 65",   "left up 106 66",  "double click 107 67",
                                            "left up 107 67",     "right down 200 300", "right up 201 301",
                                            "move 42 43"};
    EXPECT_EQ(dept->events, expected);
}

TEST_F(DepartmentPanel, TheCursorIsTheDepartmentsOverItsMarkAndTheArrowElsewhere)
{
    // Without a loaded hand cursor, the check over the mark would compare 0 with 0.
    ASSERT_NE(dept->hand, 0u) << "the program's hand cursor is loaded";
    SimulateMouseMove(panel, 104, 64);
    EXPECT_EQ(GetCursor(), dept->hand);
    SimulateMouseMove(panel, 150, 150);
    // cursor_at returns 0 here, and the panel falls back to the arrow.
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW));
}

TEST_F(DepartmentPanel, ChildControlsLiveOnThePanelAndReportToTheDepartment)
{
    EXPECT_EQ(dept->child_parent, panel);
    ASSERT_NE(dept->button, 0u);
    EXPECT_EQ(GetParent(dept->button), panel);
    EXPECT_EQ(GetDlgItem(panel, MARK_BUTTON), dept->button);
    dept->events.clear();
    SimulateMouseDown(dept->button, Button::Left, 5, 5);
    SimulateMouseUp(dept->button, Button::Left, 5, 5);
    // One click yields exactly one command, carrying the button's id.
    EXPECT_EQ(dept->events, std::vector<std::string>{"command 777 0"});
}

TEST_F(DepartmentPanel, InvalidatingTheDepartmentsAreaRepaintsThroughTheSeam)
{
    const int before = dept->paints;
    dept->mark_colour = RGB(0, 0, 255);
    // Changing the colour alone paints nothing; the pixel stays red until the area is invalidated.
    EXPECT_EQ(pixel(panel, 105, 65), RGB(255, 0, 0)) << "nothing repaints by itself";
    // Only the mark's rectangle is invalidated, and the following UpdateWindow paints exactly
    // once.
    dept->invalidate(&kMark, false);
    UpdateWindow(panel);
    EXPECT_EQ(dept->paints, before + 1);
    EXPECT_EQ(pixel(panel, 105, 65), RGB(0, 0, 255));

    // A hidden department is not painted; shown again, it is.
    view->ExecuteCommand(ID_PRODUCTION);
    EXPECT_FALSE(IsWindowVisible(panel));
    const int hidden = dept->paints;
    // With the panel hidden after switching to Production, Repaint must not reach paint.
    dept->Repaint();
    UpdateWindow(panel);
    EXPECT_EQ(dept->paints, hidden);
    view->ExecuteCommand(ID_MARKETING);
    UpdateWindow(panel);
    EXPECT_GT(dept->paints, hidden);
}

// What the department draws reaches past the panel: the panel's bars reach
// the rest, exactly; the wheel (three lines a notch, parts of a notch adding
// up), the arrows and Page Up / Page Down once a click gives the panel the
// keyboard, and the bars move what is drawn; within the content's bounds.
// Content that fits takes the bars away and moves no more.
TEST_F(DepartmentPanel, ContentLargerThanThePanelScrollsByBarsWheelAndKeys)
{
    RECT before{};
    GetClientRect(panel, &before);
    // Reaching 300 wider and 1500 taller than the panel makes both bars appear.
    dept->reach = POINT{before.right + 300, before.bottom + 1500};
    dept->Repaint();
    UpdateWindow(panel);
    RECT client{};
    GetClientRect(panel, &client);
    EXPECT_LT(client.right, before.right) << "a vertical bar takes its room";
    EXPECT_LT(client.bottom, before.bottom) << "a horizontal bar takes its room";
    int least = 0, most_x = 0, most_y = 0;
    GetScrollRange(panel, SB_HORZ, &least, &most_x);
    GetScrollRange(panel, SB_VERT, &least, &most_y);
    // Each bar's maximum is the reach less the client size. For example, a client 383 high with
    // reach.y 1900 gives a vertical maximum of 1517.
    EXPECT_EQ(most_x, dept->reach.x - client.right);
    EXPECT_EQ(most_y, dept->reach.y - client.bottom);
    const ContentScroll& at = dept->content_scroll();

    // The wheel, over the panel: a notch down is three lines of 20.
    SimulateWheel(panel, 300, 300, -WHEEL_DELTA);
    EXPECT_EQ(at.y(), 60);
    EXPECT_EQ(GetScrollPos(panel, SB_VERT), 60);
    // Partial notches add up: 40 plus 40 is 80, less than a notch, so nothing moves. The third 40
    // makes 120, one notch up, taking y from 60 to 0.
    SimulateWheel(panel, 300, 300, 40);
    SimulateWheel(panel, 300, 300, 40);
    EXPECT_EQ(at.y(), 60) << "two thirds of a notch move nothing yet";
    SimulateWheel(panel, 300, 300, 40);
    EXPECT_EQ(at.y(), 0);
    SimulateWheel(panel, 300, 300, WHEEL_DELTA);
    EXPECT_EQ(at.y(), 0) << "not above the top";

    // The keys, once a click gives the panel the keyboard.
    SimulateSystemActivation(frame->m_hWnd);
    // Activating the frame and clicking the panel gives it the keyboard; the assertion checks this
    // before any key is sent.
    SimulateMouseDown(panel, Button::Left, 400, 300);
    SimulateMouseUp(panel, Button::Left, 400, 300);
    ASSERT_EQ(GetSystemFocusForTest(), panel);
    EXPECT_TRUE(SimulateKeyToFocus(VK_DOWN));
    EXPECT_EQ(at.y(), 20);
    SimulateKeyToFocus(VK_NEXT);
    // The page is the room below the band less one line. With a client 383 high that is 333, so y
    // goes from 20 to 353.
    const int page = (client.bottom - 30) - 20;
    EXPECT_EQ(at.y(), 20 + page) << "a page is the room below the band less a line";
    SimulateKeyToFocus(VK_PRIOR);
    // Prior takes 353 back to 20, and Up takes 20 to 0.
    SimulateKeyToFocus(VK_UP);
    EXPECT_EQ(at.y(), 0);
    SimulateKeyToFocus(VK_RIGHT);
    EXPECT_EQ(at.x(), 20);
    EXPECT_EQ(GetScrollPos(panel, SB_HORZ), 20);
    UpdateWindow(panel);
    EXPECT_EQ(pixel(panel, 85, 65), RGB(255, 0, 0)) << "the mark is drawn 20 to the left";
    EXPECT_EQ(pixel(panel, 105, 65), RGB(192, 192, 192));
    SimulateKeyToFocus(VK_LEFT);
    // The first Left takes x from 20 to 0; the second is held at the left edge.
    SimulateKeyToFocus(VK_LEFT);
    EXPECT_EQ(at.x(), 0) << "not left of the left edge";

    // The bars, to the far corner and no further.
    SimulateScroll(panel, SB_VERT, SB_BOTTOM);
    SimulateScroll(panel, SB_HORZ, SB_BOTTOM);
    EXPECT_EQ(at.y(), most_y);
    EXPECT_EQ(at.x(), most_x);
    SimulateKeyToFocus(VK_NEXT);
    SimulateWheel(panel, 300, 300, -WHEEL_DELTA);
    EXPECT_EQ(at.y(), most_y);

    // Content that fits: no bars, and nothing moves.
    dept->reach = POINT{0, 0};
    dept->Repaint();
    UpdateWindow(panel);
    GetScrollRange(panel, SB_VERT, &least, &most_y);
    EXPECT_EQ(most_y, 0);
    EXPECT_EQ(at.x(), 0);
    EXPECT_EQ(at.y(), 0);
    SimulateWheel(panel, 300, 300, -WHEEL_DELTA);
    SimulateKeyToFocus(VK_DOWN);
    EXPECT_EQ(at.y(), 0);
    UpdateWindow(panel);
    EXPECT_EQ(pixel(panel, 105, 65), RGB(255, 0, 0)) << "the mark is back at its place";
}

// Headless: no panel, so nothing paints and nothing is handed to the department.
TEST(DepartmentPanelHeadless, NoPanelNoPaint)
{
    MarkDepartment* dept = nullptr;
    // The headless session has its timer disabled and builds the departments without
    // attach_panels, so no panel is made.
    SessionManager sessions(Configuration{.timer_enabled = false}, [&](CVornView& v) {
        Departments d = base_departments(v);
        auto mark = std::make_unique<MarkDepartment>();
        dept = mark.get();
        d.marketing = std::move(mark);
        return d;
    });
    StartOptions options;
    options.seed = 1;
    const fs::path cwd = fs::current_path();
    // The session starts with the bundled folder as the working directory, and the previous
    // directory is restored afterwards.
    fs::current_path(kBundled);
    ASSERT_TRUE(sessions.StartSession(kBundled + "/SAMPLE.VNB", options));
    fs::current_path(cwd);
    ASSERT_NE(dept, nullptr);
    // The department counts as visible yet has no window and no handle.
    EXPECT_EQ(dept->visible(), 1);
    EXPECT_EQ(dept->window(), nullptr);
    EXPECT_EQ(dept->window_handle(), 0u);
    // Repaint and switching departments reach nothing: no paint, no child controls and no logged
    // events.
    dept->Repaint();
    sessions.view()->SwitchDepartment(ID_PRODUCTION);
    sessions.view()->SwitchDepartment(ID_MARKETING);
    EXPECT_EQ(dept->paints, 0);
    EXPECT_EQ(dept->child_parent, 0u);
    EXPECT_TRUE(dept->events.empty());
}
