// Purchasing's menu command ids, its dialogs' template and control ids and
// the help pages it opens.
// The numbers stay as they are: the decision menu, saved logs and tutorial
// command files name them. Tutorial files name the controls by these names
// too, so purchasing/CMakeLists.txt reads this table (one line per id,
// NAME = value) and hands it to the build, which fills the files' @NAME@
// fields from it: keep the format.
#pragma once

// ---- Menu commands ---------------------------------------------------------------

// Information, in the menu's order.
inline constexpr int CMD_PRC_MATERIAL_INFORMATION = 301;
inline constexpr int CMD_PRC_RED_LINE_STATISTICS = 302;
inline constexpr int CMD_PRC_PACKAGES_LIST = 303;
inline constexpr int CMD_PRC_CONSUMED_UNITS_GRAPH = 304;
inline constexpr int CMD_PRC_SUPPLIERS_LEAD_TIME = 305;
inline constexpr int CMD_PRC_PURCHASING_FORECAST = 306;
inline constexpr int CMD_PRC_CONSUMPTION_SUMMARY = 307;
inline constexpr int CMD_PRC_MEASUREMENTS_SUMMARY = 308;
inline constexpr int CMD_PRC_OPEN_VENDOR_ORDERS = 309;
inline constexpr int CMD_PRC_MRP_LIST = 310;
inline constexpr int CMD_PRC_UNSUPPLIED_UNITS = 311;
inline constexpr int CMD_PRC_UNSUPPLIED_HISTORY = 312;
// Actions.
inline constexpr int CMD_PRC_ORDER = 401;
inline constexpr int CMD_PRC_PACKAGES = 402;
inline constexpr int CMD_PRC_SUPPLIERS = 403;
// Policies.
inline constexpr int CMD_PRC_MATERIAL_PARAMETERS = 501;
inline constexpr int CMD_PRC_PURCHASING_POLICY = 502;

// ---- Action and policy dialogs ---------------------------------------------------

inline constexpr int IDD_PRC_ORDER = 129;
inline constexpr int IDD_PRC_MATERIAL_PARAMETERS = 132;
inline constexpr int IDD_PRC_POLICY = 133;
inline constexpr int IDD_PRC_SUPPLIERS = 149;
inline constexpr int IDD_PRC_CHANGE_SUPPLIER = 150;
inline constexpr int IDD_PRC_PACKAGES = 187;
inline constexpr int IDD_PRC_ORDER_PACKAGE = 188;
inline constexpr int IDD_PRC_CONTRACT_END = 206;

// A static text no code addresses.
inline constexpr int IDC_PRC_STATIC = -1;
inline constexpr int IDC_PRC_DIALOG_HELP = 3;
inline constexpr int IDC_ORDER_MATERIAL = 1301;
inline constexpr int IDC_ORDER_QTY = 1302;
inline constexpr int IDC_ORDER_SUPPLIER = 1303;
inline constexpr int IDC_ORDER_BUTTON = 1304;
inline constexpr int IDC_ORDER_SILENT = 1305;
inline constexpr int IDC_SUPPLIERS_NOTE = 1310;
inline constexpr int IDC_SUPPLIERS_CHANGE = 1311;   // hidden "Change &supplier"
inline constexpr int IDC_CHANGE_MATERIAL = 1321;
inline constexpr int IDC_CHANGE_SUPPLIER = 1322;
inline constexpr int IDC_PACKAGES_LIST = 1331;
inline constexpr int IDC_PACKAGES_ITEMS = 1332;
inline constexpr int IDC_PACKAGES_ORDER = 1333;
// Order Package: row k's code static and quantity edit.
inline constexpr int IDC_PACKAGE_CODE = 1341;
inline constexpr int IDC_PACKAGE_QTY = 1351;
inline constexpr int IDC_POLICY_STOCK = 1361;
inline constexpr int IDC_POLICY_MRP = 1362;
inline constexpr int IDC_POLICY_PARAMETERS = 1363;
inline constexpr int IDC_POLICY_QLT = 1364;
inline constexpr int IDC_POLICY_DAYS_LABEL = 1365;
inline constexpr int IDC_POLICY_DAYS = 1366;
inline constexpr int IDC_POLICY_MINIMUM_LABEL = 1367;
inline constexpr int IDC_POLICY_MINIMUM = 1368;
inline constexpr int IDC_END_START = 1371;
inline constexpr int IDC_END_ITEMS = 1372;
inline constexpr int IDC_END_YES = 1373;
inline constexpr int IDC_END_NO = 1374;
inline constexpr int IDC_END_CONTINUE = 1375;
inline constexpr int IDC_END_HOLD = 1376;
// The grids' first cell ids (CGrid numbers its cells from the tag).
inline constexpr int IDC_SUPPLIERS_GRID = 2000;
inline constexpr int IDC_PARAMETERS_GRID = 4000;

// ---- Reports -----------------------------------------------------------------------

inline constexpr int IDD_PRC_MRP_LIST = 130;
inline constexpr int IDD_PRC_MATERIAL_INFO = 131;
inline constexpr int IDD_PRC_OPEN_ORDERS = 134;
inline constexpr int IDD_PRC_SUPPLIER_LEAD = 166;
inline constexpr int IDD_PRC_MEASUREMENTS = 167;
inline constexpr int IDD_PRC_FORECAST = 169;
inline constexpr int IDD_PRC_CONSUMPTION = 170;
inline constexpr int IDD_PRC_RED_LINE = 180;
inline constexpr int IDD_PRC_PACKAGES_LIST = 185;
inline constexpr int IDD_PRC_DAILY_UNSUPPLIED = 198;
inline constexpr int IDD_PRC_UNSUPPLIED_HISTORY = 248;

// Controls the report templates share.
inline constexpr int IDC_PRC_HELP = 9;
inline constexpr int IDC_PRC_LIST = 1400;
inline constexpr int IDC_PRC_HEADER_FIRST = 1401;   // column titles over a list, left to right
inline constexpr int IDC_PRC_VALUE_FIRST = 1420;    // value statics, top to bottom
inline constexpr int IDC_PRC_LABEL_FIRST = 1470;    // captions and group boxes, numbered as they are laid out

// Material Information's controls.
inline constexpr int IDC_PRC_INFO_MATERIAL = 1440;
inline constexpr int IDC_PRC_INFO_LEVEL_LABEL1 = 1441;   // three labels, then their values
inline constexpr int IDC_PRC_INFO_LEVEL1 = 1444;
inline constexpr int IDC_PRC_INFO_LEVEL_UNIT = 1447;
inline constexpr int IDC_PRC_INFO_SUPPLIER = 1448;
inline constexpr int IDC_PRC_INFO_PRICE = 1449;
inline constexpr int IDC_PRC_INFO_QLT = 1450;
inline constexpr int IDC_PRC_INFO_USES = 1451;
inline constexpr int IDC_PRC_INFO_GRADE_CURRENT = 1452;
inline constexpr int IDC_PRC_INFO_GRADE_LAST = 1453;
inline constexpr int IDC_PRC_INFO_HELD = 1454;
inline constexpr int IDC_PRC_INFO_CONSUMED = 1455;
inline constexpr int IDC_PRC_INFO_CONSUMED_LAST = 1456;
inline constexpr int IDC_PRC_INFO_MRP_LABEL = 1457;
inline constexpr int IDC_PRC_INFO_MRP = 1458;

// ---- Help pages --------------------------------------------------------------------

// Named after the pages' titles, the department's own name left out. The
// reports other than the graph open none (HELP_PRC_NONE): their Help does
// nothing, and their pages are reached from the help's contents.
inline constexpr int HELP_PRC_NONE = 0;
inline constexpr int HELP_PRC_WINDOW = 13;
inline constexpr int HELP_PRC_CONSUMED_UNITS_GRAPH = 204;
inline constexpr int HELP_PRC_ORDER = 221;
inline constexpr int HELP_PRC_PACKAGES = 222;
inline constexpr int HELP_PRC_SUPPLIERS = 223;
inline constexpr int HELP_PRC_CHANGE_SUPPLIER = 224;
inline constexpr int HELP_PRC_ORDER_PACKAGE = 225;
inline constexpr int HELP_PRC_EDIT_MATERIAL_PARAMETERS = 231;
inline constexpr int HELP_PRC_POLICY = 232;
inline constexpr int HELP_PRC_CONTRACT_END = 233;
