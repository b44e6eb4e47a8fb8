// Production's numbers the user's side sees: its menu commands, its dialogs
// and their controls. The numbers stay as they are: the tutorial files, the
// decision menu and the saved logs carry the command ids, and a dialog's
// control is found by its number. Several names may share a number where
// different dialogs put different controls at it.
#pragma once

// The menus' commands: 300 + the Information entry's position, 400 + the
// Actions entry's, 500 + the Policies entry's.
inline constexpr int CMD_PRD_MACHINE_INFORMATION = 301;
inline constexpr int CMD_PRD_MACHINES_UTILIZATION = 302;
inline constexpr int CMD_PRD_MACHINE_TIME_GRAPH = 303;
inline constexpr int CMD_PRD_MACHINE_MATERIALS = 304;
inline constexpr int CMD_PRD_MACHINES_TOTAL_LOAD = 305;
inline constexpr int CMD_PRD_JOBS_INFORMATION = 306;
inline constexpr int CMD_PRD_MACHINES_WAITING_WOS = 307;
inline constexpr int CMD_PRD_WORK_ORDER_STATUS = 308;
inline constexpr int CMD_PRD_ROUTING_DIAGRAM = 309;
inline constexpr int CMD_PRD_MASTER_PRODUCTION_SCHEDULE = 310;
inline constexpr int CMD_PRD_RAW_MATERIAL_RELEASE_LIST = 311;
inline constexpr int CMD_PRD_PRODUCTION_TIMES = 312;
inline constexpr int CMD_PRD_ROUGH_CUT_CAPACITY = 313;
inline constexpr int CMD_PRD_MRP_LOAD_PROFILE = 314;
inline constexpr int CMD_PRD_WO_LEAD_TIME_STATISTICS = 315;
inline constexpr int CMD_PRD_ALL_PRODUCTS_ROUTING = 316;
inline constexpr int CMD_PRD_XMRP_RAW_MATERIAL_RELEASE = 317;
inline constexpr int CMD_PRD_UNASSIGNED_COMMON_PARTS = 318;

inline constexpr int CMD_PRD_DISPLAY_FREQUENCY = 401;
inline constexpr int CMD_PRD_IMMEDIATE_WO_CREATION = 402;
inline constexpr int CMD_PRD_SET_UNIT_MANUALLY = 403;
inline constexpr int CMD_PRD_MANUAL_SCHEDULING = 404;
inline constexpr int CMD_PRD_PRODUCTION_ORDER = 405;
inline constexpr int CMD_PRD_FORECAST_RANGE = 406;
inline constexpr int CMD_PRD_EDIT_FORECAST = 407;
inline constexpr int CMD_PRD_REMOVE_WORK_ORDER = 408;
inline constexpr int CMD_PRD_MRP_LEAD_TIME = 409;
inline constexpr int CMD_PRD_BUY_MACHINE_UNIT = 410;
inline constexpr int CMD_PRD_UNIT_SHUTDOWN = 411;
inline constexpr int CMD_PRD_PRODUCT_PLT = 412;
inline constexpr int CMD_PRD_MANUAL_RELEASE = 413;
inline constexpr int CMD_PRD_ADD_EXTRA_SHIFT = 414;

inline constexpr int CMD_PRD_RAW_MATERIAL_RELEASE = 501;
inline constexpr int CMD_PRD_MACHINE_POLICY = 502;
inline constexpr int CMD_PRD_TRANSPORT_POLICY = 503;
inline constexpr int CMD_PRD_WORK_ORDER_PLANNING = 504;
inline constexpr int CMD_PRD_SCHEDULING_OPTIONS = 505;
inline constexpr int CMD_PRD_RED_LEVEL_POLICY = 506;
inline constexpr int CMD_PRD_ASSEMBLE_TO_ORDER = 507;
inline constexpr int CMD_PRD_WORK_ORDER_KIT = 508;
inline constexpr int CMD_PRD_PLANNING_FOR_CONTRACTS = 509;
inline constexpr int CMD_PRD_MAKE_OR_BUY = 510;
inline constexpr int CMD_PRD_RECOMMENDED_BATCH_SIZE = 511;
inline constexpr int CMD_PRD_PRODUCT_PRIORITY = 512;
inline constexpr int CMD_PRD_DBR_CONSTRAINT = 513;

// The department's extra menu slot.
inline constexpr int CMD_PRD_EXTRA_SLOT = 2113;

// The help pages: the window's (the load view's while it is on) and the
// dialogs'. A report with none opens nothing from its Help button.
inline constexpr int HELP_PRD_NONE = 0;
inline constexpr int HELP_PRD_WINDOW = 12;
inline constexpr int HELP_PRD_TOTAL_LOAD_VIEW = 16;
inline constexpr int HELP_PRD_MASTER_PRODUCTION_SCHEDULE = 102;
inline constexpr int HELP_PRD_MACHINE_INFORMATION = 401;
inline constexpr int HELP_PRD_MACHINES_UTILIZATION = 402;
inline constexpr int HELP_PRD_MACHINE_MATERIALS = 403;
inline constexpr int HELP_PRD_MACHINE_TOTAL_LOAD = 404;
inline constexpr int HELP_PRD_JOBS_INFORMATION = 405;
inline constexpr int HELP_PRD_WO_DIAGRAM = 406;
inline constexpr int HELP_PRD_ROUTING_DIAGRAM = 407;
inline constexpr int HELP_PRD_PRODUCTION_TIMES = 408;
inline constexpr int HELP_PRD_ROUGH_CUT_CAPACITY = 409;
inline constexpr int HELP_PRD_WO_LEAD_TIME_STATISTICS = 410;
inline constexpr int HELP_PRD_ALL_PRODUCTS_ROUTING = 411;
inline constexpr int HELP_PRD_MANUAL_SCHEDULING = 413;
inline constexpr int HELP_PRD_PRODUCTION_ORDER = 414;
inline constexpr int HELP_PRD_RAW_MATERIAL_RELEASE = 415;
inline constexpr int HELP_PRD_MACHINE_POLICY = 416;
inline constexpr int HELP_PRD_WORK_ORDER_PLANNING = 417;
inline constexpr int HELP_PRD_RED_LINE_POLICY = 418;
inline constexpr int HELP_PRD_PLANNING_FOR_CONTRACTS = 419;
inline constexpr int HELP_PRD_WAITING_WOS = 420;
inline constexpr int HELP_PRD_ASSEMBLE_TO_ORDER = 422;
inline constexpr int HELP_PRD_MAKE_OR_BUY = 423;
inline constexpr int HELP_PRD_RAW_MATERIAL_RELEASE_LIST = 424;

// The window's "View total load" check box.
inline constexpr int IDC_PRD_TOTAL_LOAD_BOX = 303;

// Dialogs.
inline constexpr int IDD_MASTER_PRODUCTION_SCHEDULE = 109;
inline constexpr int IDD_RAW_MATERIAL_RELEASE = 136;
inline constexpr int IDD_TRANSPORT_POLICY = 137;
inline constexpr int IDD_GET_MACHINE_NAME = 138;
inline constexpr int IDD_SCHEDULES_OPTIONS = 139;
inline constexpr int IDD_WORK_ORDER_KIT = 140;
inline constexpr int IDD_SET_MACHINE_POLICY = 142;
inline constexpr int IDD_PLANNING_FOR_CONTRACTS = 143;
inline constexpr int IDD_RED_LINE_LEVEL_POLICY = 144;
inline constexpr int IDD_PRODUCTION_ORDER = 145;
inline constexpr int IDD_SET_UNIT_MANUALLY = 146;
inline constexpr int IDD_MACHINE_INFORMATION = 147;
inline constexpr int IDD_ROUGH_CUT_CAPACITY = 152;
inline constexpr int IDD_WORK_ORDER_PLANNING = 156;
inline constexpr int IDD_MACHINES_UTILIZATION = 157;
inline constexpr int IDD_MACHINE_TOTAL_LOAD = 158;
inline constexpr int IDD_JOBS_INFORMATION = 159;
inline constexpr int IDD_PRODUCTION_TIMES = 160;
inline constexpr int IDD_WO_LEAD_TIME_STATISTICS = 161;
inline constexpr int IDD_MANUAL_SCHEDULING = 168;
inline constexpr int IDD_ROUTING_DIAGRAM = 181;
inline constexpr int IDD_ALL_PRODUCTS_ROUTING = 182;
inline constexpr int IDD_GET_WO_NUM = 183;
inline constexpr int IDD_WO_DIAGRAM = 184;
inline constexpr int IDD_SCHEDULE_END = 186;
inline constexpr int IDD_MACHINE_MATERIALS = 189;
inline constexpr int IDD_WAITING_WOS = 197;
inline constexpr int IDD_RAW_MATERIAL_RELEASE_LIST = 199;
inline constexpr int IDD_BUY_MACHINE_UNIT = 200;
inline constexpr int IDD_LOAD_PROFILE = 201;
inline constexpr int IDD_GET_COMMON_PART = 203;
inline constexpr int IDD_ASSEMBLE_TO_ORDER = 204;
inline constexpr int IDD_DBR_PARAMS = 207;
inline constexpr int IDD_PRODUCT_PRIORITY = 208;
inline constexpr int IDD_MAKE_OR_BUY = 211;
inline constexpr int IDD_UNASSIGNED_COMMON_PARTS = 213;
inline constexpr int IDD_ADD_EXTRA_SHIFT = 220;

// The dialogs' buttons besides OK and Cancel.
inline constexpr int IDC_PRD_HELP = 3;
// Manual Scheduling's: add the waiting request to the schedule, take one or all off, help.
inline constexpr int IDC_PRD_SCHEDULE_ADD = 3;
inline constexpr int IDC_PRD_SCHEDULE_REMOVE = 4;
inline constexpr int IDC_PRD_SCHEDULE_REMOVE_ALL = 5;
inline constexpr int IDC_PRD_SCHEDULING_HELP = 6;

// Column heads that a list's tab stops are taken from.
inline constexpr int IDC_PRD_HEAD_PRODUCT = 1215;
inline constexpr int IDC_PRD_HEAD_QUANTITY = 1216;
inline constexpr int IDC_PRD_HEAD_LEFT = 1217;
inline constexpr int IDC_PRD_HEAD_RECEIVED = 1218;
inline constexpr int IDC_PRD_HEAD_DUE_DATE = 1219;
inline constexpr int IDC_PRD_HEAD_WO = 1220;
inline constexpr int IDC_PRD_HEAD_JOB = 1305;
inline constexpr int IDC_PRD_HEAD_AVAILABLE = 1306;

// "Waiting WO's": its heads and list.
inline constexpr int IDC_PRD_WAITING_HEAD_WO = 1087;
inline constexpr int IDC_PRD_WAITING_HEAD_JOB = 1327;
inline constexpr int IDC_PRD_WAITING_HEAD_PRODUCT = 1328;
inline constexpr int IDC_PRD_WAITING_HEAD_QUANTITY = 1329;
inline constexpr int IDC_PRD_WAITING_HEAD_LEFT = 1330;
inline constexpr int IDC_PRD_WAITING_HEAD_AVAILABLE = 1331;
inline constexpr int IDC_PRD_WAITING_WOS_LIST = 1326;

// The choosers: the typed or picked machine or common part, the work order's number.
inline constexpr int IDC_PRD_NAME = 1112;
inline constexpr int IDC_PRD_WO_NUMBER = 1087;

// "Order".
inline constexpr int IDC_PRD_ORDER_PRODUCTS = 1088;
inline constexpr int IDC_PRD_ORDER_QUANTITY = 1130;
inline constexpr int IDC_PRD_ORDER_BUTTON = 1128;

// "Set Unit Manually" and "Manual Scheduling": the requests waiting at the
// machine, the machine's units and the frame the machine is drawn in.
inline constexpr int IDC_PRD_WAITING_LIST = 1087;
inline constexpr int IDC_PRD_UNIT_LIST = 1164;
inline constexpr int IDC_PRD_MACHINE_FRAME = 1235;
inline constexpr int IDC_PRD_SCHEDULE_LIST = 1167;
inline constexpr int IDC_PRD_MANUAL_CRITICAL = 1113;
inline constexpr int IDC_PRD_MANUAL_AS_POSSIBLE = 1166;

// "Raw Material Release".
inline constexpr int IDC_PRD_RELEASE_IMMEDIATE = 1105;
inline constexpr int IDC_PRD_RELEASE_MRP = 1100;
inline constexpr int IDC_PRD_RELEASE_MANUAL = 1106;
inline constexpr int IDC_PRD_RELEASE_DBR = 1339;
inline constexpr int IDC_PRD_RELEASE_DBR_UNCONSTRAINED = 1325;
inline constexpr int IDC_PRD_RELEASE_LEAD_LABEL = 1107;
inline constexpr int IDC_PRD_RELEASE_LEAD_DAYS = 1108;
inline constexpr int IDC_PRD_RELEASE_LEAD_UNIT = 1109;
inline constexpr int IDC_PRD_RELEASE_MRP_OPTION = 1271;
inline constexpr int IDC_PRD_RELEASE_CONSTRAINT_MACHINE = 1335;
inline constexpr int IDC_PRD_RELEASE_SHIPPING_BUFFER = 1332;
inline constexpr int IDC_PRD_RELEASE_CONSTRAINT_BUFFER = 1333;
inline constexpr int IDC_PRD_RELEASE_ASSEMBLY_BUFFER = 1334;
inline constexpr int IDC_PRD_RELEASE_RED_LINE_HOURS = 1241;
// Raw Material Release's and DBR Params' contract factor.
inline constexpr int IDC_PRD_CONTRACT_FACTOR = 1240;

// "Transport Policy" and "Work Order Kit".
inline constexpr int IDC_PRD_TRANSPORT_PARTIAL = 1110;
inline constexpr int IDC_PRD_TRANSPORT_COMPLETE = 1111;
inline constexpr int IDC_PRD_KIT_PARTIAL = 1115;
inline constexpr int IDC_PRD_KIT_COMPLETE = 1116;

// "Schedules Options".
inline constexpr int IDC_PRD_SCHEDULE_CRITICAL = 1113;
inline constexpr int IDC_PRD_SCHEDULE_AS_POSSIBLE = 1114;

// "Planning For Contracts".
inline constexpr int IDC_PRD_PLAN_BY_QLT = 1122;
inline constexpr int IDC_PRD_PLAN_DAYS_BEFORE = 1123;
inline constexpr int IDC_PRD_PLAN_MERGE = 1124;
inline constexpr int IDC_PRD_PLAN_DAYS_BEFORE_LABEL = 1125;
inline constexpr int IDC_PRD_PLAN_MERGE_LABEL = 1126;

// "Work Order Planning".
inline constexpr int IDC_PRD_PLANNING_FIXED_INTERVAL = 1146;
inline constexpr int IDC_PRD_PLANNING_WEEKLY = 1147;
inline constexpr int IDC_PRD_PLANNING_INTERVAL = 1149;
inline constexpr int IDC_PRD_PLANNING_DAY = 1150;
inline constexpr int IDC_PRD_PLANNING_MIN_BATCH = 1152;
inline constexpr int IDC_PRD_PLANNING_INTERVAL_LABEL = 1153;

// "Set Machine Policy" and "Red line level policy": the frame their grid
// fills, and the policy's check box.
inline constexpr int IDC_PRD_GRID_FRAME = 1251;
inline constexpr int IDC_PRD_RED_LINE_POLICY = 1127;

// "Schedule End".
inline constexpr int IDC_PRD_END_MACHINE_POLICY = 1191;
inline constexpr int IDC_PRD_END_NEW_SCHEDULE = 1192;
inline constexpr int IDC_PRD_END_PAUSE = 1122;

// "Assemble to order".
inline constexpr int IDC_PRD_ATO_ACTIVE = 1210;
inline constexpr int IDC_PRD_ATO_MAX_LEVEL = 1211;
inline constexpr int IDC_PRD_ATO_ORDER_LEVEL = 1212;
inline constexpr int IDC_PRD_ATO_RED_LEVEL = 1214;

// "Make or Buy Decision".
inline constexpr int IDC_PRD_SOURCE_PRODUCTION = 1248;
inline constexpr int IDC_PRD_SOURCE_PURCHASING = 1249;

// "DBR Params".
inline constexpr int IDC_PRD_DBR_CONSTRAINT_MACHINE = 1236;
inline constexpr int IDC_PRD_DBR_CONSTRAINT_BUFFER = 1237;
inline constexpr int IDC_PRD_DBR_ASSEMBLY_BUFFER = 1238;
inline constexpr int IDC_PRD_DBR_SHIPPING_BUFFER = 1239;

// "Buy Machine Unit": the machines whose units can be bought.
inline constexpr int IDC_PRD_BUY_LIST = 1164;

// "Product Priority".
inline constexpr int IDC_PRD_PRIORITY_ENABLED = 1241;

// "Add Extra Shift".
inline constexpr int IDC_PRD_SHIFT_FROM = 1178;
inline constexpr int IDC_PRD_SHIFT_TO = 1179;
inline constexpr int IDC_PRD_SHIFT_COST = 1321;

// The reports: a list report's list, "Machine Information"'s policy and
// acceptance, "Raw Material Release List"'s heads and list.
inline constexpr int IDC_PRD_REPORT_LIST = 1158;
inline constexpr int IDC_PRD_MACHINE_RULE = 1256;
inline constexpr int IDC_PRD_MACHINE_ACCEPTANCE = 1257;
inline constexpr int IDC_PRD_RELEASE_HEAD_MATERIAL = 1297;
inline constexpr int IDC_PRD_RELEASE_HEAD_DESTINATION = 1298;
inline constexpr int IDC_PRD_RELEASE_HEAD_QUANTITY = 1299;
inline constexpr int IDC_PRD_RELEASE_HEAD_RELEASE = 1300;
inline constexpr int IDC_PRD_RELEASE_LIST = 1207;

// "Master Production Schedule": the orders' grid, the sort radios (time,
// WO, product, due date in a row) and Show WO.
inline constexpr int IDC_PRD_MPS_LIST = 1214;
inline constexpr int IDC_PRD_MPS_SORT_TIME = 1086;
inline constexpr int IDC_PRD_MPS_SORT_WO = 1087;
inline constexpr int IDC_PRD_MPS_SORT_PRODUCT = 1088;
inline constexpr int IDC_PRD_MPS_SORT_DUE_DATE = 1089;
inline constexpr int IDC_PRD_MPS_SHOW_WO = 1259;

// The routing diagrams: a work order's chooser, the all-products scroll bar.
inline constexpr int IDC_PRD_DIAGRAM_WO = 1087;
inline constexpr int IDC_PRD_ROUTING_SCROLL = 1188;

// "Rough Cut Capacity": the range, its unit and the first contract's check box.
inline constexpr int IDC_PRD_RCC_RANGE = 1090;
inline constexpr int IDC_PRD_RCC_DAYS = 1150;
inline constexpr int IDC_PRD_RCC_MONTHS = 1244;
inline constexpr int IDC_PRD_RCC_FIRST_CONTRACT = 300;
