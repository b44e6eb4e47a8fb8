// The program's menus and dialog templates, registered as module VORN.EXE.
#include "appgui/vorn_gui.h"
#include "app/app_types.h"
#include "appdialogs/app_dialogs.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/menu.h"
#include "plat/module.h"
#include "plat/res.h"
#include "plat/uihost.h"
#include "uikit/uikit.h"

using namespace plat;

namespace {

// Base style of every control in the templates below: each control is a visible child.
constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
// Shared frame of the modal dialogs; each template adds DS_CENTER itself.
constexpr DWORD DLG = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// ---- menus ---------------------------------------------------------------

// Commands whose handlers live with the tutorial player's link.
constexpr UINT CMD_DECISIONS_CENTER = 32815;
// The command sent by the Guided runs entry of kSession.
constexpr UINT CMD_GUIDED_RUNS = 32821;

// Popup of the menu bar used before any session is open. A separator entry has null text and id 0.
const MenuTemplateItem kStartSession[] = {
    {"R&un tutorial", ID_RUN_TUTORIAL, 0, {}},
    {"&Open ...", ID_OPEN, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"E&xit", ID_EXIT, 0, {}},
};
// Help popup of the start bar, which offers no Tutorial entry.
const MenuTemplateItem kHelp[] = {
    {"&Contents", ID_HELP_CONTENTS, 0, {}},
    {"&Search for help on ...", ID_SEARCH_HELP, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"&About VORNS ...", ID_APP_ABOUT, 0, {}},
};
// The session's Help adds the tutorial; the guided runs are in Session.
const MenuTemplateItem kSessionHelp[] = {
    {"&Contents", ID_HELP_CONTENTS, 0, {}},
    {"&Search for help on ...", ID_SEARCH_HELP, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"&Tutorial", ID_RUN_TUTORIAL, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"&About VORNS ...", ID_APP_ABOUT, 0, {}},
};
// The start menu bar. Each entry has id 0 and its popup's items as the fourth field.
const MenuTemplateItem kStartBar[] = {
    {"&Session", 0, 0, kStartSession},
    {"&Help", 0, 0, kHelp},
};

// The session popup. The tutor's exec_menu picks item n as the n-th entry that is not a separator,
// so adding, removing or reordering commands here changes which command a recorded step reaches;
// adding separators does not.
const MenuTemplateItem kSession[] = {
    {"&Open ...", ID_OPEN, 0, {}},
    {"&Save ...", ID_SAVE, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"&Run ...", ID_RUN, 0, {}},
    {"Run on &day", ID_RUN_ON_DAY, 0, {}},
    {"Run Year", ID_RUN_YEAR, 0, {}},
    {"&Continue", ID_CONTINUE, 0, {}},
    {"S&top", ID_STOP, 0, {}},
    {"Restore &hold", ID_RESTORE_HOLD, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"&Marketing", ID_MARKETING, 0, {}},
    {"&Production", ID_PRODUCTION, 0, {}},
    {"P&urchasing", ID_PURCHASING, 0, {}},
    {"&Finance", ID_FINANCE, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"General &information ...", ID_INFORMATION, 0, {}},
    {"Policy &Decisions", ID_POLICY_DECISIONS, 0, {}},
    {"DecisionsCenter", CMD_DECISIONS_CENTER, 0, {}},
    {"&Guided runs ...", CMD_GUIDED_RUNS, 0, {}},
    {"Set machine work percent", ID_SET_MACHINE_WORK_PERCENT, 0, {}},
    {"Save p&olicies ...", ID_SAVE_POLICIES, 0, {}},
    {"&Load policies ...", ID_LOAD_POLICIES, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"ViewGraph", ID_VIEW_GRAPH, 0, {}},
    {"View Total Load", ID_VIEW_TOTAL_LOAD, 0, {}},
    {"Summary Graphs", ID_SUMMARY_GRAPHS, 0, {}},
    {"Profit Graph", ID_PROFIT_GRAPH, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"Change seed", ID_CHANGE_SEED, 0, {}},
    {"Logging", ID_LOGGING, 0, {}},
    {"Co&mpare", ID_COMPARE, 0, {}},
    {"Write Lang", ID_WRITE_LANG, 0, {}},
    {"ShowID", ID_SHOW_ID, 0, {}},
    {"Show FG", ID_SHOW_FG, 0, {}},
    {"Intermission", ID_INTERMISSION, 0, {}},
    {"Version", ID_VERSION, 0, {}},
    {"Inc timer in 10 minutes", ID_TIMER_TEN_MINUTES, 0, {}},
    {"CloseSession", ID_CLOSE_SESSION, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"E&xit", ID_EXIT, 0, {}},
};
// Filled by the shown department.
const MenuTemplateItem kEmpty[] = {
    {nullptr, 0, MF_SEPARATOR, {}},
};
// The session menu bar. exec_menu takes a popup by its index here, so this order matters.
// Information, Actions and Policies start with only a separator until a department fills them.
const MenuTemplateItem kSessionBar[] = {
    {"&Session", 0, 0, kSession},
    {"&Information", 0, 0, kEmpty},
    {"&Actions", 0, 0, kEmpty},
    {"&Policies", 0, 0, kEmpty},
    {"&Help", 0, 0, kSessionHelp},
};

// Links each menu resource id to its bar template.
const MenuTemplate kMenus[] = {
    {IDR_START_MENU, kStartBar},
    {IDR_SESSION_MENU, kSessionBar},
};

// Ctrl+O, Ctrl+S, Ctrl+R and Ctrl+F send their commands, and Esc sends ID_STOP.
const ACCEL kAccel[] = {
    {FVIRTKEY | FCONTROL, 'O', ID_OPEN},
    {FVIRTKEY | FCONTROL, 'S', ID_SAVE},
    {FVIRTKEY | FCONTROL, 'R', ID_RUN},
    {FVIRTKEY | FCONTROL, 'F', ID_FORECAST_KEY},
    {FVIRTKEY, 0x1B /* Esc */, ID_STOP},
};
// The accelerator table is registered under the same id as the session menu.
const AccelTemplate kAccels[] = {
    {IDR_SESSION_MENU, kAccel},
};

// ---- dialogs -------------------------------------------------------------

const DlgItemTemplate kAboutItems[] = {
    {"STATIC", IDC_ABOUT_TEXT, "", CHILD, 0, 40, 24, 300, 90},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 140, 128, 80, 24},
};

// WS_GROUP on the first radio button starts the group, and only that button is a tab stop, so Tab
// enters the group once and the arrow keys move among the choices. The Until choice is paired with
// the date edit and its dd/mm/yy hint.
const DlgItemTemplate kRunItems[] = {
    {"BUTTON", IDC_RUN_YEAR, "&Year", CHILD | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 16, 12, 130, 20},
    {"BUTTON", IDC_RUN_MONTH, "&Month", CHILD | BS_AUTORADIOBUTTON, 0, 16, 34, 130, 20},
    {"BUTTON", IDC_RUN_WEEK, "&Week", CHILD | BS_AUTORADIOBUTTON, 0, 16, 56, 130, 20},
    {"BUTTON", IDC_RUN_DAY, "&Day", CHILD | BS_AUTORADIOBUTTON, 0, 16, 78, 130, 20},
    {"BUTTON", IDC_RUN_NEXT_YEAR, "&Next year", CHILD | BS_AUTORADIOBUTTON, 0, 160, 12, 130, 20},
    {"BUTTON", IDC_RUN_NEXT_MONTH, "Next m&onth", CHILD | BS_AUTORADIOBUTTON, 0, 160, 34, 130, 20},
    {"BUTTON", IDC_RUN_UNTIL, "&Until", CHILD | BS_AUTORADIOBUTTON, 0, 160, 56, 60, 20},
    {"EDIT", IDC_RUN_DATE, "", CHILD | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 222, 56, 80, 22},
    {"STATIC", IDC_RUN_DATE_ORDER, "dd/mm/yy", CHILD, 0, 222, 80, 80, 18},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 70, 112, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 170, 112, 80, 24},
};

// The background text is shown in a read-only, multiline, scrolling edit control.
const DlgItemTemplate kBackgroundItems[] = {
    {"EDIT", IDC_BACKGROUND_TEXT, "", CHILD | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 10, 10, 500, 300},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 220, 320, 80, 24},
};

// The level buttons are made at run time (ids IDC_LEVEL_FIRST + level).
const DlgItemTemplate kOpenSessionItems[] = {
    {"STATIC", IDC_LABEL, "Choose the level to play:", CHILD, 0, 20, 6, 260, 18},
    // A group of its own: the levels' arrows, which come before it in the
    // Tab order, stay among the levels.
    {"BUTTON", IDC_LEVEL_TUTORIAL, "Run VORNS Tutorial", CHILD | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0, 50, 196, 220, 20},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 60, 226, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 160, 226, 80, 24},
};

// All three statics start empty and are filled when the dialog opens.
const DlgItemTemplate kSimulationOverItems[] = {
    {"STATIC", IDC_OVER_PROFIT, "", CHILD, 0, 16, 12, 330, 20},
    {"STATIC", IDC_OVER_GRADE, "", CHILD, 0, 16, 36, 330, 20},
    {"STATIC", IDC_OVER_COMMENT, "", CHILD, 0, 16, 62, 330, 130},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 140, 200, 80, 24},
};

// LBS_NOTIFY makes the list report changes of selection and double-clicks to its parent.
const DlgItemTemplate kOpenScenarioItems[] = {
    {"LISTBOX", IDC_SCENARIO_LIST, "", CHILD | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 16, 12, 268, 130},
    {"BUTTON", IDC_SCENARIO_TUTORIAL, "&Run tutorial", CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 16, 148, 200, 20},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 60, 178, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 160, 178, 80, 24},
};

// A single edit field for the seed, beside its label.
const DlgItemTemplate kChangeSeedItems[] = {
    {"STATIC", IDC_LABEL, "Seed:", CHILD, 0, 16, 16, 60, 20},
    {"EDIT", IDC_SEED, "", CHILD | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 80, 14, 120, 22},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 20, 50, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 120, 50, 80, 24},
};

// Label and value pairs. Every label shares IDC_LABEL, since no code addresses them one by one,
// while each value id must match what CGeneralInformationDlg writes.
const DlgItemTemplate kGeneralInformationItems[] = {
    {"STATIC", IDC_LABEL, "Bank credit line:", CHILD, 0, 16, 14, 190, 20},
    {"STATIC", IDC_INFO_BANK_CREDIT, "", CHILD | SS_RIGHT | SS_SUNKEN, 0, 210, 12, 110, 20},
    {"STATIC", IDC_LABEL, "Client credit line (days):", CHILD, 0, 16, 40, 190, 20},
    {"STATIC", IDC_INFO_CLIENT_DAYS, "", CHILD | SS_RIGHT | SS_SUNKEN, 0, 210, 38, 110, 20},
    {"STATIC", IDC_LABEL, "Supplier credit line (days):", CHILD, 0, 16, 66, 190, 20},
    {"STATIC", IDC_INFO_SUPPLIER_DAYS, "", CHILD | SS_RIGHT | SS_SUNKEN, 0, 210, 64, 110, 20},
    {"STATIC", IDC_LABEL, "Building value:", CHILD, 0, 16, 92, 190, 20},
    {"STATIC", IDC_INFO_BUILDING_VALUE, "", CHILD | SS_RIGHT | SS_SUNKEN, 0, 210, 90, 110, 20},
    {"STATIC", IDC_LABEL, "Machine value:", CHILD, 0, 16, 118, 190, 20},
    {"STATIC", IDC_INFO_MACHINE_VALUE, "", CHILD | SS_RIGHT | SS_SUNKEN, 0, 210, 116, 110, 20},
    {"STATIC", IDC_LABEL, "Exponential smoothing factor:", CHILD, 0, 16, 144, 190, 20},
    {"STATIC", IDC_INFO_SMOOTHING, "", CHILD | SS_RIGHT | SS_SUNKEN, 0, 210, 142, 110, 20},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 128, 178, 80, 24},
};

// The current value is a sunken static that cannot be edited; the new value is the edit that OnOK
// reads.
const DlgItemTemplate kMachineWorkPercentItems[] = {
    {"STATIC", IDC_LABEL, "Current value:", CHILD, 0, 16, 16, 100, 20},
    {"STATIC", IDC_WORK_PERCENT_CURRENT, "", CHILD | SS_SUNKEN, 0, 120, 14, 90, 20},
    {"STATIC", IDC_LABEL, "New value:", CHILD, 0, 16, 46, 100, 20},
    {"EDIT", IDC_WORK_PERCENT_NEW, "", CHILD | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 120, 44, 90, 22},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 20, 82, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 120, 82, 80, 24},
};

// The button is no tab stop and not the default, so no key reaches it.
const DlgItemTemplate kIntermissionItems[] = {
    {"STATIC", IDC_INTERMISSION_TEXT, "Intermission", CHILD | SS_CENTER, 0, 10, 40, 340, 60},
    {"BUTTON", IDC_INTERMISSION_OK, "OK", CHILD, 0, 140, 124, 80, 24},
};

// Each Change button's id matches an entry of kPolicyButtons. Close carries IDOK with
// BS_DEFPUSHBUTTON, so Enter presses it.
const DlgItemTemplate kPolicyDecisionsItems[] = {
    {"STATIC", IDC_LABEL, "Marketing", CHILD, 0, 16, 12, 120, 18},
    {"STATIC", IDC_LABEL, "Product parameters", CHILD, 0, 32, 36, 180, 20},
    {"BUTTON", IDC_DECISIONS_PRODUCT_PARAMETERS, "Change", CHILD | WS_TABSTOP, 0, 220, 32, 80, 24},
    {"STATIC", IDC_LABEL, "Production", CHILD, 0, 16, 68, 120, 18},
    {"STATIC", IDC_LABEL, "Machine policy", CHILD, 0, 32, 92, 180, 20},
    {"BUTTON", IDC_DECISIONS_MACHINE, "Change", CHILD | WS_TABSTOP, 0, 220, 88, 80, 24},
    {"STATIC", IDC_LABEL, "Work order planning", CHILD, 0, 32, 120, 180, 20},
    {"BUTTON", IDC_DECISIONS_WORK_ORDER_PLANNING, "Change", CHILD | WS_TABSTOP, 0, 220, 116, 80, 24},
    {"STATIC", IDC_LABEL, "Red level policy", CHILD, 0, 32, 148, 180, 20},
    {"BUTTON", IDC_DECISIONS_RED_LEVEL, "Change", CHILD | WS_TABSTOP, 0, 220, 144, 80, 24},
    {"STATIC", IDC_LABEL, "Purchasing", CHILD, 0, 16, 180, 120, 18},
    {"STATIC", IDC_LABEL, "Material parameters", CHILD, 0, 32, 204, 180, 20},
    {"BUTTON", IDC_DECISIONS_MATERIAL_PARAMETERS, "Change", CHILD | WS_TABSTOP, 0, 220, 200, 80, 24},
    {"BUTTON", IDOK, "Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 120, 244, 80, 24},
};

// The list has no LBS_SORT, which keeps row indexes in the order CGuidedRunsDlg adds the names.
const DlgItemTemplate kGuidedRunsItems[] = {
    {"STATIC", IDC_LABEL, "Choose a guided run:", CHILD, 0, 16, 8, 220, 18},
    {"LISTBOX", IDC_GUIDED_LIST, "", CHILD | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 16, 28, 220, 150},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 30, 188, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 140, 188, 80, 24},
};

// The warnings list and its Close Window button.
const DlgItemTemplate kRedWarningsItems[] = {
    {"LISTBOX", IDC_RED_WARNINGS_LIST, "", CHILD | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 10, 10, 380,
     180},
    {"BUTTON", IDC_RED_WARNINGS_CLOSE, "Close Window", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 150, 200, 100,
     24},
};

// Each template gives its id, title, style, position, size and items. Red Warnings has neither
// DS_CENTER nor a modal frame and opens at a fixed position. Intermission has a border instead of
// a caption, so it shows no title bar or close box.
const DlgTemplate kDialogs[] = {
    {IDD_GENERAL_INFORMATION, "General Information", DLG | DS_CENTER, 0, 0, 336, 212, nullptr, 0,
     kGeneralInformationItems},
    {IDD_MACHINE_WORK_PERCENT, "Set Machine Work Percent", DLG | DS_CENTER, 0, 0, 224, 116, nullptr, 0,
     kMachineWorkPercentItems},
    {IDD_INTERMISSION, "", WS_POPUP | WS_BORDER | DS_MODALFRAME | DS_CENTER, 0, 0, 360, 160, nullptr, 0,
     kIntermissionItems},
    {IDD_POLICY_DECISIONS, "Policy Decisions", DLG | DS_CENTER, 0, 0, 320, 278, nullptr, 0, kPolicyDecisionsItems},
    {IDD_GUIDED_RUNS, "Guided Runs", DLG | DS_CENTER, 0, 0, 252, 222, nullptr, 0, kGuidedRunsItems},
    {IDD_RED_WARNINGS, "Red Warnings", WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 120, 400, 234, nullptr, 0,
     kRedWarningsItems},
    {IDD_ABOUT, "About", DLG | DS_CENTER, 0, 0, 360, 164, nullptr, 0, kAboutItems},
    {IDD_RUN, "Run", DLG | DS_CENTER, 0, 0, 320, 148, nullptr, 0, kRunItems},
    {IDD_BACKGROUND, "Background", DLG | DS_CENTER, 0, 0, 520, 354, nullptr, 0, kBackgroundItems},
    {IDD_OPEN_SESSION, "Open Session", DLG | DS_CENTER, 0, 0, 300, 260, nullptr, 0, kOpenSessionItems},
    {IDD_SIMULATION_OVER, "Simulation Over", DLG | DS_CENTER, 0, 0, 360, 236, nullptr, 0, kSimulationOverItems},
    {IDD_OPEN_SCENARIO, "Open Scenario", DLG | DS_CENTER, 0, 0, 300, 212, nullptr, 0, kOpenScenarioItems},
    {IDD_CHANGE_SEED, "Change Seed Number", DLG | DS_CENTER, 0, 0, 220, 86, nullptr, 0, kChangeSeedItems},
};

// The string table holds only the application title.
const StringEntry kStrings[] = {
    {AFX_IDS_APP_TITLE, "VORNS"},
};

} // namespace

// Creates a module named VORN.EXE and registers into it the menus, dialog templates, accelerators
// and strings from this file, then the templates of the app dialogs and of uikit. Only after all
// of them are in place does it become the resource handle for later loads.
HINSTANCE register_vorn_resources()
{
    HINSTANCE module = RegisterModule("VORN.EXE", nullptr);
    RegisterMenuTemplates(module, kMenus);
    RegisterDialogTemplates(module, kDialogs);
    RegisterAcceleratorTables(module, kAccels);
    RegisterStringTable(module, kStrings, std::size(kStrings));
    // The app dialogs and uikit add their own templates to this same module.
    register_app_dialog_templates(module);
    uikit_register_resources(module);
    AfxSetResourceHandle(module);
    return module;
}
