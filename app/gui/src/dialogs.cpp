// The application dialogs: About, Run, Open Session (learn levels), Open
// Scenario, Change Seed Number, Background and Simulation Over.
#include "appgui/vorn_gui.h"
#include "appgui/tutor.h"
#include "plat/uihost.h"
#include "app/last_session.h"
#include "app/learn_file.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/simdate.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/fw/dialog.h"
#include "plat/help.h"
#include "plat/path.h"
#include "plat/config.h"
#include "plat/profile.h"
#include "plat/window.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace plat;

namespace {

std::string item_text(HWND dlg, int id)
{
    char buf[256] = {};
    plat::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

// The last part of a name from the data, whichever separator it uses.
std::string file_name_of(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool g_first_about_ok = false;

// Resolves the name first; a name that resolves to nothing counts as missing, and the error_code
// overload makes a failing file system query give false instead of throwing.
bool file_exists(const std::string& name)
{
    const std::string path = ResolvePath(name.c_str());
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Titles itself with the translated "About" and the configured title, and shows the configured
// about text up to its first '%'.
class CAboutDlg : public CDialog {
public:
    CAboutDlg(const Configuration& config, CWnd* parent) : CDialog(IDD_ABOUT, parent), m_config(config) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        const std::string caption = std::string(lang_translate("About")) + " " + m_config.title;
        SetWindowText(caption.c_str());
        // The text's first field, one line per carriage return.
        std::string text = m_config.about.substr(0, m_config.about.find('%'));
        std::string lines;
        // Carriage returns become line breaks and line feeds are dropped, so "Vorn\r\nSim" shows
        // as "Vorn\nSim"; with no '%' in the text, find gives npos and the whole text is used.
        for (char c : text) {
            if (c == '\r')
                lines += '\n';
            else if (c != '\n')
                lines += c;
        }
        plat::SetDlgItemText(m_hWnd, IDC_ABOUT_TEXT, lines.c_str());
        return TRUE;
    }

private:
    // Held by reference, so the Configuration must live as long as the dialog; show_about_box
    // keeps the dialog on its stack for the whole DoModal.
    const Configuration& m_config;
};

// Offers run lengths as check buttons plus an Until date typed in the order given by dateOrder (0
// day first, 1 month first, anything else year first), and keeps the reading in choice for
// run_dialog.
class CRunDlg : public CSimDialog {
public:
    CRunDlg(CVornWindow* view, int dateOrder) : CSimDialog(IDD_RUN, view, view), m_order(dateOrder) {}
    BOOL OnInitDialog() override
    {
        CSimDialog::OnInitDialog();
        // Eight characters is exactly one date in the shown form, such as "31/12/99".
        plat::SendDlgItemMessage(m_hWnd, IDC_RUN_DATE, EM_LIMITTEXT, 8, 0);
        plat::SetDlgItemText(m_hWnd, IDC_RUN_DATE_ORDER,
                             m_order == 0 ? "dd/mm/yy" : m_order == 1 ? "mm/dd/yy" : "yy/mm/dd");
        plat::CheckDlgButton(m_hWnd, IDC_RUN_DAY, BST_CHECKED);
        plat::SetFocus(plat::GetDlgItem(m_hWnd, IDC_RUN_DAY));
        // FALSE because focus was set to the Day button by hand; TRUE would let the dialog put
        // focus on its first control instead.
        return FALSE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDC_RUN_DATE && code == EN_SETFOCUS) {
            // Entering the date field unchecks every button from IDC_RUN_YEAR through
            // IDC_RUN_NEXT_MONTH except Until, so typing a date always means Until.
            for (int b = IDC_RUN_YEAR; b <= IDC_RUN_NEXT_MONTH; ++b)
                plat::CheckDlgButton(m_hWnd, b, b == IDC_RUN_UNTIL ? BST_CHECKED : BST_UNCHECKED);
        } else if (id == IDC_RUN_UNTIL && code == BN_CLICKED) {
            // Moving focus into the field raises its EN_SETFOCUS, which the branch above turns
            // into checking Until alone.
            plat::SetFocus(plat::GetDlgItem(m_hWnd, IDC_RUN_DATE));
        }
        return CSimDialog::OnCommand(wParam, lParam);
    }
    void OnOK() override
    {
        // Reads each button's check state into choice even when Until is also checked, so
        // run_dialog's caller sees every box as it stands.
        auto on = [&](int b) { return plat::IsDlgButtonChecked(m_hWnd, b) == BST_CHECKED; };
        choice.year = on(IDC_RUN_YEAR);
        choice.month = on(IDC_RUN_MONTH);
        choice.week = on(IDC_RUN_WEEK);
        choice.day = on(IDC_RUN_DAY);
        choice.next_year = on(IDC_RUN_NEXT_YEAR);
        choice.next_month = on(IDC_RUN_NEXT_MONTH);
        if (on(IDC_RUN_UNTIL)) {
            choice.typed_date = item_text(m_hWnd, IDC_RUN_DATE);
            // A date that does not read is refused here, so the student
            // mends it in the field instead of opening Run again.
            SimDateTime typed{};
            // An empty field is let through unparsed; a non-empty one must parse in m_order's
            // format.
            if (!choice.typed_date.empty() && !parse_date_text(choice.typed_date.c_str(), m_order, typed)) {
                lang_message_box(m_hWnd, "Invalid date!", "Run", plat::MB_OK);
                const HWND date = plat::GetDlgItem(m_hWnd, IDC_RUN_DATE);
                plat::SetFocus(date);
                // Selecting all of the text lets the next keystrokes replace the bad date
                // outright.
                plat::SendMessage(date, EM_SETSEL, 0, -1);
                // Returning before CSimDialog::OnOK keeps the dialog open.
                return;
            }
        }
        CSimDialog::OnOK();
    }
    RunChoice choice;

private:
    int m_order;
};

// Makes one radio button per learn level at run time, plus a Last session button when a LASTLRN
// file is in the course folder; the tutorial box greys them all, and OnOK leaves either the
// record's tutorial flag or the checked button's index.
class COpenSessionDlg : public CSimDialog {
public:
    COpenSessionDlg(CVornWindow* view, LearnRecord& record) : CSimDialog(IDD_OPEN_SESSION, view, view), m_record(record) {}
    BOOL OnInitDialog() override
    {
        CSimDialog::OnInitDialog();
        const int levels = static_cast<int>(m_record.levels.size());
        for (int i = 0; i < levels; ++i)
            add_button(i, m_record.levels[static_cast<size_t>(i)].title.c_str(), learn_level_available(m_record, i));
        // An empty folder stands for the working folder.
        const std::string folder = m_record.folder.empty() ? "." : m_record.folder;
        if (file_exists(folder + "/LASTLRN") || file_exists(folder + "/LASTLRN.VNB")) {
            // Its index is levels, so its ID is IDC_LEVEL_FIRST + levels and choosing it gives
            // chosen == levels.
            add_button(levels, lang_translate("Last session"), true);
            if (const std::optional<LastSessionHeld> held = last_session_held(m_record))
                name_last_session(30 + 25 * levels + 20, held_words(m_record, held->level, held->date));
        }
        plat::CheckDlgButton(m_hWnd, IDC_LEVEL_FIRST, BST_CHECKED);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDC_LEVEL_TUTORIAL && HIWORD(wParam) == BN_CLICKED) {
            const bool tutorial = plat::IsDlgButtonChecked(m_hWnd, IDC_LEVEL_TUTORIAL) == BST_CHECKED;
            // Unchecking restores each button from m_enabled, so levels not yet available stay
            // grey.
            for (size_t i = 0; i < m_buttons.size(); ++i)
                plat::EnableWindow(m_buttons[i], tutorial ? FALSE : m_enabled[i]);
        }
        return CSimDialog::OnCommand(wParam, lParam);
    }
    void OnOK() override
    {
        if (plat::IsDlgButtonChecked(m_hWnd, IDC_LEVEL_TUTORIAL) == BST_CHECKED) {
            // Written into the caller's record; choose_learn_level answers 0 for it whatever level
            // is checked.
            m_record.tutorial_chosen = 1;
        } else {
            // Takes the first checked button; chosen stays -1 if none is checked, and the caller
            // then gives no level.
            for (size_t i = 0; i < m_buttons.size(); ++i)
                if (plat::IsDlgButtonChecked(m_hWnd, IDC_LEVEL_FIRST + static_cast<int>(i)) == BST_CHECKED) {
                    chosen = static_cast<int>(i);
                    break;
                }
        }
        CSimDialog::OnOK();
    }
    int chosen = -1;

private:
    void add_button(int i, const char* title, bool enabled)
    {
        // Buttons stand 25 pixels apart from y = 30; only the first has WS_GROUP and WS_TABSTOP,
        // so all of them form one radio group reached by a single Tab stop.
        HWND b = CreateWindowEx(0, "BUTTON", title,
                                WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                                50, 30 + 25 * i, 200, 20, m_hWnd, static_cast<UINT_PTR>(IDC_LEVEL_FIRST + i), 0,
                                nullptr);
        plat::SendMessage(b, WM_SETFONT, static_cast<WPARAM>(m_font), TRUE);
        plat::EnableWindow(b, enabled ? TRUE : FALSE);
        // The levels stand under the dialog's heading, above the tutorial's
        // box: Tab takes them in that order too, the checked level first.
        const HWND before = m_buttons.empty() ? plat::GetDlgItem(m_hWnd, IDC_LABEL) : m_buttons.back();
        // Placing the button after the previous one in z-order is what sets its place in the Tab
        // order.
        if (before != 0)
            plat::SetWindowPos(b, before, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        m_buttons.push_back(b);
        // Kept index for index with m_buttons, so OnCommand can restore each button's own state.
        m_enabled.push_back(enabled ? TRUE : FALSE);
    }
    // The level and the day the last session's game stands at, on a line of
    // its own under its button, so that it is known before it is chosen;
    // the dialog grows when the line reaches the tutorial's box.
    void name_last_session(int y, const std::string& words)
    {
        HWND line = CreateWindowEx(0, "STATIC", words.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 68, y, 222, 16,
                                   m_hWnd, static_cast<UINT_PTR>(IDC_LAST_SESSION_HELD), 0, nullptr);
        plat::SendMessage(line, WM_SETFONT, static_cast<WPARAM>(m_font), TRUE);
        RECT box{};
        const HWND tutorial = plat::GetDlgItem(m_hWnd, IDC_LEVEL_TUTORIAL);
        if (tutorial == 0 || !plat::GetWindowRect(tutorial, &box))
            return;
        POINT top{box.left, box.top};
        // GetWindowRect gives screen coordinates, while children are placed in the dialog's client
        // coordinates.
        plat::ScreenToClient(m_hWnd, &top);
        // How far the line's bottom plus a 6-pixel gap reaches past the tutorial box: a line at
        // 125 gives 147, so a box at 140 makes below 7 and everything under it moves down 7.
        const int below = y + 16 + 6 - static_cast<int>(top.y);
        if (below <= 0)
            return;
        for (int id : {IDC_LEVEL_TUTORIAL, IDOK, IDCANCEL}) {
            const HWND item = plat::GetDlgItem(m_hWnd, id);
            RECT r{};
            if (item == 0 || !plat::GetWindowRect(item, &r))
                continue;
            POINT at{r.left, r.top};
            plat::ScreenToClient(m_hWnd, &at);
            plat::MoveWindow(item, at.x, at.y + below, r.right - r.left, r.bottom - r.top, TRUE);
        }
        RECT frame{};
        // The dialog grows by the same amount and keeps its place on screen.
        if (plat::GetWindowRect(m_hWnd, &frame))
            plat::SetWindowPos(m_hWnd, 0, 0, 0, frame.right - frame.left, frame.bottom - frame.top + below,
                         SWP_NOMOVE | SWP_NOZORDER);
    }
    LearnRecord& m_record;
    std::vector<HWND> m_buttons;
    std::vector<BOOL> m_enabled;
};

// Lists the scenarios by their last name part and hides the tutorial box when the configuration
// has no tutorial; chosen is -1 for the tutorial, or else the list's current selection.
class COpenScenarioDlg : public CSimDialog {
public:
    COpenScenarioDlg(CVornWindow* view, const std::vector<std::string>& scenarios, bool tutorial)
        : CSimDialog(IDD_OPEN_SCENARIO, view, view), m_scenarios(scenarios), m_tutorial(tutorial)
    {
    }
    BOOL OnInitDialog() override
    {
        CSimDialog::OnInitDialog();
        for (const std::string& s : m_scenarios)
            plat::SendDlgItemMessage(m_hWnd, IDC_SCENARIO_LIST, LB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(file_name_of(s).c_str()));
        plat::SendDlgItemMessage(m_hWnd, IDC_SCENARIO_LIST, LB_SETCURSEL, 0, 0);
        if (!m_tutorial)
            plat::ShowWindow(plat::GetDlgItem(m_hWnd, IDC_SCENARIO_TUTORIAL), SW_HIDE);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDC_SCENARIO_TUTORIAL && HIWORD(wParam) == BN_CLICKED) {
            const bool on = plat::IsDlgButtonChecked(m_hWnd, IDC_SCENARIO_TUTORIAL) == BST_CHECKED;
            plat::EnableWindow(plat::GetDlgItem(m_hWnd, IDC_SCENARIO_LIST), on ? FALSE : TRUE);
            // Checking the tutorial clears the selection; unchecking selects the first entry
            // again.
            plat::SendDlgItemMessage(m_hWnd, IDC_SCENARIO_LIST, LB_SETCURSEL, on ? static_cast<WPARAM>(-1) : 0, 0);
        }
        return CSimDialog::OnCommand(wParam, lParam);
    }
    void OnOK() override
    {
        chosen = plat::IsDlgButtonChecked(m_hWnd, IDC_SCENARIO_TUTORIAL) == BST_CHECKED
                     ? -1
                     : static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_SCENARIO_LIST, LB_GETCURSEL, 0, 0));
        CSimDialog::OnOK();
    }
    // Stays -2 unless OK is pressed; choose_scenario treats -1 as the tutorial and any other value
    // outside the vector's range as no choice.
    int chosen = -2;

private:
    const std::vector<std::string>& m_scenarios;
    bool m_tutorial;
};

class CChangeSeedDlg : public CSimDialog {
public:
    CChangeSeedDlg(CVornWindow* view, int32_t seed) : CSimDialog(IDD_CHANGE_SEED, view, view), seed(seed) {}
    BOOL OnInitDialog() override
    {
        CSimDialog::OnInitDialog();
        plat::SetDlgItemText(m_hWnd, IDC_SEED, std::to_string(seed).c_str());
        return TRUE;
    }
    void OnOK() override
    {
        // strtol reads leading decimal digits, so "42abc" gives 42 and text with no number gives
        // 0.
        seed = static_cast<int32_t>(std::strtol(item_text(m_hWnd, IDC_SEED).c_str(), nullptr, 10));
        CSimDialog::OnOK();
    }
    int32_t seed;
};

// Texts in their controls; one control may get a font of its own, made
// from the language file's face for "Ms Sans Serif" and deleted with the
// dialog.
struct TextFont {
    // Zero means no control gets a font of its own.
    int control = 0;
    int points = 0;
    bool bold = false;
};

// Fills the given controls with their texts on opening; the font made for the one chosen control
// is owned by the dialog and deleted in its destructor.
class CTextDlg : public CSimDialog {
public:
    CTextDlg(CVornWindow* view, int templateId, std::vector<std::pair<int, std::string>> texts, TextFont font = {})
        : CSimDialog(templateId, view, view), m_texts(std::move(texts)), m_fontSpec(font)
    {
    }
    ~CTextDlg() override
    {
        // Only a font that was actually made is deleted.
        if (m_font != 0)
            DeleteObject(m_font);
    }
    BOOL OnInitDialog() override
    {
        CSimDialog::OnInitDialog();
        for (const auto& [id, text] : m_texts)
            plat::SetDlgItemText(m_hWnd, id, text.c_str());
        if (m_fontSpec.control != 0) {
            // The face is the language file's replacement for "Ms Sans Serif"; points and boldness
            // come from the spec.
            m_font = create_font(lang_font("Ms Sans Serif"), m_fontSpec.points, m_fontSpec.bold, false, false, false);
            if (m_font != 0)
                plat::SendDlgItemMessage(m_hWnd, m_fontSpec.control, WM_SETFONT, static_cast<WPARAM>(m_font), TRUE);
            // The reader starts at the top, nothing selected.
            plat::SendDlgItemMessage(m_hWnd, m_fontSpec.control, EM_SETSEL, 0, 0);
        }
        return TRUE;
    }

private:
    std::vector<std::pair<int, std::string>> m_texts;
    TextFont m_fontSpec;
    HFONT m_font = 0;
};

} // namespace

// After the first OK, later OKs only close the box; ID_OPEN is posted only for a box shown at
// start with a window to receive it.
void show_about_box(CVornWindow* view, const Configuration& config, bool atStart)
{
    CAboutDlg dlg(config, view);
    const intptr_t result = dlg.DoModal();
    // The first OK of the program's life leads into choosing a session.
    if (result == IDOK && !g_first_about_ok) {
        g_first_about_ok = true;
        if (atStart && view != nullptr)
            view->PostMessage(WM_COMMAND, MAKEWPARAM(ID_OPEN, 0), 0);
    }
}

std::optional<RunChoice> run_dialog(CVornWindow* view, int dateOrder)
{
    CRunDlg dlg(view, dateOrder);
    // Cancel or any other close gives no choice.
    if (dlg.DoModal() != IDOK)
        return std::nullopt;
    return dlg.choice;
}

std::optional<int> CVornWindow::choose_learn_level(LearnRecord& record)
{
    COpenSessionDlg dlg(this, record);
    if (dlg.DoModal() != IDOK)
        return std::nullopt;
    // The tutorial flag was set by the dialog's OnOK and wins over any checked level.
    if (record.tutorial_chosen)
        return 0;
    if (dlg.chosen < 0)
        return std::nullopt;
    return dlg.chosen;
}

std::optional<std::string> CVornWindow::choose_scenario(const std::vector<std::string>& scenarios)
{
    COpenScenarioDlg dlg(this, scenarios, m_sessions.configuration().tutorial);
    if (dlg.DoModal() != IDOK)
        return std::nullopt;
    // A checked tutorial box chooses the tutorial instead of a scenario.
    if (dlg.chosen == -1) {
        run_tutorial();
        return std::nullopt;
    }
    // Guards the index before it is used into the vector.
    if (dlg.chosen < 0 || dlg.chosen >= static_cast<int>(scenarios.size()))
        return std::nullopt;
    return scenarios[static_cast<size_t>(dlg.chosen)];
}

void CVornWindow::run_tutorial()
{
    RunTutorial(*this);
}

std::optional<int32_t> CVornWindow::change_seed(int32_t seed)
{
    CChangeSeedDlg dlg(this, seed);
    if (dlg.DoModal() != IDOK)
        return std::nullopt;
    return dlg.seed;
}

void CVornWindow::show_story(const std::string& name)
{
    // An empty name shows nothing.
    if (name.empty())
        return;
    if (story_is_help(name)) {
        // The help window takes the desktop less a 50-pixel margin.
        const SIZE desk = DesktopSize();
        char where[64];
        // On a 1920 by 1080 desktop this writes "[50,50,1820,980,0]".
        std::snprintf(where, sizeof where, "[%d,%d,%d,%d,0]", 50, 50, static_cast<int>(desk.cx) - 100,
                      static_cast<int>(desk.cy) - 100);
        // Written before WinHelp is called, so it is in place when the help window opens.
        WriteProfileString("Windows Help", "M_WindowPosition", where);
        WinHelp(m_hWnd, name.c_str(), HELP_CONTENTS, 0);
        return;
    }
    std::optional<std::string> text = read_background_story(name);
    // A story that cannot be read shows nothing.
    if (!text)
        return;
    // The window shows the session before the story is read over it.
    SyncSession();
    // The story's text control gets the language's font at 10 points, bold.
    CTextDlg dlg(this, IDD_BACKGROUND, {{IDC_BACKGROUND_TEXT, *text}}, {IDC_BACKGROUND_TEXT, 10, true});
    dlg.DoModal();
}

void CVornWindow::show_learn_result(const LearnOutcome& outcome)
{
    // Each figure says what it is and in what unit: the grade is the
    // Reputation pane's figure at the end, not a share of orders on time.
    const std::string profit = std::string(lang_translate("Net profit of the level:")) + " " + outcome.profit_text;
    const std::string grade =
        std::string(lang_translate("DDP grade (the reputation at the end):")) + " " + outcome.grade_text + "%";
    // Only the comment control gets its own font, 10 points and not bold.
    CTextDlg dlg(this, IDD_SIMULATION_OVER,
                 {{IDC_OVER_PROFIT, profit}, {IDC_OVER_GRADE, grade}, {IDC_OVER_COMMENT, outcome.comment}},
                 {IDC_OVER_COMMENT, 10, false});
    dlg.DoModal();
}
