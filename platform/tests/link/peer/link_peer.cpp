// The second program of the link tests: a guest with a frame "Link Peer"
// (menu bar with one popup, an edit with id 10) and a frame "Link Peer
// Plain" without a menu. Its answers to 0x61E mirror the tutorial player's
// hand-shake.
//
// Started with "--host" it is a second host in the same link folder, as a
// second simulator of the user is: it starts a guest of its own, shakes
// hands with it, says on its standard output how that went, then waits for
// its standard input to end.
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/link.h"
#include "plat/loop.h"
#include "plat/menu.h"
#include "plat/module.h"
#include "plat/msg.h"
#include "plat/window.h"
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace plat;

namespace {

constexpr UINT kControl = 0x61E;
constexpr UINT kRequest = 0x61F;
constexpr int kHostEdit = 20;

LRESULT peer_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == kControl && w == 1) {
        // The starter's main window from its 16 bits; a send back to it
        // while its own send to us is still waiting.
        const auto host = static_cast<HWND>(static_cast<uint16_t>(l));
        SetWindowText(GetDlgItem(host, kHostEdit), "set by the peer");
        PostMessage(host, kRequest, 1, 0);
        return 7;
    }
    if (m == kControl && w == 3) {
        // Posts, then the program ends at once: they still arrive.
        const auto host = static_cast<HWND>(static_cast<uint16_t>(l));
        for (WPARAM i = 0; i < 3; ++i)
            PostMessage(host, kRequest, 10 + i, 0);
        std::exit(0);
    }
    if (m == WM_USER + 5)
        return static_cast<LRESULT>(w * 2);
    if (m == WM_USER + 6) {
        // The frame's rectangle as this program sees it, 16 bits a side.
        RECT r{};
        GetWindowRect(h, &r);
        return static_cast<LRESULT>((static_cast<uint64_t>(static_cast<uint16_t>(r.left)) << 48) |
                                    (static_cast<uint64_t>(static_cast<uint16_t>(r.top)) << 32) |
                                    (static_cast<uint64_t>(static_cast<uint16_t>(r.right)) << 16) |
                                    static_cast<uint16_t>(r.bottom));
    }
    return DefWindowProc(h, m, w, l);
}

std::vector<WPARAM> g_requests;

LRESULT second_host_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == kRequest) {
        g_requests.push_back(w);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// One line: "joined <tag> <group folder> guest <its tag> <edit text> <requests>".
int second_host()
{
    if (!JoinLink(LinkRole::Host)) {
        std::printf("unjoined\n");
        std::fflush(stdout);
        return 4;
    }
    SetLinkReplyTimeout(20000);
    DeclareLinkedProgram("LINK_PEER.EXE");
    WNDCLASS wc;
    wc.lpfnWndProc = second_host_proc;
    wc.lpszClassName = "LinkSecondHostWnd";
    RegisterClass(&wc);
    const HWND frame = CreateWindow("LinkSecondHostWnd", "Link Second Host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0,
                                    0, 0, nullptr);
    const HWND edit =
        CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, frame, static_cast<HMENU>(kHostEdit), 0, nullptr);
    std::string line = "joined " + std::to_string(GetProcessTag()) + " " + LinkGroupFolder();
    HWND guest = 0;
    if (WinExec("Link_Peer.EXE", SW_SHOWNORMAL) >= 32)
        guest = FindWindow(nullptr, "link peer");
    line += " guest " + std::to_string(HIWORD(guest));
    if (guest != 0) {
        SendMessage(guest, kControl, 1, LOWORD(frame));
        for (int i = 0; i < 500 && g_requests.empty(); ++i) {
            MSG m;
            while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
                DispatchMessage(&m);
            ::usleep(10000);
        }
        PostMessage(guest, WM_QUIT, 0, 0);
    }
    char text[64] = {};
    GetWindowText(edit, text, sizeof text);
    line += std::string(" [") + text + "] requests " + std::to_string(g_requests.size());
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    InitGui(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--host") == 0)
        return second_host();
    if (!JoinLink(LinkRole::Guest))
        return 3;
    WNDCLASS wc;
    wc.lpfnWndProc = peer_proc;
    wc.lpszClassName = "LinkPeerWnd";
    RegisterClass(&wc);
    const HWND frame = CreateWindow("LinkPeerWnd", "Link Peer", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, 0,
                                    nullptr);
    CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, frame, static_cast<HMENU>(10), 0,
                 nullptr);
    const HMENU bar = CreateMenu();
    const HMENU actions = CreatePopupMenu();
    AppendMenu(actions, MF_STRING, 101, "&First");
    AppendMenu(bar, MF_POPUP, static_cast<UINT_PTR>(actions), "Actions");
    SetMenu(frame, bar);
    CreateWindow("LinkPeerWnd", "Link Peer Plain", WS_OVERLAPPEDWINDOW, 320, 10, 200, 100, 0, 0, 0, nullptr);
    SetMainWindow(frame);
    ShowWindow(frame, SW_SHOW);
    return RunMessageLoop();
}
