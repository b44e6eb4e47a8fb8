// The Marketing department's menu commands, dialogs, dialog controls and
// help pages by name. The numbers stay as they are: the tutorial files, the
// decision menu and saved logs name the commands by them. The report
// dialogs' ids, and the help pages the reports open, are the engine's
// (marketing/market_reports.h).
#pragma once

// ---- Menu commands ------------------------------------------------------------

// Information.
inline constexpr int CMD_MRK_PRODUCT_INFORMATION = 301;
inline constexpr int CMD_MRK_CONTRACT_LIST = 302;
inline constexpr int CMD_MRK_MASTER_PRODUCTION_SCHEDULE = 303;
inline constexpr int CMD_MRK_RED_LINE_STATISTICS = 304;
inline constexpr int CMD_MRK_SALES_SUMMARY_TABLE = 305;
inline constexpr int CMD_MRK_SALES_SUMMARY_GRAPH = 306;
inline constexpr int CMD_MRK_FORECAST = 307;
inline constexpr int CMD_MRK_CUSTOMERS = 308;
inline constexpr int CMD_MRK_DUE_SHIPMENTS = 309;
inline constexpr int CMD_MRK_MONTHLY_SALES = 310;
inline constexpr int CMD_MRK_MONTHLY_ORDERED = 311;
inline constexpr int CMD_MRK_INVENTORY_DAYS = 312;
inline constexpr int CMD_MRK_INVENTORY_LOSSES = 313;
inline constexpr int CMD_MRK_UNITS_SALES_SUMMARY = 314;
inline constexpr int CMD_MRK_THROUGHPUT_GRAPH = 315;
inline constexpr int CMD_MRK_SHIPMENT_LIST = 316;
inline constexpr int CMD_MRK_UPDATED_SALES = 317;
inline constexpr int CMD_MRK_ADVERTISING_EXPENSES = 318;
inline constexpr int CMD_MRK_ADVERTISING_PLAN = 319;
inline constexpr int CMD_MRK_LOST_ORDERS = 320;
// Actions.
inline constexpr int CMD_MRK_PROMOTION = 401;
inline constexpr int CMD_MRK_ORDER_TO_PRODUCE = 402;
inline constexpr int CMD_MRK_CANCEL_PRODUCT = 403;
inline constexpr int CMD_MRK_ADD_EXPORT_LINE = 404;
inline constexpr int CMD_MRK_ADVERTISING = 405;
// Policies.
inline constexpr int CMD_MRK_PRODUCT_PARAMETERS = 501;
inline constexpr int CMD_MRK_LINKS = 502;
inline constexpr int CMD_MRK_EXPORT_SHIPMENTS_POLICY = 503;

// ---- Dialogs ------------------------------------------------------------------

inline constexpr int IDD_MRK_NEW_CONTRACTS = 103;
inline constexpr int IDD_MRK_LINKS = 104;
inline constexpr int IDD_MRK_PRODUCT_INFO = 105;
inline constexpr int IDD_MRK_ORDER_TO_PRODUCE = 106;
inline constexpr int IDD_MRK_CONTRACT_LIST = 107;
inline constexpr int IDD_MRK_SHIPMENT_LIST = 108;
inline constexpr int IDD_MRK_GET_PRODUCT_NAME = 111;
inline constexpr int IDD_MRK_SALE_SUMMARY = 124;
inline constexpr int IDD_MRK_PRODUCT_PARAMETERS = 125;
inline constexpr int IDD_MRK_FORECAST = 128;
inline constexpr int IDD_MRK_LOST_ORDERS = 153;
inline constexpr int IDD_MRK_CONTRACT_END = 154;
inline constexpr int IDD_MRK_CONTRACT_CANCELED = 155;
inline constexpr int IDD_MRK_PAST_DUE = 209;
inline constexpr int IDD_MRK_NEW_PRODUCT = 212;
inline constexpr int IDD_MRK_ADD_EXPORT_LINE = 219;
inline constexpr int IDD_MRK_ADVERTISING = 221;
inline constexpr int IDD_MRK_PROMOTION = 223;
inline constexpr int IDD_MRK_DUE_SHIPMENTS = 240;

// ---- Help pages ---------------------------------------------------------------

// Named after the pages' titles, the department's own name left out.
inline constexpr int HELP_MRK_WINDOW = 11;
inline constexpr int HELP_MRK_GRAPHS = 15;   // the window with "View graph" checked
inline constexpr int HELP_MRK_PRODUCT_INFORMATION = 100;
inline constexpr int HELP_MRK_CONTRACT_LIST = 101;
inline constexpr int HELP_MRK_SALE_SUMMARY_TABLE = 104;
inline constexpr int HELP_MRK_FORECAST = 106;
inline constexpr int HELP_MRK_SHIPMENT_LIST = 111;
inline constexpr int HELP_MRK_ORDER_TO_PRODUCE = 112;
inline constexpr int HELP_MRK_EDIT_PRODUCT_PARAMETERS = 113;
inline constexpr int HELP_MRK_PRODUCTION_LINKS = 114;

// ---- Controls -----------------------------------------------------------------

// Several dialogs': the Help button and the (first) grid.
inline constexpr int IDC_MRK_HELP = 9;
inline constexpr int IDC_MRK_GRID = 12;

// The department window: the graph's check box and the graph.
inline constexpr int IDC_MRK_GRAPH_BOX = 521;
inline constexpr int IDC_MRK_GRAPH_WINDOW = 304;

// Get Product Name.
inline constexpr int IDC_MRK_NAME_LABEL = 1089;
inline constexpr int IDC_MRK_NAME_COMBO = 1088;

// Links.
inline constexpr int IDC_MRK_MAKE_TO_FRAME = 1039;
inline constexpr int IDC_MRK_STOCK = 1013;
inline constexpr int IDC_MRK_ORDER = 1014;

// Product Information: the product list, the frames, the labels and the values.
inline constexpr int IDC_MRK_INFO_LIST = 1024;
inline constexpr int IDC_MRK_INFO_MATERIALS = 1029;
inline constexpr int IDC_MRK_INFO_SALES_FRAME = 1201;
inline constexpr int IDC_MRK_INFO_YEAR_LABEL = 1202;
inline constexpr int IDC_MRK_INFO_MONTH_LABEL = 1203;
inline constexpr int IDC_MRK_INFO_LAST_MONTH_LABEL = 1204;
inline constexpr int IDC_MRK_INFO_PERFORMANCE_LABEL = 1205;
inline constexpr int IDC_MRK_INFO_PARAMETERS_FRAME = 1206;
inline constexpr int IDC_MRK_INFO_SHELF_LABEL = 1207;
inline constexpr int IDC_MRK_INFO_QLT_LABEL = 1208;
inline constexpr int IDC_MRK_INFO_PRICE_LABEL = 1209;
inline constexpr int IDC_MRK_INFO_INVENTORY_FRAME = 1210;
inline constexpr int IDC_MRK_INFO_GRADES_FRAME = 1211;
inline constexpr int IDC_MRK_INFO_LAST_YEAR_LABEL = 1212;
inline constexpr int IDC_MRK_INFO_CURRENT_YEAR_LABEL = 1213;
inline constexpr int IDC_MRK_INFO_COST_LABEL = 1214;
inline constexpr int IDC_MRK_INFO_MATERIALS_FRAME = 1215;
inline constexpr int IDC_MRK_INFO_YEAR = 1101;
inline constexpr int IDC_MRK_INFO_MONTH = 1102;
inline constexpr int IDC_MRK_INFO_LAST_MONTH = 1103;
inline constexpr int IDC_MRK_INFO_PERFORMANCE = 1104;
inline constexpr int IDC_MRK_INFO_SHELF = 1105;
inline constexpr int IDC_MRK_INFO_QLT = 1106;
inline constexpr int IDC_MRK_INFO_PRICE = 1107;
inline constexpr int IDC_MRK_INFO_LEVEL_LABEL1 = 1108;
inline constexpr int IDC_MRK_INFO_LEVEL1 = 1109;
inline constexpr int IDC_MRK_INFO_LEVEL_LABEL2 = 1110;
inline constexpr int IDC_MRK_INFO_LEVEL2 = 1111;
inline constexpr int IDC_MRK_INFO_LEVEL_LABEL3 = 1112;
inline constexpr int IDC_MRK_INFO_LEVEL3 = 1113;
inline constexpr int IDC_MRK_INFO_LAST_YEAR = 1114;
inline constexpr int IDC_MRK_INFO_CURRENT_YEAR = 1115;
inline constexpr int IDC_MRK_INFO_COST = 1116;

// The reports: the two labels above the grid (the second's id the first's
// plus one) and Inventory Days' policies button.
inline constexpr int IDC_MRK_REPORT_LABEL1 = 1156;
inline constexpr int IDC_MRK_REPORT_LABEL2 = 1157;
inline constexpr int IDC_MRK_SALE_DAYS_BUTTON = 1310;

// Order To Produce.
inline constexpr int IDC_MRK_ORDER_PRODUCT_LABEL = 1401;
inline constexpr int IDC_MRK_ORDER_QUANTITY_LABEL = 1402;
inline constexpr int IDC_MRK_ORDER_PRODUCT = 1024;
inline constexpr int IDC_MRK_ORDER_QUANTITY = 1070;
inline constexpr int IDC_MRK_ORDER_BUTTON = 1071;

// Contract List and Shipment List: the first of their column titles, the
// list and its frame.
inline constexpr int IDC_MRK_CONTRACT_LIST_HEADER = 1411;
inline constexpr int IDC_MRK_CONTRACTS = 1076;
inline constexpr int IDC_MRK_SHIPMENT_LIST_HEADER = 1421;
inline constexpr int IDC_MRK_SHIPMENTS = 1075;

// Advertising.
inline constexpr int IDC_MRK_CAMPAIGN_LABEL = 1431;
inline constexpr int IDC_MRK_LEVEL_LABEL = 1432;
inline constexpr int IDC_MRK_PERIOD_LABEL = 1433;
inline constexpr int IDC_MRK_MONTHS_LABEL = 1434;
inline constexpr int IDC_MRK_CAMPAIGNS = 1088;
inline constexpr int IDC_MRK_LEVELS = 1274;
inline constexpr int IDC_MRK_PERIOD = 1275;

// Promotion.
inline constexpr int IDC_MRK_PROMO_PRODUCT_LABEL = 1441;
inline constexpr int IDC_MRK_REDUCTION_LABEL = 1442;
inline constexpr int IDC_MRK_SALE_MONTH_LABEL = 1443;
inline constexpr int IDC_MRK_EXPENSES_LABEL = 1444;
inline constexpr int IDC_MRK_PROMO_PRODUCTS = 1088;
inline constexpr int IDC_MRK_REDUCTIONS = 1276;
inline constexpr int IDC_MRK_SALE_MONTH = 1277;
inline constexpr int IDC_MRK_EXPENSES = 1244;

// Due Shipments.
inline constexpr int IDC_MRK_DUE_PRODUCT_LABEL = 1451;
inline constexpr int IDC_MRK_DUE_PRODUCT = 1088;

// Select New Contracts: the answers, the first column title, the list and
// its frame.
inline constexpr int IDC_MRK_YES = 2;
inline constexpr int IDC_MRK_NO = 3;
inline constexpr int IDC_MRK_YES_ALL = 4;
inline constexpr int IDC_MRK_NO_ALL = 5;
inline constexpr int IDC_MRK_HOLD = 1010;
inline constexpr int IDC_MRK_NEW_CONTRACTS_HEADER = 1301;
inline constexpr int IDC_MRK_NEW_CONTRACTS_FRAME = 1311;
inline constexpr int IDC_MRK_CONTRACT_LIST = 601;

// Contract End and Contract Canceled.
inline constexpr int IDC_MRK_RENEW_QUESTION = 1320;
inline constexpr int IDC_MRK_RENEW_YES = 1168;
inline constexpr int IDC_MRK_RENEW_NO = 1170;
inline constexpr int IDC_MRK_CONTINUE = 2;

// Lost Orders: the first column title and the list.
inline constexpr int IDC_MRK_LOST_HEADER = 1331;
inline constexpr int IDC_MRK_LOST_LIST = 1144;

// New Product: each value under its label, and the launch date.
inline constexpr int IDC_MRK_NEW_NAME_LABEL = 1341;
inline constexpr int IDC_MRK_NEW_QLT_LABEL = 1342;
inline constexpr int IDC_MRK_NEW_COST_LABEL = 1343;
inline constexpr int IDC_MRK_NEW_PRICE_LABEL = 1344;
inline constexpr int IDC_MRK_NEW_SHELF_LABEL = 1345;
inline constexpr int IDC_MRK_NEW_EXPENSES_LABEL = 1346;
inline constexpr int IDC_MRK_NEW_SALES_LABEL = 1347;
inline constexpr int IDC_MRK_NEW_NAME = 1088;
inline constexpr int IDC_MRK_NEW_QLT = 1122;
inline constexpr int IDC_MRK_NEW_COST = 1246;
inline constexpr int IDC_MRK_NEW_PRICE = 1123;
inline constexpr int IDC_MRK_NEW_SHELF = 1245;
inline constexpr int IDC_MRK_NEW_EXPENSES = 1244;
inline constexpr int IDC_MRK_NEW_SALES = 1243;
inline constexpr int IDC_MRK_LAUNCH_DATE_LABEL = 1348;
inline constexpr int IDC_MRK_LAUNCH_DATE = 1250;

// Add Export Line: the labels, then each value.
inline constexpr int IDC_MRK_EXPORT_LINES_LABEL = 1501;
inline constexpr int IDC_MRK_EXPORT_START_LABEL = 1502;
inline constexpr int IDC_MRK_EXPORT_SALES_LABEL = 1503;
inline constexpr int IDC_MRK_EXPORT_QLT_LABEL = 1504;
inline constexpr int IDC_MRK_EXPORT_PRICE_LABEL = 1505;
inline constexpr int IDC_MRK_EXPORT_TRANSPORT_LABEL = 1506;
inline constexpr int IDC_MRK_EXPORT_INITIAL_LABEL = 1507;
inline constexpr int IDC_MRK_EXPORT_PER_SHIPMENT_LABEL = 1508;
inline constexpr int IDC_MRK_EXPORT_PER_UNIT_LABEL = 1509;
inline constexpr int IDC_MRK_EXPORT_MONTHLY_LABEL = 1510;
inline constexpr int IDC_MRK_EXPORT_LINES = 1266;
inline constexpr int IDC_MRK_EXPORT_START = 1263;
inline constexpr int IDC_MRK_EXPORT_SALES = 1243;
inline constexpr int IDC_MRK_EXPORT_QLT = 1122;
inline constexpr int IDC_MRK_EXPORT_PRICE = 1123;
inline constexpr int IDC_MRK_EXPORT_TRANSPORT = 1265;
inline constexpr int IDC_MRK_EXPORT_INITIAL = 1244;
inline constexpr int IDC_MRK_EXPORT_PER_SHIPMENT = 1037;
inline constexpr int IDC_MRK_EXPORT_PER_UNIT = 1039;
inline constexpr int IDC_MRK_EXPORT_MONTHLY = 1245;
inline constexpr int IDC_MRK_EXPORT_INFO = 1264;
inline constexpr int IDC_MRK_EXPORT_ADD = 3;

// Marketing Forecast: the table's title, the held contracts' two labels and
// their boxes (one id a held contract from the first).
inline constexpr int IDC_MRK_FORECAST_TABLE = 1222;
inline constexpr int IDC_MRK_HELD_LABEL1 = 1601;
inline constexpr int IDC_MRK_HELD_LABEL2 = 1602;
inline constexpr int IDC_MRK_HELD_FIRST = 2000;
