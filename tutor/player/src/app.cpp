// The player's application object, its resources and its link to the
// simulator through the layer.
#include "steplay/player.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/link.h"
#include "plat/menu.h"
#include "plat/module.h"
#include "plat/msg.h"
#include "plat/path.h"
#include "plat/res.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "tutor/command_file.h"
#include <span>
#include <sys/stat.h>

using namespace plat;

// The image resources registered with the module; the frame's LoadBitmap calls read the tree
// bitmaps from them.
std::span<const ImageResource> steplay_images();

namespace {

constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;

const MenuTemplateItem kActions[] = {
    {"&Exit", ID_TUTOR_EXIT, 0, {}},
    {"&Continue", ID_TUTOR_NEXT, 0, {}},
};
const MenuTemplateItem kBar[] = {
    {"Actions", 0, 0, kActions},
};
// The same menu bar is registered under two ids, IDR_STEPLAY and 3.
const MenuTemplate kMenus[] = {
    {IDR_STEPLAY, kBar},
    {3, kBar},
};

// Alt+E and Alt+C carry the same ids as the Actions menu items. They still reach
// CMainFrame::OnCommand after drop_menu has removed the menu itself.
const ACCEL kKeys[] = {
    {FVIRTKEY | FALT, 'E', ID_TUTOR_EXIT},
    {FVIRTKEY | FALT, 'C', ID_TUTOR_NEXT},
};
const AccelTemplate kAccels[] = {
    {IDR_STEPLAY, kKeys},
};

const DlgItemTemplate kAboutItems[] = {
    {"STATIC", 0xFFFF, "Steplay Version 1.0", CHILD, 0, 40, 14, 160, 16},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 200, 10, 64, 24},
};
const DlgTemplate kDialogs[] = {
    {IDD_STEPLAY_ABOUT, "About Steplay", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0,
     280, 48, nullptr, 0, kAboutItems},
};

// The IDR_STEPLAY entry is the newline-separated name list of the document template registered
// under the same id.
const StringEntry kStrings[] = {
    {AFX_IDS_APP_TITLE, STEPLAY_TITLE},
    {IDR_STEPLAY,
     "Steplay Windows Application\nSteplay\nSteplay Document\n\n\nSteplay.Document\nSteplay Document"},
};

} // namespace

// Every template is registered under this one module, and AfxSetResourceHandle makes it the module
// that later loads read from. It has to run before InitInstance loads the menus, keys, dialogs or
// the tree's bitmaps.
HINSTANCE register_steplay_resources()
{
    HINSTANCE module = RegisterModule("STEPLAY32.EXE", nullptr);
    RegisterMenuTemplates(module, kMenus);
    RegisterAcceleratorTables(module, kAccels);
    RegisterDialogTemplates(module, kDialogs);
    RegisterStringTable(module, kStrings, std::size(kStrings));
    RegisterImageResources(module, steplay_images());
    AfxSetResourceHandle(module);
    return module;
}

BOOL CSteplayApp::InitInstance()
{
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    LoadStdProfileSettings(RECENT_FILE_COUNT);
    // The template is static, so it outlives InitInstance. The frame factory captures this to hand
    // the frame m_lpCmdLine, which decides whether the frame runs as tutorial or browser.
    static CSingleDocTemplate tpl(
        IDR_STEPLAY, [] { return new CSteplayDoc(); },
        [this] { return new CMainFrame(m_lpCmdLine); }, [] { return new CSteplayView(); });
    AddDocTemplate(&tpl);
    if (tpl.OpenDocumentFile(nullptr) == nullptr)
        return FALSE;
    // If the main window is not a CMainFrame, the program ends here.
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (frame == nullptr)
        return FALSE;
    frame->SetWindowText(TUTOR_WINDOW_TITLE);
    // The view is hidden and the menu dropped, leaving the frame's own controls to fill its client
    // area.
    if (CView* view = frame->GetActiveView())
        view->ShowWindow(SW_HIDE);
    frame->drop_menu();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return TRUE;
}

int CSteplayApp::ExitInstance()
{
    // The simulator asked for the end and hears no closing notice: the link is
    // left before the frame goes.
    if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != 0) {
        LeaveLink();
        // Destroying the frame runs CMainFrame::OnDestroy, which stops the step timer and, in
        // tutorial mode, releases the cursor clip.
        m_pMainWnd->DestroyWindow();
    }
    return CWinApp::ExitInstance();
}

BOOL CSteplayApp::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the about command is handled here; every other command goes to the base class.
    if (LOWORD(wParam) == ID_APP_ABOUT) {
        CDialog about(IDD_STEPLAY_ABOUT, m_pMainWnd);
        about.DoModal();
        return TRUE;
    }
    return CWinApp::OnCommand(wParam, lParam);
}

HWND LayerLink::find(const std::string& title)
{
    // With a null class name, the window is matched on its title alone.
    return ::plat::FindWindow(nullptr, title.c_str());
}

HWND LayerLink::child(HWND window, int id)
{
    return ::plat::GetDlgItem(window, id);
}

LRESULT LayerLink::send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::plat::SendMessage(window, msg, wParam, lParam);
}

void LayerLink::post(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ::plat::PostMessage(window, msg, wParam, lParam);
}

TutorLink::Popup LayerLink::popup(HWND window, int index, int x, int y)
{
    // The simulator checks its menu, answers, then shows the popup itself.
    switch (::plat::ShowMenuBarPopup(window, index, x, y)) {
    case LinkPopupResult::Shown:
        return Popup::Shown;
    case LinkPopupResult::NoMenu:
        return Popup::NoMenu;
    case LinkPopupResult::NoPopup:
        return Popup::NoPopup;
    }
    // Any result outside the three known values is reported as NoMenu.
    return Popup::NoMenu;
}

void LayerLink::activate(HWND window)
{
    ::plat::SetActiveWindow(window);
}

bool LayerLink::store(const CommandRecord& record)
{
    // In the simulator's group folder: another simulator's player, working
    // in the same data folder, never hands over into this one's file.
    return write_command_record(LinkGroupFile(TUTOR_STEP_FILE), record);
}

// Only a regular file counts. A path that does not resolve, does not exist or names a directory
// gives false.
bool LayerLink::file_exists(const std::string& path)
{
    std::string resolved;
    struct stat st {};
    return ResolvePath(path.c_str(), resolved) && ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
