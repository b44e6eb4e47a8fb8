// The application object, its document template, frame, view and document.
#include "plat/fw/app.h"
#include "dialogs/dialogs_p.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/loop.h"
#include "plat/module.h"
#include "plat/profile.h"
#include "plat/uihost.h"
#include <algorithm>
#include <cstdio>
#include <string>

namespace plat {

namespace {
// The single application object: set by the CWinApp constructor and cleared by the destructor only
// if it is still the same object.
CWinApp* g_app = nullptr;
// 0 means no handle was set, so resources come from the module handle for null.
HINSTANCE g_resource = 0;
} // namespace

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetResourceHandle() { return g_resource ? g_resource : GetModuleHandle(nullptr); }
void AfxSetResourceHandle(HINSTANCE inst) { g_resource = inst; }

int AfxMessageBox(const char* text, UINT type)
{
    // Through the application the box gets its title and main-window owner; before one exists it
    // has no owner and no caption.
    if (g_app)
        return g_app->MessageBox(text, type);
    return ::plat::MessageBox(0, text, nullptr, type);
}

// ---- CWinApp -------------------------------------------------------------------------

CWinApp::CWinApp(const char* name) : m_name(name ? name : "")
{
    g_app = this;
    // m_pszAppName and m_pszProfileName point into member strings, so they must be repointed
    // whenever those strings are reassigned, as WinMain does. An empty name gives "app.ini".
    m_pszAppName = m_name.c_str();
    // The profile answers from the start, not only once WinMain runs.
    m_profilePath = ProfileDir() + "/" + (m_name.empty() ? std::string("app") : m_name) + ".ini";
    m_pszProfileName = m_profilePath.c_str();
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::WinMain(int argc, char** argv)
{
    // The GUI and controls are initialised before resources are read or InitInstance creates
    // windows.
    InitGui(argc, argv);
    InitControls();
    m_hInstance = AfxGetResourceHandle();
    char title[256] = {};
    // The title comes from the AFX_IDS_APP_TITLE string when one loads, otherwise from the
    // constructor's name.
    if (LoadString(m_hInstance, AFX_IDS_APP_TITLE, title, sizeof title) > 0)
        m_strTitle = title;
    else
        m_strTitle = m_name;
    m_pszAppName = m_strTitle.c_str();
    m_profilePath = ProfileDir() + "/" + (m_name.empty() ? std::string("app") : m_name) + ".ini";
    // The path string was reassigned just above, so the pointer is taken again.
    m_pszProfileName = m_profilePath.c_str();
    m_lpCmdLine.clear();
    // Arguments after the program name are joined with single spaces: {"prog", "a", "b c"} gives
    // "a b c", so quoting is lost.
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            m_lpCmdLine += ' ';
        m_lpCmdLine += argv[i];
    }
    // When InitInstance fails, no message loop runs and ExitInstance's code is returned.
    if (!InitInstance())
        return ExitInstance();
    return Run();
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        SetMainWindow(m_pMainWnd->m_hWnd);
    // The idle handler captures this; it is removed before ExitInstance so no idle call can come
    // after the loop ends.
    SetIdleHandler([this](LONG count) { return OnIdle(count); });
    const int code = RunMessageLoop();
    SetIdleHandler(nullptr);
    const int exitCode = ExitInstance();
    // A nonzero ExitInstance code wins: a loop code of 0 with an exit code of 3 gives 3, and an
    // exit code of 0 passes the loop's code through.
    return exitCode ? exitCode : code;
}

BOOL CWinApp::OnIdle(LONG) { return FALSE; }
int CWinApp::ExitInstance() { return 0; }

BOOL CWinApp::OnCommand(WPARAM wParam, LPARAM)
{
    // Only the command id in the low word is examined; FALSE tells the frame's routing that the
    // command was not handled.
    switch (LOWORD(wParam)) {
    case ID_APP_EXIT: OnAppExit(); return TRUE;
    case ID_FILE_NEW: OnFileNew(); return TRUE;
    default: return FALSE;
    }
}

void CWinApp::OnFileNew()
{
    // Only the first template added is used for a new file.
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit()
{
    // Exit goes through WM_CLOSE so the frame's own close handling runs; with no main window
    // nothing happens.
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        ::plat::SendMessage(m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* tpl)
{
    if (tpl)
        m_templates.push_back(tpl);
}

std::string CWinApp::GetProfileString(const char* section, const char* entry, const char* def) const
{
    char buf[1024] = {};
    // A value is limited to what fits in the 1024-byte buffer; a null default reads as empty.
    GetPrivateProfileString(section, entry, def ? def : "", buf, sizeof buf, m_profilePath.c_str());
    return buf;
}

int CWinApp::GetProfileInt(const char* section, const char* entry, int def) const
{
    return static_cast<int>(GetPrivateProfileInt(section, entry, def, m_profilePath.c_str()));
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) const
{
    return WritePrivateProfileString(section, entry, value, m_profilePath.c_str());
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) const
{
    char buf[16];
    // 16 bytes fit any int, including "-2147483648".
    std::snprintf(buf, sizeof buf, "%d", value);
    return WriteProfileString(section, entry, buf);
}

void CWinApp::LoadStdProfileSettings(int maxMru)
{
    // The count is clamped to 0..16, so 20 reads File1 to File16. Empty entries are skipped, which
    // closes any gaps in the list.
    m_maxMru = std::clamp(maxMru, 0, 16);
    m_recent.clear();
    for (int i = 1; i <= m_maxMru; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "File%d", i);
        const std::string v = GetProfileString("Recent File List", key, "");
        if (!v.empty())
            m_recent.push_back(v);
    }
}

void CWinApp::AddToRecentFileList(const char* path)
{
    if (!path || !*path || m_maxMru == 0)
        return;
    std::string p = path;
    // A path equal to an existing entry, ignoring case, is removed first so re-adding moves it to
    // the front: [B, a.txt] plus "A.TXT" gives [A.TXT, B].
    std::erase_if(m_recent, [&](const std::string& s) {
        return s.size() == p.size() && std::equal(s.begin(), s.end(), p.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    });
    m_recent.insert(m_recent.begin(), p);
    // Entries past m_maxMru fall off the end.
    if (static_cast<int>(m_recent.size()) > m_maxMru)
        m_recent.resize(static_cast<size_t>(m_maxMru));
    for (int i = 1; i <= m_maxMru; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "File%d", i);
        // Every slot from File1 to FileN is written; slots past the list get a null value instead
        // of keeping an older path.
        WriteProfileString("Recent File List", key,
                           i <= static_cast<int>(m_recent.size()) ? m_recent[static_cast<size_t>(i - 1)].c_str() : nullptr);
    }
}

void CWinApp::SetDialogBkColor(COLORREF bk, COLORREF text) { dialogs::SetDialogColors(bk, text); }

int CWinApp::MessageBox(const char* text, UINT type, HWND owner) const
{
    // With no owner given, the main window owns the box, and the caption is the app title or null
    // when the title is empty.
    if (!owner && m_pMainWnd)
        owner = m_pMainWnd->m_hWnd;
    return ::plat::MessageBox(owner, text, m_strTitle.empty() ? nullptr : m_strTitle.c_str(), type);
}

// ---- document template -----------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(int resourceId, std::function<CDocument*()> makeDoc,
                                       std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView)
    : m_nIDResource(resourceId), m_makeDoc(std::move(makeDoc)), m_makeFrame(std::move(makeFrame)),
      m_makeView(std::move(makeView))
{
}

CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

// There is one document: the document, frame and view are built on the first call and reused
// afterwards, and the path argument is ignored.
CDocument* CSingleDocTemplate::OpenDocumentFile(const char*)
{
    if (!m_pOnlyDoc) {
        CDocument* doc = m_makeDoc ? m_makeDoc() : new CDocument();
        CFrameWnd* frame = m_makeFrame ? m_makeFrame() : new CFrameWnd();
        // On a failed LoadFrame the document is deleted, but a frame that did get a window is not
        // deleted here.
        if (!frame->LoadFrame(m_nIDResource)) {
            delete doc;
            if (!frame->m_hWnd)
                delete frame;
            return nullptr;
        }
        CView* view = m_makeView ? m_makeView() : nullptr;
        // When the view fails, the view is deleted, the frame's window is destroyed and the
        // document is deleted, so the next call starts over.
        if (view && !view->CreateView(frame, doc)) {
            delete view;
            frame->DestroyWindow();
            delete doc;
            return nullptr;
        }
        doc->m_pFrame = frame;
        m_pOnlyDoc = doc;
        // The first frame made becomes the main window when there is none.
        if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd)
            app->m_pMainWnd = frame;
    }
    // OnNewDocument runs on every call, the first included; if it fails the call returns null but
    // the built document stays.
    if (!m_pOnlyDoc->OnNewDocument())
        return nullptr;
    // m_pView was linked by CreateView; the view is updated after the document has reset.
    if (CView* v = m_pOnlyDoc->m_pView)
        v->OnInitialUpdate();
    return m_pOnlyDoc;
}

// ---- frame ------------------------------------------------------------------------------

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    if (m_hAccel)
        DestroyAcceleratorTable(m_hAccel);
    // The menu set on the window goes with it.
    if (m_menu.m_hMenu && m_hWnd && ::plat::GetMenu(m_hWnd) == m_menu.m_hMenu)
        ::plat::SetMenu(m_hWnd, 0);
}

BOOL CFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT* rect, CWnd* parent,
                       int menuId, HINSTANCE inst)
{
    // A null rect gives CW_USEDEFAULT for position and size; otherwise the size is right minus
    // left and bottom minus top.
    const int x = rect ? rect->left : CW_USEDEFAULT;
    const int y = rect ? rect->top : CW_USEDEFAULT;
    const int cx = rect ? rect->right - rect->left : CW_USEDEFAULT;
    const int cy = rect ? rect->bottom - rect->top : CW_USEDEFAULT;
    // The window is created hidden so the menu is attached before it first shows; WS_VISIBLE is
    // honoured further down.
    if (!CreateEx(0, className, title, style & ~WS_VISIBLE, x, y, cx, cy, parent ? parent->m_hWnd : 0, 0))
        return FALSE;
    // The resource's menu, unless the frame set one of its own while it was
    // made (in OnCreate): that one is what the frame shows.
    if (menuId && ::plat::GetMenu(m_hWnd) == 0) {
        // The resource's menu is loaded from inst, or from the resource handle when inst is 0.
        if (m_menu.LoadMenu(inst ? inst : AfxGetResourceHandle(), menuId))
            ::plat::SetMenu(m_hWnd, m_menu.m_hMenu);
    }
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(int resourceId, DWORD style, CWnd* parent, HINSTANCE inst)
{
    if (!inst)
        inst = AfxGetResourceHandle();
    std::string title;
    char buf[256] = {};
    if (LoadString(inst, static_cast<UINT>(resourceId), buf, sizeof buf) > 0) {
        title = buf;
        // Only the text before the first newline is the title: "Title\nrest" gives "Title". When
        // no string loads, the app title is used.
        title = title.substr(0, title.find('\n'));
    } else if (CWinApp* app = AfxGetApp()) {
        title = app->m_strTitle;
    }
    if (!Create(nullptr, title.c_str(), style, nullptr, parent, resourceId, inst))
        return FALSE;
    // Accelerators share the frame's resource id and are optional.
    m_hAccel = LoadAccelerators(inst, resourceId);
    if (m_hAccel)
        SetWindowAccelerators(m_hWnd, m_hAccel);
    return TRUE;
}

void CFrameWnd::SetActiveView(CView* view) { m_pViewActive = view; }

CDocument* CFrameWnd::GetActiveDocument() const { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A command goes to the active view, then its document, then the application; the first to
    // return TRUE ends the routing.
    if (m_pViewActive && m_pViewActive->OnCommand(wParam, lParam))
        return TRUE;
    if (CDocument* doc = GetActiveDocument(); doc && doc->OnCommand(wParam, lParam))
        return TRUE;
    if (CWinApp* app = AfxGetApp(); app && app->OnCommand(wParam, lParam))
        return TRUE;
    return FALSE;
}

void CFrameWnd::OnInitMenuPopup(HMENU menu, UINT index, BOOL sysMenu)
{
    if (!sysMenu) {
        const int n = GetMenuItemCount(menu);
        for (int i = 0; i < n; ++i) {
            const UINT id = GetMenuItemID(menu, i);
            // Items with id 0 and 0xFFFFFFFF are skipped; every other item of a non-system popup
            // gets a CCmdUI with its id, position and menu.
            if (id == 0 || id == 0xFFFFFFFFu)
                continue;
            CCmdUI ui;
            ui.m_nID = id;
            ui.m_nIndex = static_cast<UINT>(i);
            ui.m_hMenu = menu;
            ui.m_pMenu = CMenu::FromHandle(menu);
            OnUpdateCommandUI(id, ui);
        }
    }
    // The base handler runs after the items are updated, for system menus too.
    CWnd::OnInitMenuPopup(menu, index, sysMenu);
}

void CFrameWnd::OnUpdateCommandUI(UINT, CCmdUI&) {}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CFrameWnd::RecalcLayout()
{
    if (!m_pViewActive || !m_pViewActive->m_hWnd)
        return;
    RECT rc;
    GetClientRect(&rc);
    // The active view fills the frame's whole client area at 0,0.
    m_pViewActive->MoveWindow(0, 0, rc.right, rc.bottom, TRUE);
}

void CFrameWnd::OnClose() { Default(); }

void CFrameWnd::OnDestroy()
{
    // The menu is taken off while the window still exists, so destroying the window does not take
    // m_menu's handle with it.
    if (m_menu.m_hMenu && ::plat::GetMenu(m_hWnd) == m_menu.m_hMenu)
        ::plat::SetMenu(m_hWnd, 0);
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    // The main-window pointer is cleared before the frame may delete itself.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    if (m_bAutoDelete)
        delete this;
}

// ---- document and view -------------------------------------------------------------------

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // Contents are cleared first, then the document counts as unmodified.
    m_bModified = FALSE;
    return TRUE;
}

CDocument::~CDocument()
{
    // The view's link back to a dying document is broken.
    if (m_pView && m_pView->m_pDocument == this)
        m_pView->m_pDocument = nullptr;
}

BOOL CDocument::OnCommand(WPARAM, LPARAM) { return FALSE; }
void CDocument::SetTitle(const char* title) { m_strTitle = title ? title : ""; }

BOOL CView::CreateView(CFrameWnd* frame, CDocument* doc)
{
    if (!frame || !frame->m_hWnd)
        return FALSE;
    // The document and view are linked both ways before CreateEx, so handlers run during creation
    // already see the document.
    m_pDocument = doc;
    if (doc)
        doc->m_pView = this;
    RECT rc;
    frame->GetClientRect(&rc);
    // The view is a visible child with id AFX_IDW_PANE_FIRST, sized to the frame's client area.
    if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rc.right, rc.bottom,
                  frame->m_hWnd, AFX_IDW_PANE_FIRST))
        return FALSE;
    // The view becomes active only when its window was created.
    frame->SetActiveView(this);
    return TRUE;
}

void CView::OnDraw(HDC) {}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(dc);
}

void CView::PostNcDestroy()
{
    // The document's link to this view is broken before the view may delete itself.
    if (m_pDocument && m_pDocument->m_pView == this)
        m_pDocument->m_pView = nullptr;
    if (m_bAutoDelete)
        delete this;
}

} // namespace plat
