// The Finance department's dialogs and their templates.
#include "finance/finance_dialogs.h"
#include "foundation/datafile.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/simdate.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/help.h"
#include "plat/res.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include <cstdio>
#include <iterator>
#include <span>
#include <vector>

using namespace plat;

namespace {

// Every control is a visible child; the templates below build their styles from these.
constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
constexpr DWORD DLG = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// Figures are right-aligned in a bordered static, so the columns of numbers line up at their right
// edges.
constexpr DWORD VALUE = CHILD | SS_RIGHT | WS_BORDER;
// LBS_NOTIFY makes the list send LBN_SELCHANGE, which CListedAnalysisDlg::OnCommand handles.
// Without LBS_SORT, the strings keep the order in which they were added.
constexpr DWORD LIST = CHILD | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
constexpr DWORD PUSH = CHILD | WS_TABSTOP;

// Auto check boxes toggle themselves; CSelectGraphsDlg::OnOK reads their state only when OK is
// pressed.
constexpr DWORD CHECK = CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;

// The seven cost fields of the two cost analyses, in their order.
constexpr int COST_FIELDS[] = {FIN_SALE_PRICE,    FIN_MATERIAL, FIN_LABOUR,          FIN_INDIRECT,
                               FIN_STANDARD_COST, FIN_PROFIT,   FIN_MARGINAL_PERCENT};

// A dialog's controls, row by row: a caption with its value field beside it
// (the field two units higher, so their texts share a line), the Close and
// Help pair under the figures.
class Items {
public:
    // Every builder returns *this, so a row's caption, value and buttons can be chained in one
    // statement.
    Items& add(const DlgItemTemplate& item)
    {
        items_.push_back(item);
        return *this;
    }
    // Every caption shares the id FIN_LABEL, so no caption can be reached by its id later.
    Items& label(const char* text, int x, int y, int w) { return add({"STATIC", FIN_LABEL, text, CHILD, 0, x, y, w, 20}); }
    // Value fields start empty and are filled through set_text once the dialog exists.
    Items& value(int id, int x, int y, int w) { return add({"STATIC", id, "", VALUE, 0, x, y, w, 22}); }
    Items& field(const char* text, int id, int x, int y, int label_w, int value_x, int value_w)
    {
        return label(text, x, y, label_w).value(id, value_x, y - 2, value_w);
    }
    // The seven cost fields of the two cost analyses, 26 units apart.
    Items& cost_fields(int x, const char* profit)
    {
        const char* const captions[] = {"Sale price:", "Standard material consumption:", "Direct labor:",
                                        "Indirect cost:", "Standard cost:", profit, "Marginal profit percentage:"};
        // Rows sit 26 units apart, at y 14, 40, 66 and so on up to 170. For x = 104, the values
        // run from 304 to 404, inside the product dialog's width of 420.
        for (int i = 0; i < 7; ++i)
            field(captions[i], COST_FIELDS[i], x, 14 + 26 * i, 190, x + 200, 100);
        return *this;
    }
    Items& close_help(int close_x, int help_x, int y)
    {
        // Close carries IDCANCEL and is the default button, so pressing Enter presses Close.
        add({"BUTTON", IDCANCEL, "&Close", PUSH | BS_DEFPUSHBUTTON, 0, close_x, y, 80, 24});
        return add({"BUTTON", FIN_HELP, "&Help", PUSH, 0, help_x, y, 80, 24});
    }
    std::span<const DlgItemTemplate> items() const { return items_; }

private:
    std::vector<DlgItemTemplate> items_;
};

Items product_items()
{
    Items d;
    // The list is 80 wide and starts at x 10, so it ends before the fields begin at 104. The
    // buttons at y 204 sit under the last cost row, which spans 170 to 192.
    d.add({"LISTBOX", FIN_LIST, "", LIST, 0, 10, 12, 80, 180}).cost_fields(104, "Profit per product unit:");
    return std::move(d.close_help(230, 324, 204));
}

Items contract_items()
{
    Items d;
    // The Contract ID row at y 200 falls under the seven cost rows. show_contract places the
    // contract's grid below it, from y 232, and the buttons sit at 360.
    d.add({"LISTBOX", FIN_LIST, "", LIST, 0, 10, 12, 100, 180}).field("Contract ID:", FIN_CONTRACT_ID, 124, 200, 90, 214, 60);
    d.cost_fields(124, "Profit per shipment:");
    return std::move(d.close_help(250, 344, 360));
}

Items grid_items()
{
    Items d;
    // Without WS_VISIBLE this text stays hidden. Only the Contracts Throughput Summary shows it,
    // and only when there are no rows.
    d.add({"STATIC", FIN_NO_CONTRACTS, "No available contracts", WS_CHILD, 0, 10, 14, 200, 20});
    // The buttons are placed at y 0 here because CSummaryGridDlg::OnInitDialog moves them under
    // the grid once it knows the row count.
    return std::move(d.close_help(20, 110, 0));
}

Items global_items()
{
    Items d;
    const char* const captions[] = {"Throughput:", "Total assets:", "Current inventory:", "OE:"};
    const int ids[] = {FIN_THROUGHPUT, FIN_TOTAL_ASSETS, FIN_CURRENT_INVENTORY, FIN_OE};
    // The four rows are 28 units apart, at y 14, 42, 70 and 98, and the buttons follow at 134.
    for (int i = 0; i < 4; ++i)
        d.field(captions[i], ids[i], 14, 14 + 28 * i, 120, 140, 110);
    return std::move(d.close_help(40, 140, 134));
}

// Capital x interest = the product, on one line under its caption.
Items eva_items()
{
    Items d;
    d.field("From:", FIN_EVA_FROM, 14, 14, 40, 56, 90).field("To:", FIN_EVA_TO, 170, 14, 30, 204, 90);
    d.field("Profit:", FIN_EVA_PROFIT, 14, 48, 130, 204, 90).label("minus", 14, 76, 130);
    d.label("Capital * Interest:", 14, 104, 130).value(FIN_EVA_CAPITAL, 14, 128, 90);
    // Capital's value sits at x 14 and y 128, the interest at x 120 and the product at x 204. This
    // puts the product under the Profit, EVA and Last year values.
    d.field("*", FIN_EVA_INTEREST, 108, 130, 10, 120, 70).field("=", FIN_EVA_CAPITAL_INTEREST, 194, 130, 10, 204, 90);
    d.field("EVA:", FIN_EVA_EVA, 14, 164, 130, 204, 90);
    d.field("Last year EVA:", FIN_EVA_LAST_YEAR, 14, 192, 130, 204, 90);
    return std::move(d.close_help(60, 160, 228));
}

Items select_items()
{
    Items d;
    const char* const boxes[] = {"Cash", "Sales", "Backlog", "Throughput", "WIP", "OE", "Current Inventory",
                                 "Throughput+OE"};
    // Box i gets the id FIN_GRAPH_BOX_FIRST + i, so its index matches GraphChoice::box[i].
    // OnInitDialog and OnOK both rely on this match.
    for (int i = 0; i < 8; ++i)
        d.add({"BUTTON", FIN_GRAPH_BOX_FIRST + i, boxes[i], CHECK, 0, 16, 12 + 24 * i, 150, 20});
    d.add({"BUTTON", IDOK, "&OK", PUSH | BS_DEFPUSHBUTTON, 0, 180, 12, 80, 24});
    return std::move(d.add({"BUTTON", IDCANCEL, "&Cancel", PUSH, 0, 180, 44, 80, 24}));
}

void set_text(HWND dlg, int id, const std::string& text) { SetDlgItemText(dlg, id, text.c_str()); }

// The text is std::to_string of v passed through insert_thousands_separators, so a negative value
// keeps its leading sign.
std::string grouped(int64_t v)
{
    std::string text = std::to_string(v);
    insert_thousands_separators(text);
    return text;
}

void show_cost(HWND dlg, const CostAnalysis& a)
{
    const std::vector<std::string> texts = cost_analysis_texts(a);
    // The loop stops at the shorter of the two lengths. Extra texts are dropped, and fields
    // without a text keep what they showed before.
    for (size_t i = 0; i < texts.size() && i < std::size(COST_FIELDS); ++i)
        set_text(dlg, COST_FIELDS[i], texts[i]);
}

// The grid leaves its cells to the dialog; a grid built again for another
// contract takes the old one's cells away first.
void destroy_cells(CGrid* grid)
{
    // There is no grid yet when the first contract is shown.
    if (grid == nullptr)
        return;
    // Every cell's window is destroyed because the cells belong to the dialog and would otherwise
    // stay on it after the grid object is replaced.
    for (int r = 0; r < grid->GetRowCount(); ++r)
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            if (CWnd* cell = grid->GetCellWnd(r, c); cell != nullptr)
                plat::DestroyWindow(cell->m_hWnd);
}

void paint_grid(HWND dlg, const CGrid* grid)
{
    PAINTSTRUCT ps{};
    // BeginPaint and EndPaint are called even without a grid. They validate the update region, and
    // without them the dialog would keep getting WM_PAINT.
    HDC dc = plat::BeginPaint(dlg, &ps);
    if (grid != nullptr)
        grid->Draw(dc);
    plat::EndPaint(dlg, &ps);
}

// LB_GETCURSEL gives LB_ERR (-1) when nothing is selected; show_product and show_contract ignore
// negative indices.
int selected(HWND dlg) { return static_cast<int>(SendDlgItemMessage(dlg, FIN_LIST, LB_GETCURSEL, 0, 0)); }

} // namespace

void register_finance_dialog_templates(HINSTANCE module)
{
    // A second call for the same module returns here, because the product template is already
    // registered, so the templates are registered only once.
    if (FindDialogTemplate(module, IDD_PRODUCT_ANALYSIS) != nullptr)
        return;
    // The module keeps pointers to these templates for the program's lifetime.
    static const Items product = product_items(), contract = contract_items(), grid = grid_items(),
                       global = global_items(), eva = eva_items(), select = select_items();
    // The three summaries share one item list; they differ only in their template id and caption.
    static const DlgTemplate templates[] = {
        {IDD_PRODUCT_ANALYSIS, "Product Analysis", DLG | DS_CENTER, 0, 0, 420, 240, nullptr, 8, product.items()},
        {IDD_CONTRACT_ANALYSIS, "Contract Cost Analysis", DLG | DS_CENTER, 0, 0, 440, 396, nullptr, 8,
         contract.items()},
        {IDD_MARGINAL_PROFIT, "Marginal Profit Summary", DLG | DS_CENTER, 0, 0, 240, 200, nullptr, 8, grid.items()},
        {IDD_PRODUCT_THROUGHPUT, "Product Throughput Summary", DLG | DS_CENTER, 0, 0, 240, 200, nullptr, 8,
         grid.items()},
        {IDD_CONTRACT_THROUGHPUT, "Contracts Throughput Summary", DLG | DS_CENTER, 0, 0, 240, 200, nullptr, 8,
         grid.items()},
        {IDD_GLOBAL_MEASURES, "Global Performance Measures", DLG | DS_CENTER, 0, 0, 270, 170, nullptr, 8,
         global.items()},
        {IDD_EVA_MEASUREMENT, "EVA Measurement", DLG | DS_CENTER, 0, 0, 310, 264, nullptr, 8, eva.items()},
        {IDD_SELECT_GRAPHS, "Select graphs", DLG | DS_CENTER, 0, 0, 280, 214, nullptr, 8, select.items()},
    };
    RegisterDialogTemplates(module, templates);
}

// ---- the analyses' common base -------------------------------------------------

CFinanceDialog::CFinanceDialog(int templateId, int help_context, CFinanceWnd& books, CWnd* parent)
    : CSimDialog(templateId, current_dialog_registry(), parent), m_books(books), m_help(help_context)
{
}

BOOL CFinanceDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only a click on Help is handled here; every other command goes on to CSimDialog.
    if (LOWORD(wParam) == FIN_HELP && HIWORD(wParam) == BN_CLICKED) {
        plat::WinHelp(m_hWnd, "vorn.hlp", HELP_CONTEXT, static_cast<uintptr_t>(m_help));
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

// ---- the analyses with a list -------------------------------------------------

void CListedAnalysisDlg::fill_list(const std::vector<std::string>& entries)
{
    for (const std::string& e : entries)
        plat::SendDlgItemMessage(m_hWnd, FIN_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
    // With no entries, nothing is selected and the cost fields stay blank.
    if (entries.empty())
        return;
    // Setting the selection from code sends no LBN_SELCHANGE, so the first entry has to be shown
    // by a direct call.
    plat::SendDlgItemMessage(m_hWnd, FIN_LIST, LB_SETCURSEL, 0, 0);
    show_entry(0);
}

BOOL CListedAnalysisDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == FIN_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        show_entry(selected(m_hWnd));
        return TRUE;
    }
    return CFinanceDialog::OnCommand(wParam, lParam);
}

// ---- Product Analysis ----------------------------------------------------------

CProductAnalysisDlg::CProductAnalysisDlg(CFinanceWnd& books, CWnd* parent)
    : CListedAnalysisDlg(IDD_PRODUCT_ANALYSIS, HELP_FIN_PRODUCT_ANALYSIS, books, parent)
{
}

BOOL CProductAnalysisDlg::OnInitDialog()
{
    // The base initialisation comes first so that the list and fields exist before they are
    // filled.
    CSimDialog::OnInitDialog();
    // The products are kept in the member so that a list index later picks the same product that
    // was listed at that position.
    m_products = analysis_products(m_books);
    std::vector<std::string> codes;
    for (const AnalysisProduct& p : m_products)
        codes.push_back(p.code);
    fill_list(codes);
    return TRUE;
}

void CProductAnalysisDlg::show_product(int index)
{
    if (index < 0 || index >= static_cast<int>(m_products.size()))
        return;
    const AnalysisProduct& p = m_products[static_cast<size_t>(index)];
    // The caption becomes the translated title, then " - ", then the product's code.
    const std::string title = std::string(lang_translate("Product Cost Analysis")) + " - " + p.code;
    plat::SetWindowText(m_hWnd, title.c_str());
    show_cost(m_hWnd, product_analysis(m_books, p.family, p.product));
}

// ---- Contract Cost Analysis ----------------------------------------------------

CContractAnalysisDlg::CContractAnalysisDlg(CFinanceWnd& books, CWnd* parent)
    : CListedAnalysisDlg(IDD_CONTRACT_ANALYSIS, HELP_FIN_CONTRACT_ANALYSIS, books, parent)
{
}

intptr_t CContractAnalysisDlg::DoModal()
{
    // The contracts are read before the dialog is created, so an empty list can be refused without
    // opening it; OnInitDialog lists this same vector.
    m_contracts = analysis_contracts(m_books);
    if (m_contracts.empty()) {
        lang_message_box(m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : 0, "No available contracts",
                         "Contract Cost Analysis", MB_OK);
        // The box is shown and IDCANCEL returned without creating the dialog.
        return IDCANCEL;
    }
    return CFinanceDialog::DoModal();
}

BOOL CContractAnalysisDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    std::vector<std::string> texts;
    for (const ContractSummary& c : m_contracts)
        texts.push_back(contract_list_text(c));
    fill_list(texts);
    return TRUE;
}

void CContractAnalysisDlg::show_contract(int index)
{
    if (index < 0 || index >= static_cast<int>(m_contracts.size()))
        return;
    const ContractSummary& c = m_contracts[static_cast<size_t>(index)];
    set_text(m_hWnd, FIN_CONTRACT_ID, std::to_string(c.number));
    show_cost(m_hWnd, contract_analysis(m_books, c));

    // The contract as Marketing's contract view shows it, one row a line.
    destroy_cells(m_grid.get());
    m_grid = std::make_unique<CGrid>();
    m_grid->SetColumnWidth(60);
    m_grid->SetHeaderWidth(0);
    for (const char* title : {"Name", "Start", "Type", "Quantity", "Price"})
        m_grid->AddColumn(lang_translate(title), SS_LEFT | SS_NOPREFIX);
    // Contract lines beyond CGrid::MAX_ROWS are not shown.
    const size_t rows = std::min<size_t>(c.lines.size(), CGrid::MAX_ROWS);
    for (size_t i = 0; i < rows; ++i)
        m_grid->AddRow(i == 0 ? std::to_string(c.number).c_str() : "");
    RECT client{};
    plat::GetClientRect(m_hWnd, &client);
    // The height is a 20-unit header plus 22 units per row. For example, 3 lines give a grid from
    // y 232 to 232 + 20 + 66 = 318.
    m_grid->Create(0, this, 10, 232, client.right - 10, 232 + 20 + static_cast<int>(rows) * 22, 0);
    // The contract's name, start and type stand on its first line only.
    for (size_t i = 0; i < rows; ++i) {
        const int r = static_cast<int>(i);
        m_grid->SetCellText(r, 0, i == 0 ? c.customer.c_str() : "");
        m_grid->SetCellText(r, 1, i == 0 ? c.start.c_str() : "");
        m_grid->SetCellText(r, 2, i == 0 ? c.type.c_str() : "");
        m_grid->SetCellText(r, 3, c.lines[i].text.c_str());
        m_grid->SetCellText(r, 4, std::to_string(c.lines[i].price).c_str());
    }
    // The whole dialog is invalidated so that OnPaint draws the new grid and the area of the old
    // one is cleared.
    plat::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Both grid dialogs draw their grid in the dialog's own paint; a null grid paints nothing.
void CContractAnalysisDlg::OnPaint() { paint_grid(m_hWnd, m_grid.get()); }
void CSummaryGridDlg::OnPaint() { paint_grid(m_hWnd, m_grid.get()); }

// ---- the summaries -------------------------------------------------------------

namespace {
int summary_template(CSummaryGridDlg::Kind kind)
{
    switch (kind) {
    case CSummaryGridDlg::MARGINAL_PROFIT: return IDD_MARGINAL_PROFIT;
    case CSummaryGridDlg::PRODUCT_THROUGHPUT: return IDD_PRODUCT_THROUGHPUT;
    // CONTRACT_THROUGHPUT takes the default case, as does any other value.
    default: return IDD_CONTRACT_THROUGHPUT;
    }
}
int summary_help(CSummaryGridDlg::Kind kind)
{
    switch (kind) {
    case CSummaryGridDlg::MARGINAL_PROFIT: return HELP_FIN_MARGINAL_PROFIT;
    case CSummaryGridDlg::PRODUCT_THROUGHPUT: return HELP_FIN_PRODUCT_THROUGHPUT;
    default: return HELP_FIN_CONTRACT_THROUGHPUT;
    }
}
} // namespace

CSummaryGridDlg::CSummaryGridDlg(Kind kind, CFinanceWnd& books, CWnd* parent)
    : CFinanceDialog(summary_template(kind), summary_help(kind), books, parent), m_kind(kind)
{
}

BOOL CSummaryGridDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    std::vector<SummaryRow> rows;
    // Both throughput summaries keep the column title "Throughput"; only the marginal profit
    // summary renames it.
    const char* column = "Throughput";
    switch (m_kind) {
    case MARGINAL_PROFIT:
        rows = marginal_profit_rows(m_books);
        column = "Marginal Profit";
        break;
    case PRODUCT_THROUGHPUT: rows = product_throughput_rows(m_books); break;
    case CONTRACT_THROUGHPUT: rows = contract_throughput_rows(m_books); break;
    }
    // Rows beyond CGrid::MAX_ROWS are dropped before the layout is measured.
    if (rows.size() > static_cast<size_t>(CGrid::MAX_ROWS))
        rows.resize(CGrid::MAX_ROWS);
    RECT client{};
    plat::GetClientRect(m_hWnd, &client);
    // The grid's bottom edge is 10 + 22 per row + 30. For example, 4 rows give 128 and no rows
    // give 40.
    const int bottom = 10 + static_cast<int>(rows.size()) * 22 + 30;
    // An empty Contracts Throughput Summary shows its hidden text, and m_grid stays null. The
    // other two summaries still build a grid when they have no rows.
    if (m_kind == CONTRACT_THROUGHPUT && rows.empty()) {
        plat::ShowWindow(plat::GetDlgItem(m_hWnd, FIN_NO_CONTRACTS), SW_SHOW);
    } else {
        m_grid = std::make_unique<CGrid>();
        m_grid->SetRowHeight(22);
        if (m_kind == CONTRACT_THROUGHPUT)
            m_grid->SetCornerText(lang_translate("Name"));
        m_grid->AddColumn(lang_translate(column), SS_RIGHT);
        for (const SummaryRow& r : rows)
            m_grid->AddRow(r.label.c_str());
        m_grid->Create(0, this, 10, 10, client.right - 10, bottom, 0);
        // A retired product's row keeps its label and shows no figure.
        for (size_t i = 0; i < rows.size(); ++i)
            m_grid->SetCellText(static_cast<int>(i), 0, rows[i].value.c_str());
    }
    // The buttons under the grid, the dialog as tall as they need.
    const int buttons = std::max(bottom, 40) + 12;
    plat::MoveWindow(plat::GetDlgItem(m_hWnd, IDCANCEL), 20, buttons, 80, 24, TRUE);
    plat::MoveWindow(plat::GetDlgItem(m_hWnd, FIN_HELP), 110, buttons, 80, 24, TRUE);
    RECT outer{};
    plat::GetWindowRect(m_hWnd, &outer);
    // The frame is the window's height minus its client height; client.top is 0. The client area
    // then ends 36 units under the buttons' top: their 24 units plus a 12-unit margin.
    const int frame = (outer.bottom - outer.top) - client.bottom;
    plat::SetWindowPos(m_hWnd, 0, 0, 0, outer.right - outer.left, buttons + 36 + frame,
                 SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

// ---- Global Performance Measures -----------------------------------------------

CGlobalMeasuresDlg::CGlobalMeasuresDlg(CFinanceWnd& books, CWnd* parent)
    : CFinanceDialog(IDD_GLOBAL_MEASURES, HELP_FIN_GLOBAL_MEASURES, books, parent)
{
}

BOOL CGlobalMeasuresDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    const GlobalMeasures g = global_measures(m_books);
    set_text(m_hWnd, FIN_THROUGHPUT, grouped(g.throughput));
    set_text(m_hWnd, FIN_TOTAL_ASSETS, grouped(g.total_assets));
    set_text(m_hWnd, FIN_CURRENT_INVENTORY, grouped(g.current_inventory));
    set_text(m_hWnd, FIN_OE, grouped(g.oe));
    return TRUE;
}

// ---- EVA Measurement -----------------------------------------------------------

CEvaMeasurementDlg::CEvaMeasurementDlg(CFinanceWnd& books, CWnd* parent)
    : CFinanceDialog(IDD_EVA_MEASUREMENT, HELP_FIN_EVA_MEASUREMENT, books, parent)
{
}

intptr_t CEvaMeasurementDlg::DoModal()
{
    // The figures are computed before the dialog is created, so that the box can be shown instead
    // when they are not available.
    m_eva = eva_measurement(m_books);
    if (!m_eva.available) {
        lang_message_box(m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : 0, "Not availble yet", "EVA Measurement",
                         MB_OK | MB_ICONINFORMATION);
        return IDCANCEL;
    }
    return CFinanceDialog::DoModal();
}

BOOL CEvaMeasurementDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // The dates follow the host's date order.
    const int order = m_books.host().date_order();
    char interest[64];
    // The interest is shown with two decimals, so 7.5 shows as "7.50".
    std::snprintf(interest, sizeof interest, "%0.2f", m_eva.interest);
    set_text(m_hWnd, FIN_EVA_FROM, date_text(m_eva.from, order));
    set_text(m_hWnd, FIN_EVA_TO, date_text(m_eva.to, order));
    set_text(m_hWnd, FIN_EVA_PROFIT, grouped(m_eva.profit));
    set_text(m_hWnd, FIN_EVA_CAPITAL, grouped(m_eva.capital));
    set_text(m_hWnd, FIN_EVA_INTEREST, interest);
    set_text(m_hWnd, FIN_EVA_CAPITAL_INTEREST, grouped(m_eva.capital_interest));
    set_text(m_hWnd, FIN_EVA_EVA, grouped(m_eva.eva));
    set_text(m_hWnd, FIN_EVA_LAST_YEAR, grouped(m_eva.last_year_eva));
    return TRUE;
}

// ---- Select graphs -------------------------------------------------------------

int GraphChoice::count() const
{
    // Cash, Sales, Backlog, WIP and Current Inventory (indices 0, 1, 2, 4 and 6) always count. For
    // example, with Cash, Throughput and OE checked the count is 3. If Throughput+OE is checked as
    // well, the count is 2.
    int n = 0;
    for (int i : {0, 1, 2, 4, 6})
        n += box[static_cast<size_t>(i)] ? 1 : 0;
    if (box[7])
        return n + 1;
    return n + (box[3] ? 1 : 0) + (box[5] ? 1 : 0);
}

CSelectGraphsDlg::CSelectGraphsDlg(const GraphChoice& c, CWnd* parent)
    : CSimDialog(IDD_SELECT_GRAPHS, current_dialog_registry(), parent), choice(c)
{
}

BOOL CSelectGraphsDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // The boxes start from the choice that was passed in.
    for (size_t i = 0; i < choice.box.size(); ++i)
        plat::CheckDlgButton(m_hWnd, FIN_GRAPH_BOX_FIRST + static_cast<int>(i), choice.box[i] ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CSelectGraphsDlg::OnOK()
{
    // The boxes are read into a copy, so a refused choice leaves choice as it was.
    GraphChoice typed;
    for (size_t i = 0; i < typed.box.size(); ++i)
        typed.box[i] = plat::IsDlgButtonChecked(m_hWnd, FIN_GRAPH_BOX_FIRST + static_cast<int>(i)) == BST_CHECKED;
    if (typed.count() > 3) {
        // The dialog stays open after the box, so the user can uncheck boxes and press OK again.
        lang_message_box(m_hWnd, "Please select up to 3 graphs", "Select Graphs", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Only an accepted choice reaches the member; the caller reads it once the dialog has returned
    // IDOK.
    choice = typed;
    EndDialog(IDOK);
}
