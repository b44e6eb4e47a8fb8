// Production's dialog templates.
#include "production/production_dialogs.h"
#include "production/info_dialogs.h"
#include "production/policy_dialogs.h"
#include "production/route_dialogs.h"
#include "production/schedule_dialogs.h"
#include "production/work_order_lists.h"
#include "plat/controls.h"
#include "plat/res.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "uikit/templates.h"

using namespace plat;

namespace {

// Base style of every shown control. Items that list plain WS_CHILD without WS_VISIBLE, such as
// the machine and grid frames, are created hidden and only mark an area.
constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
// Every entry in kTemplates uses this style: a popup with caption and system menu, a modal frame,
// and centred on its owner.
constexpr DWORD DLG = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
// LBS_USETABSTOPS lets tab characters in a row line up under the header statics.
// LBS_NOINTEGRALHEIGHT keeps the box at the template's height instead of trimming it to whole
// rows.
constexpr DWORD LIST = CHILD | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT;

// The header statics stand where the list's columns start: the dialog sets
// the list's tab stops from them.
const DlgItemTemplate kWaitingWOsItems[] = {
    {"STATIC", IDC_PRD_WAITING_HEAD_WO, "WO", CHILD, 0, 14, 10, 44, 16},
    {"STATIC", IDC_PRD_WAITING_HEAD_JOB, "Job", CHILD, 0, 66, 10, 44, 16},
    {"STATIC", IDC_PRD_WAITING_HEAD_PRODUCT, "Prod.", CHILD, 0, 118, 10, 44, 16},
    {"STATIC", IDC_PRD_WAITING_HEAD_QUANTITY, "Qty.", CHILD, 0, 170, 10, 44, 16},
    {"STATIC", IDC_PRD_WAITING_HEAD_LEFT, "Left", CHILD, 0, 222, 10, 44, 16},
    {"STATIC", IDC_PRD_WAITING_HEAD_AVAILABLE, "Avail.", CHILD, 0, 274, 10, 60, 16},
    {"LISTBOX", CWaitingWOsDlg::LIST_ID, "", LIST, 0, 10, 28, 360, 180},
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 190, 218, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 280, 218, 80, 24},
};

// CBS_DROPDOWN lets the user type a name that is not in the list. WS_GROUP on OK starts a new
// group after the combo box, so arrow keys stay within it.
const DlgItemTemplate kGetMachineNameItems[] = {
    {"STATIC", -1, "Enter machine name:", CHILD, 0, 12, 14, 120, 18},
    {"COMBOBOX", IDC_PRD_NAME, "", CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 0, 134, 10, 100, 160},
    {"BUTTON", IDOK, "&OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 30, 50, 80, 24},
    {"BUTTON", IDCANCEL, "&Cancel", CHILD | WS_TABSTOP, 0, 140, 50, 80, 24},
};

// The same layout as the machine-name prompt. The label is 20 wider, so the combo box moves from
// 134 to 154 and narrows from 100 to 80, keeping its right edge at 234.
const DlgItemTemplate kGetCommonPartItems[] = {
    {"STATIC", -1, "Enter common part name:", CHILD, 0, 12, 14, 140, 18},
    {"COMBOBOX", IDC_PRD_NAME, "", CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 0, 154, 10, 80, 160},
    {"BUTTON", IDOK, "&OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 30, 50, 80, 24},
    {"BUTTON", IDCANCEL, "&Cancel", CHILD | WS_TABSTOP, 0, 140, 50, 80, 24},
};

// Order is the default push button, so Enter places an order. Close is IDCANCEL, so Esc and the
// caption's close box end the dialog.
const DlgItemTemplate kOrderItems[] = {
    {"STATIC", -1, "Product:", CHILD, 0, 12, 10, 80, 16},
    {"LISTBOX", IDC_PRD_ORDER_PRODUCTS, "", CHILD | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 12, 28, 90, 110},
    {"STATIC", -1, "Quantity:", CHILD, 0, 120, 28, 70, 16},
    {"EDIT", IDC_PRD_ORDER_QUANTITY, "", CHILD | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 120, 46, 80, 22},
    {"BUTTON", IDC_PRD_ORDER_BUTTON, "&Order", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 214, 28, 80, 24},
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP, 0, 214, 60, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 214, 92, 80, 24},
};

// The frame has no WS_VISIBLE, so only its rectangle (10,24, 250 by 132) is used. The column
// labels have no ids, unlike the Waiting WO's headers, so nothing reads their positions.
const DlgItemTemplate kSetUnitManuallyItems[] = {
    // The machine is drawn on the dialog where the hidden frame stands.
    {"STATIC", -1, "Machine", CHILD, 0, 10, 6, 120, 16},
    {"STATIC", IDC_PRD_MACHINE_FRAME, "", WS_CHILD, 0, 10, 24, 250, 132},
    {"STATIC", -1, "Unit:", CHILD, 0, 272, 10, 60, 16},
    {"LISTBOX", IDC_PRD_UNIT_LIST, "", CHILD | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 272, 28, 110, 128},
    {"STATIC", -1, "WO", CHILD, 0, 16, 164, 40, 16},
    {"STATIC", -1, "Job", CHILD, 0, 62, 164, 40, 16},
    {"STATIC", -1, "Prod.", CHILD, 0, 110, 164, 40, 16},
    {"STATIC", -1, "Qty.", CHILD, 0, 160, 164, 40, 16},
    {"STATIC", -1, "Left", CHILD, 0, 208, 164, 40, 16},
    {"STATIC", -1, "Avail.", CHILD, 0, 256, 164, 40, 16},
    {"LISTBOX", IDC_PRD_WAITING_LIST, "", LIST, 0, 10, 182, 372, 120},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 200, 312, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 296, 312, 80, 24},
};

// BS_AUTORADIOBUTTON checks the clicked button and clears the others in its group without the
// dialog's help.
constexpr DWORD RADIO = CHILD | WS_TABSTOP | BS_AUTORADIOBUTTON;
// WS_GROUP on the first radio starts each set. The set ends at the next control that carries
// WS_GROUP, which here is always an OK, a group box or another button after the radios.
constexpr DWORD FIRST_RADIO = RADIO | WS_GROUP;
// A bordered edit that scrolls sideways. There is no ES_NUMBER, so the control itself accepts any
// characters.
constexpr DWORD NUMBER = CHILD | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;

// The five policy radios form one group, from Immediate release up to the Parameters box, which
// carries WS_GROUP. IDC_PRD_CONTRACT_FACTOR is also used in kDbrParamsItems; control ids only need
// to be unique within one dialog.
const DlgItemTemplate kRawMaterialReleaseItems[] = {
    {"BUTTON", -1, "Policy", CHILD | BS_GROUPBOX, 0, 10, 6, 230, 150},
    {"BUTTON", IDC_PRD_RELEASE_IMMEDIATE, "&Immediate release", FIRST_RADIO, 0, 22, 26, 200, 20},
    {"BUTTON", IDC_PRD_RELEASE_MRP, "&MRP", RADIO, 0, 22, 50, 200, 20},
    {"BUTTON", IDC_PRD_RELEASE_MANUAL, "M&anual release", RADIO, 0, 22, 74, 200, 20},
    {"BUTTON", IDC_PRD_RELEASE_DBR, "&DBR", RADIO, 0, 22, 98, 200, 20},
    {"BUTTON", IDC_PRD_RELEASE_DBR_UNCONSTRAINED, "DBR &without capacity constraint", RADIO, 0, 22, 122, 210, 20},
    {"BUTTON", -1, "Parameters", CHILD | BS_GROUPBOX | WS_GROUP, 0, 250, 6, 300, 230},
    {"STATIC", IDC_PRD_RELEASE_LEAD_LABEL, "Default MRP &lead time:", CHILD, 0, 262, 28, 150, 18},
    {"EDIT", IDC_PRD_RELEASE_LEAD_DAYS, "", NUMBER, 0, 416, 24, 60, 22},
    {"STATIC", IDC_PRD_RELEASE_LEAD_UNIT, "Days", CHILD, 0, 482, 28, 50, 18},
    {"BUTTON", IDC_PRD_RELEASE_MRP_OPTION, "Work Order for U1 ...", CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 262, 52, 260, 20},
    {"STATIC", -1, "Constraint machine:", CHILD, 0, 262, 82, 150, 18},
    {"COMBOBOX", IDC_PRD_RELEASE_CONSTRAINT_MACHINE, "", CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 416, 78, 90, 160},
    {"STATIC", -1, "Shipping buffer:", CHILD, 0, 262, 110, 150, 18},
    {"EDIT", IDC_PRD_RELEASE_SHIPPING_BUFFER, "", NUMBER, 0, 416, 106, 60, 22},
    {"STATIC", -1, "Constraint buffer:", CHILD, 0, 262, 134, 150, 18},
    {"EDIT", IDC_PRD_RELEASE_CONSTRAINT_BUFFER, "", NUMBER, 0, 416, 130, 60, 22},
    {"STATIC", -1, "Assembly buffer:", CHILD, 0, 262, 158, 150, 18},
    {"EDIT", IDC_PRD_RELEASE_ASSEMBLY_BUFFER, "", NUMBER, 0, 416, 154, 60, 22},
    {"STATIC", -1, "Contract Factor:", CHILD, 0, 262, 182, 150, 18},
    {"EDIT", IDC_PRD_CONTRACT_FACTOR, "", NUMBER, 0, 416, 178, 60, 22},
    {"STATIC", -1, "Red Line Hours:", CHILD, 0, 262, 206, 150, 18},
    {"EDIT", IDC_PRD_RELEASE_RED_LINE_HOURS, "", NUMBER, 0, 416, 202, 60, 22},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 10, 246, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 100, 246, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 190, 246, 80, 24},
};

// The transport, kit and schedule-options templates share one layout: two radios in a 180 by 76
// box, and OK at 10,92 closing the radio group inside a 200 by 126 dialog.
const DlgItemTemplate kTransportPolicyItems[] = {
    {"BUTTON", -1, "Policy", CHILD | BS_GROUPBOX, 0, 10, 6, 180, 76},
    {"BUTTON", IDC_PRD_TRANSPORT_PARTIAL, "&Partial WO", FIRST_RADIO, 0, 22, 26, 150, 20},
    {"BUTTON", IDC_PRD_TRANSPORT_COMPLETE, "&Complete WO", RADIO, 0, 22, 52, 150, 20},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 10, 92, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 110, 92, 80, 24},
};

// The same layout as kTransportPolicyItems, with kit choices and their own ids.
const DlgItemTemplate kWorkOrderKitItems[] = {
    {"BUTTON", -1, "Policy", CHILD | BS_GROUPBOX, 0, 10, 6, 180, 76},
    {"BUTTON", IDC_PRD_KIT_PARTIAL, "&Partial kit", FIRST_RADIO, 0, 22, 26, 150, 20},
    {"BUTTON", IDC_PRD_KIT_COMPLETE, "&Complete kit", RADIO, 0, 22, 52, 150, 20},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 10, 92, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 110, 92, 80, 24},
};

// The same layout again. Only the box caption and the radio ids differ.
const DlgItemTemplate kSchedulesOptionsItems[] = {
    {"BUTTON", -1, "Options", CHILD | BS_GROUPBOX, 0, 10, 6, 180, 76},
    {"BUTTON", IDC_PRD_SCHEDULE_CRITICAL, "C&ritical", FIRST_RADIO, 0, 22, 26, 150, 20},
    {"BUTTON", IDC_PRD_SCHEDULE_AS_POSSIBLE, "&As possible", RADIO, 0, 22, 52, 150, 20},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 10, 92, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 110, 92, 80, 24},
};

// The ids come from CPlanningForContractsDlg's own constants. The labels have ids too, so that
// dialog can address them as well as the edits.
const DlgItemTemplate kPlanningForContractsItems[] = {
    {"BUTTON", CPlanningForContractsDlg::BY_QLT, "&Start production according to QLT",
     CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 12, 10, 260, 20},
    {"STATIC", CPlanningForContractsDlg::DAYS_BEFORE_LABEL, "Days to start before shipment:", CHILD, 0, 12, 44, 190,
     18},
    {"EDIT", CPlanningForContractsDlg::DAYS_BEFORE, "", NUMBER, 0, 206, 40, 60, 22},
    {"STATIC", CPlanningForContractsDlg::MERGE_LABEL, "&Merge shipments rule (days):", CHILD, 0, 12, 72, 190, 18},
    {"EDIT", CPlanningForContractsDlg::MERGE, "", NUMBER, 0, 206, 68, 60, 22},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 10, 104, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 100, 104, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 190, 104, 80, 24},
};

// The Interval box carries WS_GROUP, so the two frequency radios end there. The interval edit and
// the day combo both sit at x 304, one above the other. CBS_DROPDOWNLIST only allows a choice from
// the list.
const DlgItemTemplate kWorkOrderPlanningItems[] = {
    {"BUTTON", -1, "Planning frequency", CHILD | BS_GROUPBOX, 0, 10, 6, 170, 76},
    {"BUTTON", IDC_PRD_PLANNING_FIXED_INTERVAL, "&Fixed interval", FIRST_RADIO, 0, 22, 26, 140, 20},
    {"BUTTON", IDC_PRD_PLANNING_WEEKLY, "&Weekly", RADIO, 0, 22, 52, 140, 20},
    {"BUTTON", -1, "Interval", CHILD | BS_GROUPBOX | WS_GROUP, 0, 190, 6, 220, 76},
    {"STATIC", IDC_PRD_PLANNING_INTERVAL_LABEL, "Fixed interval:", CHILD, 0, 200, 28, 100, 18},
    {"EDIT", IDC_PRD_PLANNING_INTERVAL, "", NUMBER, 0, 304, 24, 50, 22},
    {"COMBOBOX", IDC_PRD_PLANNING_DAY, "", CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 304, 52, 96, 160},
    {"BUTTON", -1, "Batching policy", CHILD | BS_GROUPBOX, 0, 10, 88, 400, 50},
    {"STATIC", -1, "Minimum production batch:", CHILD, 0, 22, 110, 170, 18},
    {"EDIT", IDC_PRD_PLANNING_MIN_BATCH, "", NUMBER, 0, 200, 106, 60, 22},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 10, 148, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 100, 148, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 190, 148, 80, 24},
};

// Only the hidden grid frame and the buttons are listed. The grid's area is the frame's rectangle,
// 10,13 by 330 by 150, ending above the buttons at y 176.
const DlgItemTemplate kSetMachinePolicyItems[] = {
    {"STATIC", IDC_PRD_GRID_FRAME, "", WS_CHILD, 0, 10, 13, 330, 150},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 10, 176, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 100, 176, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 190, 176, 80, 24},
};

// The checkbox sits above a hidden grid frame 200 wide. The buttons stand in a column at x 230, to
// the frame's right, instead of below it.
const DlgItemTemplate kRedLinePolicyItems[] = {
    {"BUTTON", IDC_PRD_RED_LINE_POLICY, "Red line level policy", CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 12, 8, 200, 20},
    {"STATIC", IDC_PRD_GRID_FRAME, "", WS_CHILD, 0, 12, 36, 200, 150},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 230, 36, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 230, 68, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 230, 100, 80, 24},
};

// The header statics have ids like the Waiting WO's headers. The "--->" button sits in the gap
// between the waiting list (ending at x 300) and the schedule list (starting at 370). Help uses
// IDC_PRD_SCHEDULING_HELP, not IDC_PRD_HELP.
const DlgItemTemplate kManualSchedulingItems[] = {
    {"STATIC", -1, "Current WO's:", CHILD, 0, 10, 6, 120, 16},
    {"STATIC", IDC_PRD_HEAD_WO, "WO", CHILD, 0, 24, 24, 40, 16},
    {"STATIC", IDC_PRD_HEAD_JOB, "Job", CHILD, 0, 52, 24, 40, 16},
    {"STATIC", IDC_PRD_HEAD_PRODUCT, "Prod.", CHILD, 0, 96, 24, 40, 16},
    {"STATIC", IDC_PRD_HEAD_QUANTITY, "Qty.", CHILD, 0, 142, 24, 40, 16},
    {"STATIC", IDC_PRD_HEAD_LEFT, "Left", CHILD, 0, 186, 24, 40, 16},
    {"STATIC", IDC_PRD_HEAD_AVAILABLE, "Avail.", CHILD, 0, 232, 24, 50, 16},
    {"LISTBOX", IDC_PRD_WAITING_LIST, "", LIST, 0, 10, 42, 290, 200},
    {"BUTTON", IDC_PRD_SCHEDULE_ADD, "--->", CHILD | WS_TABSTOP, 0, 310, 110, 50, 24},
    {"STATIC", -1, "Current schedule:", CHILD, 0, 370, 6, 160, 16},
    {"LISTBOX", IDC_PRD_SCHEDULE_LIST, "", LIST, 0, 370, 42, 200, 200},
    {"BUTTON", IDC_PRD_SCHEDULE_REMOVE, "&Remove", CHILD | WS_TABSTOP, 0, 370, 250, 90, 24},
    {"BUTTON", IDC_PRD_SCHEDULE_REMOVE_ALL, "Remove &All", CHILD | WS_TABSTOP, 0, 470, 250, 100, 24},
    {"BUTTON", -1, "Policy", CHILD | BS_GROUPBOX, 0, 10, 246, 290, 48},
    {"BUTTON", IDC_PRD_MANUAL_CRITICAL, "Critical", FIRST_RADIO, 0, 22, 266, 110, 20},
    {"BUTTON", IDC_PRD_MANUAL_AS_POSSIBLE, "As possible", RADIO, 0, 150, 266, 120, 20},
    {"BUTTON", IDOK, "&OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 300, 306, 80, 24},
    {"BUTTON", IDCANCEL, "&Cancel", CHILD | WS_TABSTOP, 0, 390, 306, 80, 24},
    {"BUTTON", IDC_PRD_SCHEDULING_HELP, "&Help", CHILD | WS_TABSTOP, 0, 480, 306, 80, 24},
};

// There is no IDCANCEL item. Only Continue (IDOK) and Help are offered besides the three next-step
// radios.
const DlgItemTemplate kScheduleEndItems[] = {
    {"BUTTON", -1, "Next step", CHILD | BS_GROUPBOX, 0, 10, 6, 220, 100},
    {"BUTTON", IDC_PRD_END_MACHINE_POLICY, "&Set machine policy", FIRST_RADIO, 0, 22, 26, 190, 20},
    {"BUTTON", IDC_PRD_END_NEW_SCHEDULE, "&Enter new schedule", RADIO, 0, 22, 52, 190, 20},
    {"BUTTON", IDC_PRD_END_PAUSE, "&Pause", RADIO, 0, 22, 78, 190, 20},
    {"BUTTON", IDOK, "&Continue", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 20, 116, 90, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 130, 116, 90, 24},
};

// The three level edits line up at x 126, under the Active checkbox. The buttons stand in a column
// at x 216.
const DlgItemTemplate kAssembleToOrderItems[] = {
    {"BUTTON", IDC_PRD_ATO_ACTIVE, "Active", CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 12, 10, 120, 20},
    {"STATIC", -1, "Max level:", CHILD, 0, 12, 42, 110, 18},
    {"EDIT", IDC_PRD_ATO_MAX_LEVEL, "", NUMBER, 0, 126, 38, 70, 22},
    {"STATIC", -1, "Order level:", CHILD, 0, 12, 70, 110, 18},
    {"EDIT", IDC_PRD_ATO_ORDER_LEVEL, "", NUMBER, 0, 126, 66, 70, 22},
    {"STATIC", -1, "Red line level:", CHILD, 0, 12, 98, 110, 18},
    {"EDIT", IDC_PRD_ATO_RED_LEVEL, "", NUMBER, 0, 126, 94, 70, 22},
    {"BUTTON", IDOK, "&OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 216, 10, 80, 24},
    {"BUTTON", IDCANCEL, "&Cancel", CHILD | WS_TABSTOP, 0, 216, 42, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 216, 74, 80, 24},
};

// Two radios choose the source. The button column is the same as in the assemble-to-order dialog,
// shifted to x 214.
const DlgItemTemplate kMakeOrBuyItems[] = {
    {"BUTTON", -1, "Internal product source", CHILD | BS_GROUPBOX, 0, 10, 6, 190, 76},
    {"BUTTON", IDC_PRD_SOURCE_PRODUCTION, "&Production", FIRST_RADIO, 0, 22, 26, 160, 20},
    {"BUTTON", IDC_PRD_SOURCE_PURCHASING, "P&urchasing", RADIO, 0, 22, 52, 160, 20},
    {"BUTTON", IDOK, "&OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 214, 10, 80, 24},
    {"BUTTON", IDCANCEL, "&Cancel", CHILD | WS_TABSTOP, 0, 214, 42, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 214, 74, 80, 24},
};

// The same constraint machine, buffer and factor fields as the release dialog's Parameters box,
// but with their own DBR ids, except for the shared contract-factor id. There is no Help button.
const DlgItemTemplate kDbrParamsItems[] = {
    {"STATIC", -1, "Constraint machine:", CHILD, 0, 12, 14, 130, 18},
    {"COMBOBOX", IDC_PRD_DBR_CONSTRAINT_MACHINE, "", CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 146, 10, 90, 160},
    {"STATIC", -1, "Shipping buffer:", CHILD, 0, 12, 44, 130, 18},
    {"EDIT", IDC_PRD_DBR_SHIPPING_BUFFER, "", NUMBER, 0, 146, 40, 60, 22},
    {"STATIC", -1, "Constraint buffer:", CHILD, 0, 12, 72, 130, 18},
    {"EDIT", IDC_PRD_DBR_CONSTRAINT_BUFFER, "", NUMBER, 0, 146, 68, 60, 22},
    {"STATIC", -1, "Assembly buffer:", CHILD, 0, 12, 100, 130, 18},
    {"EDIT", IDC_PRD_DBR_ASSEMBLY_BUFFER, "", NUMBER, 0, 146, 96, 60, 22},
    {"STATIC", -1, "Contract Factor:", CHILD, 0, 12, 128, 130, 18},
    {"EDIT", IDC_PRD_CONTRACT_FACTOR, "", NUMBER, 0, 146, 124, 60, 22},
    {"BUTTON", IDOK, "&OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 250, 10, 80, 24},
    {"BUTTON", IDCANCEL, "&Cancel", CHILD | WS_TABSTOP, 0, 250, 42, 80, 24},
};

// The column headers have no ids, so their x positions only line up with the list rows as placed.
const DlgItemTemplate kBuyMachineUnitItems[] = {
    {"STATIC", -1, "Machine", CHILD, 0, 14, 8, 60, 16},
    {"STATIC", -1, "Can buy", CHILD, 0, 86, 8, 50, 16},
    {"STATIC", -1, "Price", CHILD, 0, 136, 8, 40, 16},
    {"STATIC", -1, "Supplly", CHILD, 0, 176, 8, 60, 16},
    {"LISTBOX", IDC_PRD_BUY_LIST, "", LIST, 0, 10, 26, 300, 120},
    {"BUTTON", IDOK, "&OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 30, 156, 80, 24},
    {"BUTTON", IDCANCEL, "&Cancel", CHILD | WS_TABSTOP, 0, 120, 156, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 210, 156, 80, 24},
};

// Only the checkbox and OK/Cancel are listed. The buttons sit at y 220, leaving the area between
// them empty in the template.
const DlgItemTemplate kProductPriorityItems[] = {
    {"BUTTON", IDC_PRD_PRIORITY_ENABLED, "Enable product priority", CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 12, 10, 200, 20},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 50, 220, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 150, 220, 80, 24},
};

// The cost static has an id and empty text, so its value can only appear once the dialog sets it.
const DlgItemTemplate kAddExtraShiftItems[] = {
    {"STATIC", -1, "From:", CHILD, 0, 12, 14, 60, 18},
    {"EDIT", IDC_PRD_SHIFT_FROM, "", CHILD | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 76, 10, 100, 22},
    {"STATIC", -1, "To:", CHILD, 0, 12, 44, 60, 18},
    {"EDIT", IDC_PRD_SHIFT_TO, "", CHILD | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 76, 40, 100, 22},
    {"STATIC", -1, "Add extra shift costs:", CHILD, 0, 12, 76, 140, 18},
    {"STATIC", IDC_PRD_SHIFT_COST, "", CHILD, 0, 156, 76, 80, 18},
    {"BUTTON", IDOK, "&OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 20, 106, 80, 24},
    {"BUTTON", IDCANCEL, "&Cancel", CHILD | WS_TABSTOP, 0, 110, 106, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 200, 106, 80, 24},
};

// The same 250 by 86 layout as the machine-name prompt. CBS_DROPDOWN here too allows typing a
// number that is not listed.
const DlgItemTemplate kGetWoNumItems[] = {
    {"STATIC", -1, "Enter WO Number:", CHILD, 0, 12, 14, 120, 18},
    {"COMBOBOX", IDC_PRD_WO_NUMBER, "", CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 0, 134, 10, 100, 160},
    {"BUTTON", IDOK, "&OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 30, 50, 80, 24},
    {"BUTTON", IDCANCEL, "&Cancel", CHILD | WS_TABSTOP, 0, 140, 50, 80, 24},
};

// Reports: a list with Close and Help, or a grid's area above them.
const DlgItemTemplate kMachineInformationItems[] = {
    {"STATIC", -1, "Policy:", CHILD, 0, 12, 10, 100, 16},
    {"STATIC", IDC_PRD_MACHINE_RULE, "", CHILD, 0, 116, 10, 150, 16},
    {"STATIC", -1, "WO acceptance:", CHILD, 0, 12, 30, 100, 16},
    {"STATIC", IDC_PRD_MACHINE_ACCEPTANCE, "", CHILD, 0, 116, 30, 150, 16},
    {"STATIC", -1, "Production step list for machine:", CHILD, 0, 12, 54, 250, 16},
    {"LISTBOX", CReportListDlg::LIST_ID, "", LIST, 0, 10, 72, 330, 150},
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 160, 232, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 250, 232, 80, 24},
};

// A list and two buttons. The list's id comes from CReportListDlg, as in the machine information
// report.
const DlgItemTemplate kJobsInformationItems[] = {
    {"LISTBOX", CReportListDlg::LIST_ID, "", LIST, 0, 10, 10, 360, 200},
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 190, 220, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 280, 220, 80, 24},
};

// Shared by three 370 by 224 reports. The buttons end at x 360 (280 + 80), and the area above y
// 190 is left free for the grid.
const DlgItemTemplate kGridReportItems[] = {
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 190, 190, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 280, 190, 80, 24},
};

// For the 570-wide utilization report. The buttons move 200 to the right of kGridReportItems (390
// and 480 instead of 190 and 280), so Help ends at 560.
const DlgItemTemplate kWideGridReportItems[] = {
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 390, 190, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 480, 190, 80, 24},
};

// WS_HSCROLL is added to LIST so rows wider than 470 can scroll sideways.
const DlgItemTemplate kMachineMaterialsItems[] = {
    {"STATIC", -1, "Machine", CHILD, 0, 14, 8, 60, 16},
    {"STATIC", -1, "Job", CHILD, 0, 74, 8, 40, 16},
    {"STATIC", -1, "Quantity", CHILD, 0, 120, 8, 60, 16},
    {"STATIC", -1, "Material", CHILD, 0, 200, 8, 60, 16},
    {"STATIC", -1, "WO", CHILD, 0, 274, 8, 40, 16},
    {"STATIC", -1, "Waiting At", CHILD, 0, 320, 8, 70, 16},
    {"LISTBOX", CReportListDlg::LIST_ID, "", LIST | WS_HSCROLL, 0, 10, 26, 470, 220},
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 310, 256, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 400, 256, 80, 24},
};

// IDC_PRD_HEAD_PRODUCT and IDC_PRD_HEAD_WO also appear in other templates. Each dialog is its own
// parent, so repeating an id across dialogs does not clash.
const DlgItemTemplate kRawMaterialReleaseListItems[] = {
    {"STATIC", IDC_PRD_RELEASE_HEAD_MATERIAL, "Raw M.", CHILD, 0, 14, 8, 50, 16},
    {"STATIC", IDC_PRD_RELEASE_HEAD_DESTINATION, "Dest.", CHILD, 0, 70, 8, 50, 16},
    {"STATIC", IDC_PRD_RELEASE_HEAD_QUANTITY, "Quant", CHILD, 0, 120, 8, 50, 16},
    {"STATIC", IDC_PRD_RELEASE_HEAD_RELEASE, "Release", CHILD, 0, 172, 8, 60, 16},
    {"STATIC", IDC_PRD_HEAD_PRODUCT, "Prod.", CHILD, 0, 242, 8, 40, 16},
    {"STATIC", IDC_PRD_HEAD_WO, "WO", CHILD, 0, 296, 8, 40, 16},
    {"LISTBOX", IDC_PRD_RELEASE_LIST, "", LIST, 0, 10, 26, 370, 200},
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 210, 236, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 300, 236, 80, 24},
};

// A single Close button in a 280 by 112 dialog.
const DlgItemTemplate kUnassignedCommonPartsItems[] = {
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 190, 60, 80, 24},
};

// The order list's area is a bordered STATIC with id CMasterScheduleDlg::LIST_ID and the text
// "ORDERLIST". The four sort radios end at Show WO, which carries WS_GROUP.
const DlgItemTemplate kMasterScheduleItems[] = {
    {"STATIC", IDC_PRD_HEAD_PRODUCT, "Prod.", CHILD, 0, 14, 8, 40, 16},
    {"STATIC", IDC_PRD_HEAD_QUANTITY, "Qty.", CHILD, 0, 64, 8, 40, 16},
    {"STATIC", IDC_PRD_HEAD_LEFT, "Left", CHILD, 0, 112, 8, 40, 16},
    {"STATIC", IDC_PRD_HEAD_RECEIVED, "Received", CHILD, 0, 160, 8, 70, 16},
    {"STATIC", IDC_PRD_HEAD_DUE_DATE, "Due Date", CHILD, 0, 250, 8, 70, 16},
    {"STATIC", IDC_PRD_HEAD_WO, "WO", CHILD, 0, 340, 8, 40, 16},
    {"STATIC", CMasterScheduleDlg::LIST_ID, "ORDERLIST", CHILD | WS_BORDER, 0, 10, 26, 400, 230},
    {"BUTTON", -1, "Sort By", CHILD | BS_GROUPBOX, 0, 420, 20, 110, 124},
    {"BUTTON", IDC_PRD_MPS_SORT_TIME, "&Time", FIRST_RADIO, 0, 432, 40, 90, 20},
    {"BUTTON", IDC_PRD_MPS_SORT_WO, "&WO", RADIO, 0, 432, 64, 90, 20},
    {"BUTTON", IDC_PRD_MPS_SORT_PRODUCT, "&Product", RADIO, 0, 432, 88, 90, 20},
    {"BUTTON", IDC_PRD_MPS_SORT_DUE_DATE, "&Due Date", RADIO, 0, 432, 112, 90, 20},
    {"BUTTON", IDC_PRD_MPS_SHOW_WO, "&Show WO", CHILD | WS_TABSTOP | WS_GROUP, 0, 432, 160, 90, 24},
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 432, 196, 90, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 432, 230, 90, 24},
};

// The routing, all-products and WO diagrams share one 540 by 462 size, with Close and Help at y
// 428.
const DlgItemTemplate kRoutingDiagramItems[] = {
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 360, 428, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 450, 428, 80, 24},
};

// The vertical scroll bar fills the right edge from x 520 to 540, down to y 410, just above the
// buttons.
const DlgItemTemplate kAllProductsRoutingItems[] = {
    {"SCROLLBAR", CAllProductsRoutingDlg::SCROLL_BAR, "", CHILD | SBS_VERT, 0, 520, 0, 20, 410},
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 360, 428, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 450, 428, 80, 24},
};

// Close here is IDOK, not IDCANCEL, next to a drop-down-only WO list in the bottom-left corner.
const DlgItemTemplate kWoDiagramItems[] = {
    {"STATIC", -1, "WO:", CHILD, 0, 12, 432, 30, 18},
    {"COMBOBOX", CRouteDiagramDlg::WO_LIST, "", CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 46, 428, 90, 160},
    {"BUTTON", IDOK, "&Close", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 360, 428, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 450, 428, 80, 24},
};

// The range edit pairs with the days or months radios. Close carries WS_GROUP and ends that radio
// group. The "Contracts in HOLD:" label has no control listed beside it.
const DlgItemTemplate kRoughCutItems[] = {
    {"STATIC", -1, "Range:", CHILD, 0, 12, 14, 50, 18},
    {"EDIT", CRoughCutCapacityDlg::RANGE, "", NUMBER, 0, 64, 10, 50, 22},
    {"BUTTON", CRoughCutCapacityDlg::DAYS, "&days", FIRST_RADIO, 0, 124, 12, 60, 20},
    {"BUTTON", CRoughCutCapacityDlg::MONTHS, "Months", RADIO, 0, 190, 12, 70, 20},
    {"STATIC", -1, "Contracts in HOLD:", CHILD, 0, 12, 46, 120, 18},
    {"BUTTON", IDCANCEL, "&Close", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 400, 290, 80, 24},
    {"BUTTON", IDC_PRD_HELP, "&Help", CHILD | WS_TABSTOP, 0, 490, 290, 80, 24},
};

// One entry per dialog id, each with its caption, the shared DLG style, a size (for example 580 by
// 324 for rough cut) and its item array. Every item's position must fall inside its entry's size.
const DlgTemplate kTemplates[] = {
    {IDD_ROUGH_CUT_CAPACITY, "Rough Cut Capacity", DLG, 0, 0, 580, 324, nullptr, 0, kRoughCutItems},
    {IDD_ROUTING_DIAGRAM, "Routing Diagram", DLG, 0, 0, 540, 462, nullptr, 0, kRoutingDiagramItems},
    {IDD_ALL_PRODUCTS_ROUTING, "All Products Routing", DLG, 0, 0, 540, 462, nullptr, 0, kAllProductsRoutingItems},
    {IDD_WO_DIAGRAM, "WO Diagram", DLG, 0, 0, 540, 462, nullptr, 0, kWoDiagramItems},
    {IDD_MASTER_PRODUCTION_SCHEDULE, "Master Production Schedule", DLG, 0, 0, 540, 268, nullptr, 0,
     kMasterScheduleItems},
    {IDD_MACHINE_MATERIALS, "Machine Materials", DLG, 0, 0, 490, 290, nullptr, 0, kMachineMaterialsItems},
    {IDD_RAW_MATERIAL_RELEASE_LIST, "Raw Material Release List", DLG, 0, 0, 390, 270, nullptr, 0,
     kRawMaterialReleaseListItems},
    {IDD_UNASSIGNED_COMMON_PARTS, "Unassigned common part materials", DLG, 0, 0, 280, 112, nullptr, 0,
     kUnassignedCommonPartsItems},
    {IDD_MACHINE_INFORMATION, "Machine Information", DLG, 0, 0, 350, 266, nullptr, 0, kMachineInformationItems},
    {IDD_JOBS_INFORMATION, "Jobs Information", DLG, 0, 0, 380, 254, nullptr, 0, kJobsInformationItems},
    {IDD_MACHINES_UTILIZATION, "Machines Utilization", DLG, 0, 0, 570, 224, nullptr, 0, kWideGridReportItems},
    {IDD_MACHINE_TOTAL_LOAD, "Machine Total Load (in hours)", DLG, 0, 0, 370, 224, nullptr, 0, kGridReportItems},
    {IDD_PRODUCTION_TIMES, "Production Times", DLG, 0, 0, 370, 224, nullptr, 0, kGridReportItems},
    {IDD_WO_LEAD_TIME_STATISTICS, "WO Lead Time Statistics", DLG, 0, 0, 370, 224, nullptr, 0, kGridReportItems},
    {IDD_GET_WO_NUM, "Get WO Num", DLG, 0, 0, 250, 86, nullptr, 0, kGetWoNumItems},
    {IDD_ADD_EXTRA_SHIFT, "Add Extra Shift", DLG, 0, 0, 290, 140, nullptr, 0, kAddExtraShiftItems},
    {IDD_PRODUCT_PRIORITY, "Product Priority", DLG, 0, 0, 260, 254, nullptr, 0, kProductPriorityItems},
    {IDD_BUY_MACHINE_UNIT, "Buy Machine Unit", DLG, 0, 0, 320, 190, nullptr, 0, kBuyMachineUnitItems},
    {IDD_DBR_PARAMS, "DBR Params", DLG, 0, 0, 340, 160, nullptr, 0, kDbrParamsItems},
    {IDD_ASSEMBLE_TO_ORDER, "Assemble to order", DLG, 0, 0, 306, 130, nullptr, 0, kAssembleToOrderItems},
    {IDD_MAKE_OR_BUY, "Make or Buy Decision", DLG, 0, 0, 304, 94, nullptr, 0, kMakeOrBuyItems},
    {IDD_MANUAL_SCHEDULING, "Manual Scheduling", DLG, 0, 0, 580, 340, nullptr, 0, kManualSchedulingItems},
    {IDD_SCHEDULE_END, "Schedule End", DLG, 0, 0, 240, 150, nullptr, 0, kScheduleEndItems},
    {IDD_SET_MACHINE_POLICY, "Set Machine Policy", DLG, 0, 0, 360, 210, nullptr, 0, kSetMachinePolicyItems},
    {IDD_RED_LINE_LEVEL_POLICY, "Red line level policy", DLG, 0, 0, 320, 200, nullptr, 0, kRedLinePolicyItems},
    {IDD_RAW_MATERIAL_RELEASE, "Raw Material Release", DLG, 0, 0, 560, 280, nullptr, 0, kRawMaterialReleaseItems},
    {IDD_TRANSPORT_POLICY, "Transport Policy", DLG, 0, 0, 200, 126, nullptr, 0, kTransportPolicyItems},
    {IDD_WORK_ORDER_KIT, "Work Order Kit", DLG, 0, 0, 200, 126, nullptr, 0, kWorkOrderKitItems},
    {IDD_SCHEDULES_OPTIONS, "Schedules Options", DLG, 0, 0, 200, 126, nullptr, 0, kSchedulesOptionsItems},
    {IDD_PLANNING_FOR_CONTRACTS, "Planning For Contracts", DLG, 0, 0, 280, 138, nullptr, 0,
     kPlanningForContractsItems},
    {IDD_WORK_ORDER_PLANNING, "Work Order Planning", DLG, 0, 0, 420, 182, nullptr, 0, kWorkOrderPlanningItems},
    {IDD_GET_MACHINE_NAME, "Get Machine Name", DLG, 0, 0, 250, 86, nullptr, 0, kGetMachineNameItems},
    {IDD_GET_COMMON_PART, "Get Common Part Name", DLG, 0, 0, 250, 86, nullptr, 0, kGetCommonPartItems},
    {IDD_PRODUCTION_ORDER, "Order", DLG, 0, 0, 306, 150, nullptr, 0, kOrderItems},
    {IDD_SET_UNIT_MANUALLY, "Set Unit Manually", DLG, 0, 0, 392, 346, nullptr, 0, kSetUnitManuallyItems},
    {IDD_WAITING_WOS, "Waiting WO's", DLG, 0, 0, 380, 252, nullptr, 0, kWaitingWOsItems},
};

} // namespace

void register_production_templates(HINSTANCE module)
{
    // Registers each entry of kTemplates with the module.
    RegisterDialogTemplates(module, kTemplates);
    // The load profile is not in kTemplates. It uses uikit's graph template, given its caption and
    // a 520 by 360 size.
    uikit_register_graph_template(module, IDD_LOAD_PROFILE, "MRP Load Profile", 520, 360);
}
