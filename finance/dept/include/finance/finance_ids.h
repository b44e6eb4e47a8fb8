// The Finance department's ids: its menu commands, its dialogs and their
// controls, the boxes of its window and the help pages it opens. The numbers
// are kept as they are: the tutorial files, the decision menu and saved logs
// name the commands by them.
#pragma once

// The Information menu's commands, in menu order; named for Finance, as other
// departments' menus hold entries of the same names.
inline constexpr int CMD_FIN_PRODUCT_COST_ANALYSIS = 301;
inline constexpr int CMD_FIN_CONTRACT_COST_ANALYSIS = 302;
inline constexpr int CMD_FIN_CONTRACTS_LIST = 303;   // Marketing's own dialog
inline constexpr int CMD_FIN_CURRENT_YEAR_REPORT = 304;
inline constexpr int CMD_FIN_LAST_YEAR_REPORT = 305;
inline constexpr int CMD_FIN_ACCUMULATIVE_REPORT = 306;
inline constexpr int CMD_FIN_ALTERNATIVE_PROFIT = 307;
inline constexpr int CMD_FIN_GLOBAL_PERFORMANCES = 308;
inline constexpr int CMD_FIN_MARGINAL_PROFITS_SUMMARY = 309;
inline constexpr int CMD_FIN_PRODUCTS_THROUGHPUT_SUMMARY = 310;
inline constexpr int CMD_FIN_CONTRACTS_THROUGHPUT_SUMMARY = 311;
inline constexpr int CMD_FIN_EVA_MEASUREMENT = 312;

// The dialogs' templates.
inline constexpr int IDD_PRODUCT_ANALYSIS = 148;
inline constexpr int IDD_CONTRACT_ANALYSIS = 151;
inline constexpr int IDD_MARGINAL_PROFIT = 171;
inline constexpr int IDD_PRODUCT_THROUGHPUT = 172;
inline constexpr int IDD_CONTRACT_THROUGHPUT = 173;
inline constexpr int IDD_GLOBAL_MEASURES = 177;
inline constexpr int IDD_EVA_MEASUREMENT = 179;
inline constexpr int IDD_SELECT_GRAPHS = 210;
inline constexpr int IDD_PROFIT_GRAPH = 214;

// The dialogs' controls, below the ids of a grid's cells (1000 up).
inline constexpr int FIN_HELP = 9;
inline constexpr int FIN_LABEL = 599;           // every caption; nothing looks them up
inline constexpr int FIN_LIST = 601;
inline constexpr int FIN_CONTRACT_ID = 603;
// The seven cost fields of the two cost analyses, in order.
inline constexpr int FIN_SALE_PRICE = 611;
inline constexpr int FIN_MATERIAL = 612;
inline constexpr int FIN_LABOUR = 613;
inline constexpr int FIN_INDIRECT = 614;
inline constexpr int FIN_STANDARD_COST = 615;
inline constexpr int FIN_PROFIT = 616;
inline constexpr int FIN_MARGINAL_PERCENT = 617;
inline constexpr int FIN_NO_CONTRACTS = 620;
// Global Performance Measures.
inline constexpr int FIN_THROUGHPUT = 631;
inline constexpr int FIN_TOTAL_ASSETS = 632;
inline constexpr int FIN_CURRENT_INVENTORY = 633;
inline constexpr int FIN_OE = 634;
// EVA Measurement.
inline constexpr int FIN_EVA_FROM = 641;
inline constexpr int FIN_EVA_TO = 642;
inline constexpr int FIN_EVA_PROFIT = 643;
inline constexpr int FIN_EVA_CAPITAL = 644;
inline constexpr int FIN_EVA_INTEREST = 645;
inline constexpr int FIN_EVA_CAPITAL_INTEREST = 646;
inline constexpr int FIN_EVA_EVA = 647;
inline constexpr int FIN_EVA_LAST_YEAR = 648;
// The boxes of "Select graphs": Cash .. Throughput+OE, in dialog order.
inline constexpr int FIN_GRAPH_BOX_FIRST = 651;

// The window's title band and its chart.
inline constexpr int FIN_ADDED_VALUE_BOX = 101;
inline constexpr int FIN_SUMMARY_BOX = 102;
inline constexpr int FIN_SELECT_BUTTON = 103;
inline constexpr int FIN_PROFIT_BOX = 104;
inline constexpr int FIN_SUMMARY_GRAPH = 105;
// The chart inside the Profit graph dialog.
inline constexpr int FIN_PROFIT_CHART = 100;
// The summary graphs' series, in the order of the engine's daily values.
inline constexpr int FIN_SERIES_CASH = 101;
inline constexpr int FIN_SERIES_SALES = 102;
inline constexpr int FIN_SERIES_BACKLOG = 103;
inline constexpr int FIN_SERIES_THROUGHPUT = 104;
inline constexpr int FIN_SERIES_WIP = 105;
inline constexpr int FIN_SERIES_INVENTORY = 106;
inline constexpr int FIN_SERIES_OE = 107;

// The help pages.
inline constexpr int HELP_FIN_FINANCE_STATEMENT = 14;
inline constexpr int HELP_FIN_FINANCE_GRAPHS = 17;
inline constexpr int HELP_FIN_PRODUCT_ANALYSIS = 301;
inline constexpr int HELP_FIN_CONTRACT_ANALYSIS = 302;
inline constexpr int HELP_FIN_MARGINAL_PROFIT = 306;
inline constexpr int HELP_FIN_GLOBAL_MEASURES = 307;
inline constexpr int HELP_FIN_PRODUCT_THROUGHPUT = 308;
inline constexpr int HELP_FIN_CONTRACT_THROUGHPUT = 309;
inline constexpr int HELP_FIN_EVA_MEASUREMENT = 310;
