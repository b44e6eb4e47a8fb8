// The framework classes: handlers called through the window procedure,
// dialogs by template id with data exchange, self-deleting modeless
// dialogs, frame/view command routing and the tree's notices.
#include "vorn_test_paths.h"
#include "plat/config.h"
#include "plat/fw/app.h"
#include "plat/fw/dialog.h"
#include "plat/fw/frame.h"
#include "plat/fw/wnd.h"
#include "plat/fw/wrappers.h"
#include "plat/loop.h"
#include "plat/modal.h"
#include "plat/module.h"
#include "plat/res.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace plat;

// IDs for the single dialog template and its two edit controls. The buttons use the standard IDOK
// and IDCANCEL, so the dialog's default OK and Cancel handling applies to them.
constexpr int IDD_QTY = 400;
constexpr int IDC_QTY = 401;
constexpr int IDC_NOTE = 402;
// Base style shared by every control in the template.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The two edits are listed before the buttons, in the order the Tab test expects: Tab from IDC_QTY
// lands on IDC_NOTE.
const DlgItemTemplate kQtyItems[] = {
    {"EDIT", IDC_QTY, "", kChild | WS_TABSTOP | WS_BORDER, 0, 10, 10, 80, 20},
    {"EDIT", IDC_NOTE, "", kChild | WS_TABSTOP | WS_BORDER, 0, 10, 40, 80, 20},
    {"BUTTON", IDOK, "OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 100, 10, 60, 22},
    {"BUTTON", IDCANCEL, "Cancel", kChild | WS_TABSTOP, 0, 100, 40, 60, 22},
};
// RegisterDialogTemplates receives this table in SetUpTestSuite, and CDialog(IDD_QTY) then finds
// the entry through the resource handle set there.
const DlgTemplate kDialogs[] = {
    {IDD_QTY, "Quantity", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 20, 20, 170, 70, nullptr, 0, kQtyItems},
};

// Two members are bound to the edits, and their start values 5 and "first" let the tests see data
// going into the controls and back.
class QtyDialog : public CDialog {
public:
    QtyDialog() : CDialog(IDD_QTY) {}
    int m_qty = 5;
    std::string m_note = "first";
    // Counts OnInitDialog runs, so a test can check that a failed OK does not initialize the
    // dialog a second time.
    int initCalls = 0;
    BOOL OnInitDialog() override
    {
        ++initCalls;
        // The test expects this base call to fill the controls from m_qty and m_note; the first
        // test reads "5" from IDC_QTY right after it.
        return CDialog::OnInitDialog();
    }
    // When saving, DDV_MinMaxInt checks the value DDX_Text just read. A value outside 1..99, such
    // as the 150 in the first test, shows the range box and leaves the dialog open with focus on
    // IDC_QTY.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_QTY, m_qty);
        DDV_MinMaxInt(dx, m_qty, 1, 99);
        DDX_Text(dx, IDC_NOTE, m_note);
    }
};

// Counts destructor runs, so the modeless test can see that the object freed itself.
int g_deleted = 0;
class SelfDeleting : public CDialog {
public:
    SelfDeleting() : CDialog(IDD_QTY) {}
    ~SelfDeleting() override { ++g_deleted; }
    // Deletes the object once its window is gone. Such a dialog must therefore be made with new
    // and not touched after its window is destroyed.
    void PostNcDestroy() override { delete this; }
};

// The module and dialog templates are registered once per suite. TearDown resets the windows after
// each test, so a window left over from one test cannot affect the next.
class FrameworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Order matters here: the GUI comes first, then the module, then the templates registered
        // to that module, and last the module becomes the resource handle that dialogs and menus
        // are loaded from.
        InitGui();
        HINSTANCE m = RegisterModule("FWTEST.EXE", nullptr);
        RegisterDialogTemplates(m, kDialogs);
        AfxSetResourceHandle(m);
    }
    void TearDown() override { ResetWindowsForTest(); }
};

TEST_F(FrameworkTest, DoModalExchangesDataAndChecksRange)
{
    ScriptedHost host;
    // This sets up the reply to the one message box that the bad value raises; the test later
    // checks the box text against the range message.
    host.Answer(IDOK, "", "Please enter an integer between 1 and 99.");
    int attempt = 0;
    std::string shown;
    // The script runs while the dialog is up inside DoModal, and it receives the live dialog
    // handle.
    host.OnDialog(IDD_QTY, [&](HWND dlg) {
        char buf[32] = {};
        GetDlgItemText(dlg, IDC_QTY, buf, sizeof buf);
        shown = buf;
        // First an out-of-range value: the box, the dialog stays; then a good one.
        SetDlgItemText(dlg, IDC_QTY, "150");
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // After the failed OK the dialog is still visible, so attempt becomes 1. Had validation
        // let OK through, the window would be hidden and attempt would be 0.
        attempt = IsWindowVisible(dlg) ? 1 : 0;
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_QTY)) << "focus goes back to the bad field";
        SetDlgItemText(dlg, IDC_QTY, "12");
        SetDlgItemText(dlg, IDC_NOTE, "rush");
        // This OK passes the 1..99 check, so DoModal returns IDOK with both members saved.
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    QtyDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, "5") << "OnInitDialog put the members into the controls";
    EXPECT_EQ(attempt, 1);
    // Exactly one box appears, because only the attempt with 150 failed.
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].text, "Please enter an integer between 1 and 99.");
    EXPECT_EQ(dlg.m_qty, 12);
    EXPECT_EQ(dlg.m_note, "rush");
    // Two OK presses led to only one OnInitDialog.
    EXPECT_EQ(dlg.initCalls, 1);
    // After DoModal the window is gone and m_hWnd is 0, while the C++ object is still usable.
    EXPECT_EQ(dlg.m_hWnd, 0u) << "the object lets go of its window";
}

// WM_CLOSE ends the dialog as Cancel, and nothing is saved: the 77 typed into the edit never
// reaches m_qty, which stays 5.
TEST_F(FrameworkTest, CancelLeavesTheMembers)
{
    ScriptedHost host;
    host.OnDialog(IDD_QTY, [](HWND dlg) {
        SetDlgItemText(dlg, IDC_QTY, "77");
        SendMessage(dlg, WM_CLOSE, 0, 0);
    });
    QtyDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_qty, 5);
}

// Create makes the dialog modeless. Cancel destroys its window and PostNcDestroy deletes the
// object, so d must not be used after the SendMessage.
TEST_F(FrameworkTest, ModelessDialogDeletesItselfOnCancel)
{
    g_deleted = 0;
    auto* d = new SelfDeleting();
    ASSERT_TRUE(d->Create(IDD_QTY));
    // The handle is copied first because d is freed inside the SendMessage below.
    const HWND h = d->m_hWnd;
    ASSERT_TRUE(IsWindow(h));
    SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(g_deleted, 1);
}

// A window whose handlers record the order they ran in.
class Recorder : public CWnd {
public:
    std::vector<std::string> log;
    // Logs the name from the create struct and then chains to the base. An entry here proves the
    // object was attached before WM_CREATE arrived.
    int OnCreate(CREATESTRUCT* cs) override
    {
        log.push_back(std::string("create:") + (cs->lpszName ? cs->lpszName : ""));
        return CWnd::OnCreate(cs);
    }
    void OnSize(UINT, int cx, int cy) override { log.push_back("size:" + std::to_string(cx) + "x" + std::to_string(cy)); }
    void OnLButtonDown(UINT, POINT pt) override { log.push_back("down:" + std::to_string(pt.x) + "," + std::to_string(pt.y)); }
    // This is the hook for messages without a named handler. Returning FALSE leaves a message to
    // normal handling; for WM_USER+7 it logs wParam and sets result to 99, which SendMessage then
    // returns.
    BOOL OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) override
    {
        if (msg != WM_USER + 7)
            return FALSE;
        log.push_back("private:" + std::to_string(wParam));
        result = 99;
        return TRUE;
    }
    // Adds WS_EX_CLIENTEDGE before the window exists; the test reads it back through GWL_EXSTYLE.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        return TRUE;
    }
    // Overrides the base without deleting anything, because Recorder lives on the stack; the
    // "gone" entry marks that destruction has finished.
    void PostNcDestroy() override { log.push_back("gone"); }
};

TEST_F(FrameworkTest, HandlersRunThroughTheWindowProcedure)
{
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "rec", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200, 100, 0, 0));
    EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
    EXPECT_TRUE(GetWindowLong(w.m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << "PreCreateWindow changed the style";
    // Creation logs WM_CREATE first and a WM_SIZE after it.
    ASSERT_GE(w.log.size(), 2u);
    EXPECT_EQ(w.log[0], "create:rec") << "the object sees its own WM_CREATE";
    // rfind with position 0 returns 0 only when the entry starts with "size:", so the actual size
    // values are not pinned down.
    EXPECT_EQ(w.log[1].rfind("size:", 0), 0u);
    EXPECT_EQ(w.SendMessage(WM_USER + 7, 3, 0), 99);
    // A mouse press at client point 12,34 reaches OnLButtonDown with those coordinates.
    SimulateMouseDown(w.m_hWnd, Button::Left, 12, 34);
    EXPECT_EQ(w.log.back(), "down:12,34");
    w.DestroyWindow();
    EXPECT_EQ(w.log.back(), "gone");
    EXPECT_EQ(w.m_hWnd, 0u);
}

TEST_F(FrameworkTest, FromHandleWrapsForeignWindows)
{
    // The raw API makes this window, so no CWnd object is attached to it.
    HWND plain = CreateWindowEx(0, "PlatWnd", "plain", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    // FromHandle wraps the unattached handle and returns the same wrapper on a second call.
    // FromHandlePermanent finds nothing for it, and handle 0 gives nullptr.
    CWnd* a = CWnd::FromHandle(plain);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandle(plain), a);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(a->GetWindowText(), "plain");
    EXPECT_EQ(CWnd::FromHandle(0), nullptr);
}

// The grid's cell editor: keeps Tab, sees it in OnKeyDown, the rest as usual.
class CellEdit : public CEdit {
public:
    int tabs = 0;
    // Adds DLGC_WANTTAB to whatever the base edit asks for, so the dialog's Tab navigation leaves
    // that key to this control.
    UINT OnGetDlgCode() override { return CEdit::OnGetDlgCode() | DLGC_WANTTAB; }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override
    {
        // The base runs first, so normal edit handling of the key still happens; only then is Tab
        // counted.
        CEdit::OnKeyDown(key, repeat, flags);
        if (key == VK_TAB)
            ++tabs;
    }
};

TEST_F(FrameworkTest, DerivedEditInADialogKeepsTab)
{
    // A plain CDialog made modeless; the derived edit is added afterwards as a child with ID 500.
    CDialog dlg(IDD_QTY);
    ASSERT_TRUE(dlg.Create(IDD_QTY));
    dlg.ShowWindow(SW_SHOW);
    CellEdit edit;
    RECT rc{10, 70, 90, 90};
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER, rc, &dlg, 500));
    edit.SetFocus();
    // Tab stays in the derived edit: tabs becomes 1 and focus does not move.
    SimulateKeyDown(edit.m_hWnd, VK_TAB, "\t");
    EXPECT_EQ(edit.tabs, 1);
    EXPECT_EQ(GetFocus(), edit.m_hWnd);
    // Other keys still type as usual: 'A' with the text "a" becomes the edit's text.
    SimulateKeyDown(edit.m_hWnd, 'A', "a");
    EXPECT_EQ(edit.GetWindowText(), "a");
    // A plain edit of the same dialog passes Tab to the dialog.
    HWND qty = GetDlgItem(dlg.m_hWnd, IDC_QTY);
    SetFocus(qty);
    // The plain edit lacks DLGC_WANTTAB, so Tab moves focus to the next tab stop, IDC_NOTE.
    SimulateKeyDown(qty, VK_TAB, "\t");
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg.m_hWnd, IDC_NOTE));
    dlg.DestroyWindow();
}

constexpr int IDR_MAIN = 500;
constexpr UINT ID_RUN = 600, ID_STOP = 601;
// One "&Simulation" popup holding Run and Stop. The bar entry has ID 0 and a sub-array, which
// makes it the popup.
const MenuTemplateItem kSimMenu[] = {{"&Run", ID_RUN, 0, {}}, {"&Stop", ID_STOP, 0, {}}};
const MenuTemplateItem kBar[] = {{"&Simulation", 0, 0, kSimMenu}};
const MenuTemplate kMenus[] = {{IDR_MAIN, kBar}};

// Records, in order, which object handled each command.
std::vector<std::string> g_route;
class TestView : public CView {
public:
    // Handles only ID_RUN; returning FALSE for every other command lets it go on to other
    // handlers.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        if (LOWORD(wParam) != ID_RUN)
            return FALSE;
        g_route.push_back("view:run");
        return TRUE;
    }
};
class TestFrame : public CFrameWnd {
public:
    bool running = false;
    // The frame takes ID_STOP itself and passes everything else to CFrameWnd::OnCommand. The test
    // shows that route bringing ID_RUN to the view and ID_APP_EXIT to the application.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == ID_STOP) {
            g_route.push_back("frame:stop");
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    // Runs for each item when a popup opens. Stop is enabled only while running is true, and other
    // items are left as they are.
    void OnUpdateCommandUI(UINT id, CCmdUI& ui) override
    {
        if (id == ID_STOP)
            ui.Enable(running);
    }
};
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("FWTEST") {}
    int idleCalls = 0;
    int depthSeenInIdle = -1;
    // Counts calls and returns FALSE, which asks for no more idle time.
    BOOL OnIdle(LONG) override
    {
        ++idleCalls;
        return FALSE;
    }
};

TEST_F(FrameworkTest, TemplateBuildsFrameViewDocumentAndRoutesCommands)
{
    RegisterMenuTemplates(AfxGetResourceHandle(), kMenus);
    TestApp app;
    g_route.clear();
    // The template builds the document, frame and view through these factories when a document is
    // opened.
    CSingleDocTemplate tpl(IDR_MAIN, [] { return new CDocument(); }, [] { return new TestFrame(); },
                           [] { return new TestView(); });
    app.AddDocTemplate(&tpl);
    // A nullptr path opens a new empty document, and the created frame becomes app.m_pMainWnd.
    CDocument* doc = tpl.OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetActiveView(), nullptr);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    HMENU bar = GetMenu(frame->m_hWnd);
    ASSERT_NE(bar, 0u);
    // The view fills the frame's client area.
    RECT fc, vr;
    // Both client rects start at 0,0, so equal right and bottom edges mean the view is the size of
    // the frame's client area.
    frame->GetClientRect(&fc);
    frame->GetActiveView()->GetClientRect(&vr);
    EXPECT_EQ(vr.right, fc.right);
    EXPECT_EQ(vr.bottom, fc.bottom);

    // Both commands are sent to the frame. The log shows ID_RUN reached the view while ID_STOP
    // stayed in the frame, in that order.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_RUN, 0), 0);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_STOP, 1), 0);
    EXPECT_EQ(g_route, (std::vector<std::string>{"view:run", "frame:stop"}));

    // Opening the popup runs the update handlers.
    HMENU sim = GetSubMenu(bar, 0);
    // Stop is grayed while running is false and enabled once it is true, because the state is
    // worked out again each time the popup opens.
    frame->SendMessage(WM_INITMENUPOPUP, sim, 0);
    EXPECT_EQ(GetMenuState(sim, ID_STOP, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    frame->running = true;
    frame->SendMessage(WM_INITMENUPOPUP, sim, 0);
    EXPECT_EQ(GetMenuState(sim, ID_STOP, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // ID_APP_EXIT reaches the application, which closes the main window;
    // the frame deletes itself.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(FrameworkTest, RecentFilesKeepFourNewestFirst)
{
    TestApp app;
    // Capacity 4. After "e.vnb" the list is e, d, c, b, since "a.vnb" has fallen off; "B.VNB" goes
    // in front and the list is cut back to four entries.
    app.LoadStdProfileSettings(4);
    for (const char* f : {"a.vnb", "b.vnb", "c.vnb", "d.vnb", "e.vnb", "B.VNB"})
        app.AddToRecentFileList(f);
    EXPECT_EQ(app.RecentFiles(), (std::vector<std::string>{"B.VNB", "e.vnb", "d.vnb", "c.vnb"}));
}

class TreeRecorder : public CTreeCtrl {
public:
    // Each pair is a code and an item: 1 for a first expansion, 2 for a selection, 3 for a click.
    std::vector<std::pair<int, HTREEITEM>> sent; // as the decision tree reports them
    void OnItemExpanded(NMTREEVIEW* nm, LRESULT* result) override
    {
        // Reports an expansion only when the item is now expanded and not yet marked as expanded
        // once.
        if ((nm->itemNew.state & TVIS_EXPANDED) && !(nm->itemNew.state & TVIS_EXPANDEDONCE))
            sent.emplace_back(1, nm->itemNew.hItem);
        *result = 0;
    }
    void OnSelChanged(NMTREEVIEW* nm, LRESULT* result) override
    {
        // Selection changes to no item are skipped.
        if (nm->itemNew.hItem)
            sent.emplace_back(2, nm->itemNew.hItem);
        *result = 0;
    }
    void OnClick(NMHDR*, LRESULT* result) override
    {
        sent.emplace_back(3, 0);
        // A click clears any drop highlight.
        SelectDropTarget(0);
        *result = 0;
    }
};

TEST_F(FrameworkTest, TreeNoticesReachTheTreeObject)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 300, 0, 0));
    TreeRecorder tree;
    RECT rc{0, 0, 280, 260};
    ASSERT_TRUE(tree.Create(WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, rc, &parent, 13));
    HTREEITEM root = tree.InsertItem("Decisions", 0, 0);
    HTREEITEM child = tree.InsertItem("Week 1", 1, 1, root);
    EXPECT_EQ(tree.GetChildItem(root), child);
    EXPECT_EQ(tree.GetParentItem(child), root);
    EXPECT_EQ(tree.GetItemText(child), "Week 1");
    EXPECT_EQ(tree.GetCount(), 2u);

    // A programmatic selection is reported too.
    tree.SelectItem(root);
    // A selection set from code still produced exactly one code-2 entry, for root.
    ASSERT_EQ(tree.sent.size(), 1u);
    EXPECT_EQ(tree.sent[0], (std::pair<int, HTREEITEM>{2, root}));
    tree.sent.clear();

    // Expanding by message reports nothing and marks the item expanded once.
    tree.Expand(root, TVE_EXPAND);
    // Expanding by message logged nothing, yet it still set TVIS_EXPANDEDONCE.
    EXPECT_TRUE(tree.sent.empty());
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDEDONCE));

    // A click reports 3 before the selection's 2.
    tree.SelectDropTarget(child);
    EXPECT_EQ(tree.GetDropHilightItem(), child);
    SimulateMouseDown(tree.m_hWnd, Button::Left, 60, 26);
    SimulateMouseUp(tree.m_hWnd, Button::Left, 60, 26);
    ASSERT_FALSE(tree.sent.empty());
    // The click logs 3 first. A selection change may or may not follow, so the second entry is
    // checked only when there is one.
    EXPECT_EQ(tree.sent[0].first, 3);
    EXPECT_EQ(tree.GetDropHilightItem(), 0u) << "the click cleared the drop highlight";
    if (tree.sent.size() > 1) {
        EXPECT_EQ(tree.sent[1].first, 2);
    }
}

TEST_F(FrameworkTest, NoIdleCallsInsideAModalDialog)
{
    ScriptedHost host;
    TestApp app;
    int idleBefore = -1;
    // Pumping events inside the modal dialog must not call OnIdle, and ModalDepth above 0 shows
    // the code is inside the modal loop. EndDialog with IDCANCEL becomes the result of DoModal.
    host.OnDialog(IDD_QTY, [&](HWND dlg) {
        idleBefore = app.idleCalls;
        PumpEvents(30);
        EXPECT_EQ(app.idleCalls, idleBefore);
        EXPECT_GT(ModalDepth(), 0);
        EndDialog(dlg, IDCANCEL);
    });
    QtyDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace

namespace {

class PaintedView : public CView {
public:
    // Fills the rectangle from 20,20 to 220,120 with green and writes text below it. The PNG test
    // samples 100,60 inside the rectangle and 300,60 outside it.
    void OnDraw(HDC hdc) override
    {
        RECT rc{20, 20, 220, 120};
        HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
        FillRect(hdc, &rc, b);
        DeleteObject(b);
        // 20 is the length of the string literal.
        TextOut(hdc, 20, 130, "View drawn in OnDraw", 20);
    }
};

// A frame that sets a menu of its own while it is made (a translated copy,
// say) keeps it: the template's menu goes only to a frame that has none.
class OwnMenuFrame : public CFrameWnd {
public:
    HMENU own = 0;
    // The base OnCreate runs first. If it succeeds, the frame loads the template menu, renames the
    // first popup and sets that menu; the test expects it to remain the frame's menu afterwards.
    int OnCreate(CREATESTRUCT* cs) override
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        own = LoadMenu(AfxGetResourceHandle(), IDR_MAIN);
        // Replaces position 0 with the same submenu under a new title, so only the label changes.
        ModifyMenu(own, 0, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(GetSubMenu(own, 0)), "&Simulation (own)");
        ::plat::SetMenu(m_hWnd, own);
        return 0;
    }
};

TEST_F(FrameworkTest, MenuSetWhileTheFrameIsMadeStays)
{
    RegisterMenuTemplates(AfxGetResourceHandle(), kMenus);
    TestApp app;
    CSingleDocTemplate tpl(IDR_MAIN, [] { return new CDocument(); }, [] { return new OwnMenuFrame(); },
                           [] { return new TestView(); });
    ASSERT_NE(tpl.OpenDocumentFile(nullptr), nullptr);
    auto* frame = dynamic_cast<OwnMenuFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    const HMENU own = frame->own;
    ASSERT_NE(own, 0u);
    // The frame still holds the menu it set, not the one the template would give it.
    EXPECT_EQ(GetMenu(frame->m_hWnd), own);
    char title[64] = {};
    GetMenuString(GetMenu(frame->m_hWnd), 0, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, "&Simulation (own)");
    frame->DestroyWindow();
    DestroyMenu(own);
}

TEST_F(FrameworkTest, FrameWithMenuBarAndViewRendersToPng)
{
    RegisterMenuTemplates(AfxGetResourceHandle(), kMenus);
    TestApp app;
    CSingleDocTemplate tpl(IDR_MAIN, [] { return new CDocument(); }, [] { return new TestFrame(); },
                           [] { return new PaintedView(); });
    ASSERT_NE(tpl.OpenDocumentFile(nullptr), nullptr);
    CWnd* frame = app.m_pMainWnd;
    ASSERT_NE(frame, nullptr);
    // The frame is made large enough for the view to contain point 300,60, outside the green
    // rectangle.
    frame->MoveWindow(20, 20, 420, 260);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    // Pumps events so the paint is handled before any pixel is read.
    PumpEvents(30);
    HWND view = static_cast<TestFrame*>(frame)->GetActiveView()->m_hWnd;
    EXPECT_EQ(GetSurfacePixel(view, 100, 60), RGB(0, 128, 0)) << "OnDraw drew into the view's surface";
    EXPECT_EQ(GetSurfacePixel(view, 300, 60), RGB(255, 255, 255)) << "the class brush erased the rest";
    // The image goes to the test output directory for "platform".
    const std::string path = (test_output_dir("platform") / "framework_frame.png").string();
    EXPECT_TRUE(SaveWindowPng(frame->m_hWnd, path.c_str()));
    frame->DestroyWindow();
}

} // namespace
