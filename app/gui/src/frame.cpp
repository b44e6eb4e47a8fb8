// The application object, the main frame and the (empty) document.
#include "appgui/vorn_gui.h"
#include "appgui/tutor.h"
#include "app/folder_access.h"
#include "app/learn_file.h"
#include "app/user_folder.h"
#include "plat/path.h"
#include "plat/uihost.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/clock.h"
#include "plat/config.h"
#include "plat/help.h"
#include "plat/menu.h"
#include "plat/window.h"
#include <cstdio>

using namespace plat;

namespace {

bool g_app_started = false;

CVornView* started_view()
{
    return g_app_started ? active_view() : nullptr;
}

// A close confirmed while a tick or a dialog was open (the player can ask
// for Exit from inside one): the session cannot go from under them, so the
// dialogs are asked to close and the frame closes at the next idle moment.
CMainFrame* g_close_pending = nullptr;

bool refused_in_hold(CMainFrame& frame, const char* name)
{
    CVornWindow* w = frame.window();
    CVornView* v = w != nullptr ? w->session() : nullptr;
    if (v == nullptr || v->run_state != RUN_HOLD)
        return false;
    lang_message_box(frame.m_hWnd, "Can't quit in HOLD state !", name, MB_OK | MB_ICONQUESTION);
    return true;
}

// The student's entries still waiting for the learn file's lock (another
// program keeps it) are written before the program ends: tried again, and
// while the lock stays taken the student chooses between trying once more
// and keeping the program open, where they are written as soon as the file
// is free. True when nothing waits any more.
bool learn_entries_written(CMainFrame& frame, const char* name)
{
    while (learn_changes_waiting() && !retry_waiting_learn_changes(LEARN_LOCK_TRY_MS)) {
        const std::string box = "The course's learn file VORN.LRN is still in use by another program, and " +
                                waiting_learn_changes_words() +
                                " is not written into it yet.\nRetry tries again; Cancel keeps the program open, "
                                "and it is written as soon as the file is free.";
        if (lang_message_box(frame.m_hWnd, box.c_str(), name, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return false;
    }
    return true;
}

// Outside WM_CLOSE (from idle time) the frame is destroyed directly.
void finish_close(CMainFrame& frame, bool inCloseMessage)
{
    g_close_pending = nullptr;
    if (CVornWindow* w = frame.window())
        w->sessions().CloseSession();
    TutorFrameClosing(frame);
    WinHelp(frame.m_hWnd, "vorn.hlp", HELP_QUIT, 0);
    if (inCloseMessage)
        frame.CFrameWnd::OnClose();
    else
        frame.DestroyWindow();
}

// The frame's beat while the Timer pane counts and nothing else brings idle
// time: each beat is a message, and idle time follows it.
constexpr UINT_PTR TIMER_PANE_BEAT = 2;
constexpr UINT TIMER_PANE_BEAT_MS = 1000;
// How often entries waiting for the learn file's lock try it again.
constexpr DWORD LEARN_RETRY_MS = 500;

const char* app_name()
{
    return AfxGetApp() != nullptr ? AfxGetApp()->m_pszAppName : "VORNS";
}

} // namespace

// ---- frame -----------------------------------------------------------------------

namespace {
// The frame made last, while it lives.
CMainFrame* g_frame_made = nullptr;
} // namespace

CMainFrame::CMainFrame() { g_frame_made = this; }

CMainFrame::~CMainFrame()
{
    if (g_frame_made == this)
        g_frame_made = nullptr;
}

CVornWindow* CMainFrame::window() const { return CVornWindow::of(GetActiveView()); }

int CMainFrame::OnCreate(CREATESTRUCT* cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    LoadMainMenu(IDR_START_MENU);
    return 0;
}

void CMainFrame::LoadMainMenu(int menuId)
{
    HMENU old = plat::GetMenu(m_hWnd);
    HMENU menu = LoadMenu(AfxGetResourceHandle(), menuId);
    if (menu == 0)
        return;
    plat::SetMenu(m_hWnd, menu);
    if (old != 0)
        DestroyMenu(old);
    loaded_menu = menuId;
    // The bar's titles by position, then the items of the first and last
    // popups; the department popups between them are the department's.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[101] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        HMENU popup = GetSubMenu(menu, i);
        ModifyMenu(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(popup),
                   lang_translate(text));
        if (i != 0 && i != count - 1)
            continue;
        const int items = GetMenuItemCount(popup);
        for (int k = 0; k < items; ++k) {
            const UINT id = GetMenuItemID(popup, k);
            if (id == 0 || id == static_cast<UINT>(-1))
                continue;
            char item[101] = {};
            GetMenuString(popup, id, item, sizeof item, MF_BYCOMMAND);
            ModifyMenu(popup, id, MF_BYCOMMAND | MF_STRING, id, lang_translate(item));
        }
    }
    plat::DrawMenuBar(m_hWnd);
    if (HACCEL accel = LoadAccelerators(AfxGetResourceHandle(), IDR_SESSION_MENU); accel != 0 && menuId == IDR_SESSION_MENU)
        SetWindowAccelerators(m_hWnd, accel);
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == ID_EXIT) {
        plat::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
        return TRUE;
    }
    if (id == ID_FORECAST_KEY) {
        forecast_key();
        return TRUE;
    }
    CFrameWnd::OnCommand(wParam, lParam);
    CVornWindow* w = window();
    if (w != nullptr && id >= 301 && id <= 599) {
        CVornView* v = w->session();
        if (v != nullptr && v->current_department != nullptr)
            v->current_department->on_menu_command(v->current_department->translate_menu_options(static_cast<int>(id)));
    }
    return TRUE;
}

// The key a menu entry shows beside its text does what the entry does: the
// Information popup of the department shown is searched for the entry that
// names Ctrl+F, and that entry is chosen. A department without one ignores
// the key.
void CMainFrame::forecast_key()
{
    HMENU information = GetSubMenu(plat::GetMenu(m_hWnd), 1);
    if (information == 0)
        return;
    const int n = GetMenuItemCount(information);
    for (int i = 0; i < n; ++i) {
        char text[128] = {};
        GetMenuString(information, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const std::string entry = text;
        const size_t at = entry.rfind("Ctrl+F");
        if (at == std::string::npos || at + 6 != entry.size())
            continue;
        const UINT id = GetMenuItemID(information, i);
        if ((GetMenuState(information, id, MF_BYCOMMAND) & MF_GRAYED) == 0)
            plat::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return;
    }
}

void CMainFrame::OnUpdateCommandUI(UINT id, CCmdUI& ui)
{
    CVornWindow* w = window();
    CVornView* v = w != nullptr ? w->session() : nullptr;
    if (v == nullptr)
        return;
    switch (id) {
    case ID_CONTINUE:
        ui.Enable(v->ContinueEnabled() ? TRUE : FALSE);
        break;
    case ID_RESTORE_HOLD:
        ui.Enable(v->run_state == RUN_HOLD ? TRUE : FALSE);
        break;
    case ID_LOGGING:
        ui.SetCheck(v->logging != 0 ? 1 : 0);
        break;
    case ID_COMPARE:
        ui.Enable(v->logging != 0 && v->compare_available != 0 ? TRUE : FALSE);
        break;
    default:
        // A department's entry that does nothing in the present mode is grey.
        if (id >= 301 && id <= 599 && v->current_department != nullptr) {
            CDepartmentWnd* d = v->current_department;
            ui.Enable(d->menu_command_available(d->translate_menu_options(static_cast<int>(id))) ? TRUE : FALSE);
        }
        break;
    }
}

void CMainFrame::OnClose()
{
    if (g_close_pending == this)
        return;
    CVornWindow* w = window();
    CVornView* v = w != nullptr ? w->session() : nullptr;
    const char* name = app_name();
    // Play not yet saved is asked about as Open asks (save, let go, stay);
    // in HOLD nothing can be saved and the exit is refused below.
    if (v != nullptr && v->RunSinceKept() && v->run_state != RUN_HOLD) {
        if (!MayCloseSession(v, name))
            return;
    } else if (v == nullptr || v->run_state != RUN_OVER) {
        if (lang_message_box(m_hWnd, "Are you sure you want to exit?", name, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    if (refused_in_hold(*this, name))
        return;
    if (!learn_entries_written(*this, name))
        return;
    if (w != nullptr && !w->sessions().may_run_requests()) {
        g_close_pending = this;
        if (w->sessions().close_dialogs)
            w->sessions().close_dialogs();
        return;
    }
    finish_close(*this, true);
}

BOOL CMainFrame::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == 0x4C0) {
        result = 1;
        return TRUE;
    }
    if (TutorHoldsMessage(*this, msg, wParam, lParam)) {
        result = 0;
        return TRUE;
    }
    if (msg == WM_TUTOR_REQUEST) {
        result = OnTutorRequest(*this, wParam);
        return TRUE;
    }
    if (msg == WM_TIMER && wParam == TIMER_PANE_BEAT) {
        result = 0;
        return TRUE;
    }
    if (msg == WM_TIMER && wParam == TUTOR_TIMER) {
        OnTutorTimer(*this);
        result = 0;
        return TRUE;
    }
    return CFrameWnd::OnMessage(msg, wParam, lParam, result);
}

// ---- application -------------------------------------------------------------------

CVornApp::CVornApp() : CWinApp("VORN") {}

// Asked at every idle call: the frame this program made is known without a cast.
CMainFrame* CVornApp::frame() const
{
    if (m_pMainWnd != nullptr && m_pMainWnd == g_frame_made)
        return g_frame_made;
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

CVornWindow* CVornApp::window() const
{
    CMainFrame* f = frame();
    return f != nullptr ? f->window() : nullptr;
}

// The user's own folder, made and filled from the shipped data at the first
// start and given what is newer there at each start (a folder named by
// VORN_DATA_DIR, a teacher's or a test's, is used as it is). Without the
// folder there is nowhere to keep a student's play: the program ends, and
// ends too when the folder is there but cannot be used (its permissions, a
// read-only file system), saying what is wrong with it rather than naming
// each file it could not write. A file not written is said, and tried again
// at the next start.
static void refuse_unusable_folder(const std::string& folder)
{
    const std::optional<FolderFault> fault = folder_access_fault(folder);
    if (!fault)
        return;
    const std::string text = "The data folder '" + folder + "' cannot be used: " + fault->what +
                             ".\nYour course, its results and your saved games are kept there. " + fault->mend +
                             ", then start the program again.";
    Fatal(text.c_str(), "Application Error", 1);
}

static void bring_user_folder(const std::string& folder)
{
    refuse_unusable_folder(folder);
    const UserFolderOutcome outcome = bring_shipped_data(ShippedDataDir(), folder);
    char text[600];
    if (!outcome.made) {
        std::snprintf(text, sizeof text, "Can not make the data folder: '%.500s'", folder.c_str());
        Fatal(text, "Application Error", 1);
    }
    refuse_unusable_folder(folder);
    if (!outcome.failed.empty()) {
        std::snprintf(text, sizeof text, "Can not write the shipped file into the data folder: '%.500s'",
                      outcome.failed.front().c_str());
        lang_message_box(0, text, "Application Error", MB_OK | MB_ICONSTOP);
    }
}

BOOL CVornApp::InitInstance()
{
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    LoadStdProfileSettings(RECENT_FILE_COUNT);
    const std::string folder = ProgramDataDir();
    if (folder == UserDataDir())
        bring_user_folder(folder);
    // Help, the learn files and the player are found by bare names, so the
    // data folder is the working folder from the start, not only after Open.
    SetCurrentDirectory(folder.c_str());
    load_configuration(folder + "/VORN.CFG", configuration);
    m_template = std::make_unique<CSingleDocTemplate>(
        IDR_START_MENU, [] { return new CVornDoc(); }, [] { return new CMainFrame(); },
        [this]() -> CView* {
            auto* w = new CVornWindow(configuration, assembly);
            w->data_folder = ProgramDataDir();
            return w;
        });
    AddDocTemplate(m_template.get());
    if (m_template->OpenDocumentFile(nullptr) == nullptr)
        return FALSE;
    g_app_started = true;
    set_view_accessor(&started_view);
    static std::string name;
    name = configuration.title.substr(0, 100);
    m_pszAppName = name.c_str();
    if (CMainFrame* f = frame()) {
        f->SetWindowText(main_window_title(configuration, nullptr).c_str());
        const bool maximized = GetProfileInt("General", "StartMaximized", 1) != 0;
        f->ShowWindow(maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
        f->UpdateWindow();
    }
    return TRUE;
}

BOOL CVornApp::OnIdle(LONG count)
{
    // Idle time: no tick is on the stack and no dialog is open.
    if (CMainFrame* f = frame(); f != nullptr && g_close_pending == f) {
        g_close_pending = nullptr;
        if (!refused_in_hold(*f, app_name()) && learn_entries_written(*f, app_name())) {
            finish_close(*f, false);
            return FALSE;
        }
    }
    // Entries waiting for the learn file's lock are tried again a few times
    // a second, without waiting: the window never stops for them.
    if (learn_changes_waiting() && GetTickCount() - m_learnTried >= LEARN_RETRY_MS) {
        m_learnTried = GetTickCount();
        retry_waiting_learn_changes();
    }
    CVornWindow* w = window();
    bool waiting = false;
    if (w != nullptr) {
        w->IdleStep();
        waiting = TutorIdle(*w);
    }
    CWinApp::OnIdle(count);
    // Only a running session, a request waiting for its moment or a start
    // the player waits for has work for every idle moment; otherwise the
    // program waits for messages, with a beat once a second while the Timer
    // pane counts down or entries wait for the learn file's lock.
    const CVornView* v = w != nullptr ? w->session() : nullptr;
    const bool running = v != nullptr && v->run_state == RUN_RUNNING;
    if (CMainFrame* f = frame(); f != nullptr && f->m_hWnd != 0) {
        const bool beat = (v != nullptr && !running && v->timer_counts()) || learn_changes_waiting();
        if (beat != m_timerBeat) {
            if (beat)
                SetTimer(f->m_hWnd, TIMER_PANE_BEAT, TIMER_PANE_BEAT_MS, nullptr);
            else
                KillTimer(f->m_hWnd, TIMER_PANE_BEAT);
            m_timerBeat = beat;
        }
    }
    return running || waiting || (w != nullptr && w->sessions().requests_pending()) ? TRUE : FALSE;
}

BOOL CVornApp::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_APP_ABOUT) {
        show_about_box(window(), configuration, false);
        return TRUE;
    }
    return CWinApp::OnCommand(wParam, lParam);
}
