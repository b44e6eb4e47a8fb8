// The core's numbers by name: the program's menus, dialogs and their
// controls, the view's children and its indicator panes, and the two dialogs
// the departments open. The numbers stay as they are: a dialog's control is
// found by its number, the tutorial files may name them (the build hands
// every "inline constexpr int" line of this file to them), and a pane's
// number is its child id. Several names may share a number where different
// dialogs put different controls at it.
#pragma once

// ---- Resources ------------------------------------------------------------------

inline constexpr int IDR_START_MENU = 2;
inline constexpr int IDR_SESSION_MENU = 3;

// ---- Dialogs ----------------------------------------------------------------------

inline constexpr int IDD_ABOUT = 100;
inline constexpr int IDD_RUN = 101;
inline constexpr int IDD_BACKGROUND = 193;
inline constexpr int IDD_OPEN_SESSION = 194;
inline constexpr int IDD_SIMULATION_OVER = 195;
inline constexpr int IDD_OPEN_SCENARIO = 215;
inline constexpr int IDD_CHANGE_SEED = 216;
inline constexpr int IDD_GENERAL_INFORMATION = 110;
inline constexpr int IDD_MACHINE_WORK_PERCENT = 190;
inline constexpr int IDD_INTERMISSION = 202;
inline constexpr int IDD_POLICY_DECISIONS = 217;
inline constexpr int IDD_GUIDED_RUNS = 229;
inline constexpr int IDD_RED_WARNINGS = 250;
// The departments open these two.
inline constexpr int IDD_FORECAST_RANGE = 126;
inline constexpr int IDD_SALES_SUMMARY_GRAPH = 163;

// ---- Menu commands beyond the view's own table ------------------------------------

inline constexpr int ID_EXIT = 32783;
inline constexpr int ID_HELP_CONTENTS = 32787;
inline constexpr int ID_SEARCH_HELP = 32789;
inline constexpr int ID_RUN_TUTORIAL = 32806;
// Ctrl+F: the entry of the shown department's Information popup whose text
// names that key (its forecast), when it has one.
inline constexpr int ID_FORECAST_KEY = 32850;

// ---- The view's children -----------------------------------------------------------

inline constexpr int IDC_TOOLBAR = 150;
inline constexpr int IDC_STATUS_LINE = 151;
inline constexpr int IDC_PANE_STRIP = 152;
inline constexpr int IDC_DEPARTMENT = 160;

// The indicator panes down the left edge.
inline constexpr int IDC_PANE_CLOCK = 201;
inline constexpr int IDC_PANE_REPUTATION = 202;
inline constexpr int IDC_PANE_TIMER = 203;
inline constexpr int IDC_PANE_STATUS = 204;
inline constexpr int IDC_PANE_CASH = 205;
inline constexpr int IDC_PANE_SESSION_END = 206;
inline constexpr int IDC_PANE_PROFIT = 207;

// ---- Controls ----------------------------------------------------------------------

// The texts beside the fields, which nothing addresses.
inline constexpr int IDC_LABEL = 1000;

// About: the program's text.
inline constexpr int IDC_ABOUT_TEXT = 1000;

// Run: how far, or until the date typed, in the order shown below it.
inline constexpr int IDC_RUN_YEAR = 1000;
inline constexpr int IDC_RUN_MONTH = 1001;
inline constexpr int IDC_RUN_WEEK = 1002;
inline constexpr int IDC_RUN_DAY = 1003;
inline constexpr int IDC_RUN_NEXT_YEAR = 1004;
inline constexpr int IDC_RUN_UNTIL = 1005;
inline constexpr int IDC_RUN_NEXT_MONTH = 1006;
inline constexpr int IDC_RUN_DATE = 1007;
inline constexpr int IDC_RUN_DATE_ORDER = 1197;

// Background: the story.
inline constexpr int IDC_BACKGROUND_TEXT = 1198;

// Open Session: the learn levels' buttons, made at run time (the first
// level's id, then one more a level), and the tutorial's box.
inline constexpr int IDC_LEVEL_FIRST = 100;
inline constexpr int IDC_LEVEL_TUTORIAL = 1212;
// The line under "Last session" that names the game it holds.
inline constexpr int IDC_LAST_SESSION_HELD = 1214;

// Simulation Over: the level's profit, its grade and the comment.
inline constexpr int IDC_OVER_PROFIT = 1140;
inline constexpr int IDC_OVER_GRADE = 1141;
inline constexpr int IDC_OVER_COMMENT = 1202;

// Open Scenario.
inline constexpr int IDC_SCENARIO_LIST = 1253;
inline constexpr int IDC_SCENARIO_TUTORIAL = 1255;

// Change Seed Number.
inline constexpr int IDC_SEED = 1258;

// General Information.
inline constexpr int IDC_INFO_BANK_CREDIT = 1087;
inline constexpr int IDC_INFO_CLIENT_DAYS = 1088;
inline constexpr int IDC_INFO_SUPPLIER_DAYS = 1089;
inline constexpr int IDC_INFO_BUILDING_VALUE = 1091;
inline constexpr int IDC_INFO_MACHINE_VALUE = 1092;
inline constexpr int IDC_INFO_SMOOTHING = 1093;

// Set Machine Work Percent.
inline constexpr int IDC_WORK_PERCENT_NEW = 1294;
inline constexpr int IDC_WORK_PERCENT_CURRENT = 1295;

// Intermission.
inline constexpr int IDC_INTERMISSION_TEXT = 1209;
inline constexpr int IDC_INTERMISSION_OK = 1210;

// Policy Decisions: each department's Change button.
inline constexpr int IDC_DECISIONS_PRODUCT_PARAMETERS = 1260;
inline constexpr int IDC_DECISIONS_MACHINE = 1124;
inline constexpr int IDC_DECISIONS_WORK_ORDER_PLANNING = 1125;
inline constexpr int IDC_DECISIONS_RED_LEVEL = 1126;
inline constexpr int IDC_DECISIONS_MATERIAL_PARAMETERS = 1127;

// Guided Runs.
inline constexpr int IDC_GUIDED_LIST = 1281;

// Red Warnings.
inline constexpr int IDC_RED_WARNINGS_LIST = 1324;
inline constexpr int IDC_RED_WARNINGS_CLOSE = 8;

// Get Forecast Range.
inline constexpr int IDC_RANGE = 1090;
inline constexpr int IDC_RANGE_DAYS = 1091;
inline constexpr int IDC_RANGE_MONTHS = 1092;

// Sales Summary Graph: the set chooser and its label, and the place of the
// graph (drawn by the dialog).
inline constexpr int IDC_GRAPH_SET = 1246;
inline constexpr int IDC_GRAPH_SET_LABEL = 1247;
inline constexpr int IDC_GRAPH_AREA = 1221;
