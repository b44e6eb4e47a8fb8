// A new session is shown before it asks anything: when its first decision
// box comes up (a contract offered on the first day), the frame's title, the
// indicator panes, the first department and the background story are
// already the new session's, not the one that was open before.
#include "appgui/vorn_gui.h"
#include "marketing/contract_dialogs.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "support/sample_program.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

using namespace plat;
namespace fs = std::filesystem;

namespace {

std::string title_of(HWND w)
{
    char text[200] = {};
    GetWindowText(w, text, sizeof text);
    return text;
}

// What the window showed at the moment the first decision box came up.
struct AtFirstQuestion {
    bool asked = false;
    std::string title;
    int stories_before = 0;
    bool marketing_down = false;
    std::vector<std::pair<int, std::string>> stale_panes;  // pane, what it still showed
};

} // namespace

TEST(SessionStart, TheNewSessionIsShownBeforeItsFirstQuestion)
{
    vorn_test::SampleProgram p("vorn-session-start", "start");
    ASSERT_NE(p.session, nullptr);
    // The sample played a few weeks, so its panes show other figures than a
    // session's first morning.
    CVornView* old = p.session;
    old->run_until = old->clock.AddWorkDays(old->clock.current, 15);
    old->SetRunState(RUN_RUNNING);
    p.run_in_program_loop();
    ASSERT_EQ(old->run_state, RUN_STOPPED);
    const std::string old_cash = p.view->pane(IDC_PANE_CASH)->value_text();
    // Shown on another department than the new session's first.
    p.view->ExecuteCommand(ID_FINANCE);

    // Level 2 offers its first contract on its first day.
    const fs::path bundled = fs::path(VORN_BINARY_DIR) / "data";
    for (const char* name : {"LEVEL2.VNB", "level2.txt"})
        fs::copy_file(bundled / name, fs::path(p.folder) / name, fs::copy_options::overwrite_existing);

    int stories = 0;
    std::string story_text;
    p.host.OnDialog(IDD_BACKGROUND, [&](HWND d) {
        ++stories;
        char text[256] = {};
        GetDlgItemText(d, IDC_BACKGROUND_TEXT, text, sizeof text);
        story_text = text;
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, IDOK)));
    });
    AtFirstQuestion seen;
    p.host.OnDialog(IDD_MRK_NEW_CONTRACTS, [&](HWND d) {
        if (!seen.asked) {
            seen.asked = true;
            seen.title = title_of(p.frame->m_hWnd);
            seen.stories_before = stories;
            CBarButton* m = p.view->toolbar().FindButton(ID_MARKETING);
            seen.marketing_down = m != nullptr && m->GetState() == CBarButton::DOWN;
            // Each pane shown draws the new session's figure.
            for (int id : {IDC_PANE_CLOCK, IDC_PANE_REPUTATION, IDC_PANE_CASH, IDC_PANE_SESSION_END, IDC_PANE_PROFIT}) {
                CIndicatorPane* pane = p.view->pane(id);
                if (pane == nullptr)
                    continue;
                UpdateWindow(pane->m_hWnd);
                if (!pane->painted_text() || *pane->painted_text() != pane->value_text())
                    seen.stale_panes.emplace_back(id, pane->painted_text().value_or("(never painted)"));
            }
        }
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_MRK_YES_ALL, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, IDC_MRK_YES_ALL)));
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, IDOK)));
    });
    p.host.Answer(IDNO, "", "has run since it was last saved");
    p.host.ChoosePath(p.folder + "/LEVEL2.VNB");
    p.view->ExecuteCommand(ID_OPEN);
    CVornView* next = p.view->session();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, old);
    p.session = next;

    ASSERT_TRUE(seen.asked) << "Level 2 offers a contract on its first day";
    EXPECT_EQ(seen.title, "VORNS Application - LEVEL2.VNB");
    EXPECT_EQ(seen.stories_before, 1) << "the story is read before the first question";
    EXPECT_EQ(story_text.rfind("Level 2", 0), 0u) << story_text;
    EXPECT_EQ(stories, 1) << "and only once";
    EXPECT_TRUE(seen.marketing_down) << "the first department is shown";
    for (const auto& [id, text] : seen.stale_panes)
        ADD_FAILURE() << "pane " << id << " still showed \"" << text << "\"";
    EXPECT_NE(p.view->pane(IDC_PANE_CASH)->value_text(), old_cash) << "the two sessions' cash differ";
}
