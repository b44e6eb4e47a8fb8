// The grid of figures: header row and column, one control per cell, edited
// in place (text cells) or chosen from a drop-down list (choice cells).
#pragma once
#include "uikit/figure.h"
#include "plat/fw/wrappers.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CGrid;

// The in-place editor: keeps Tab for itself to move to the next cell, and
// Enter to store the figure typed and close (a second Enter, with no editor
// open, is the dialog's default button as usual). In a column of figures
// both first check what was typed: refused, the editor stays on the cell.
class CGridEdit : public plat::CEdit {
public:
    explicit CGridEdit(CGrid* grid) : m_grid(grid) {}
    const char* GetRuntimeClassName() const override { return "CGridEdit"; }
    plat::UINT OnGetDlgCode() override;
    plat::BOOL OnMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT& result) override;
    void OnKeyDown(plat::UINT key, plat::UINT repeat, plat::UINT flags) override;

private:
    CGrid* m_grid;
};

class CGrid : public plat::CObject {
public:
    static constexpr int MAX_COLUMNS = 16;
    static constexpr int MAX_ROWS = 16;
    static constexpr int MAX_CHOICES = 5;
    static constexpr int CELL_TEXT_MAX = 40;
    enum CellKind { TEXT_CELLS = 0, CHOICE_CELLS = 1 };

    CGrid();
    ~CGrid() override;
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;
    const char* GetRuntimeClassName() const override { return "CGrid"; }

    // Set before Create.
    void SetCellKind(int kind) { m_cellKind = static_cast<int16_t>(kind); }
    int GetCellKind() const { return m_cellKind; }
    // A sixth item of a column is refused.
    void AddChoiceItem(int col, const char* text);
    void SetRowHeight(int h) { m_rowHeight = static_cast<int16_t>(h); }
    void SetColumnWidth(int w) { m_columnWidth = static_cast<int16_t>(w); }
    void SetHeaderHeight(int h) { m_headerHeight = static_cast<int16_t>(h); }
    void SetHeaderWidth(int w) { m_headerWidth = static_cast<int16_t>(w); }
    void SetCornerText(const char* text) { m_cornerText = text != nullptr ? text : ""; }
    void ShowHeaders(plat::BOOL shown) { m_headersShown = shown; }

    void AddColumn(const char* title, int style);
    // The column holds figures of the range: a cell typed outside it, or
    // not a figure at all, is refused by the column's and row's names when
    // the student ends the edit (Enter, Tab, a click on another cell) and
    // when the dialog checks its cells before OK.
    void SetColumnRange(int col, const FigureRange& range);
    // Called after the text typed into a cell was stored in it.
    void SetOnCellStored(std::function<void(int row, int col)> stored) { m_onStored = std::move(stored); }
    void AddRow(const char* title);
    void Create(int32_t tag, plat::CWnd* parent, int left, int top, int right, int bottom, int32_t callerFlag);
    void Draw(plat::HDC dc) const;

    plat::CWnd* GetCellWnd(int row, int col) const;
    void SetCellText(int row, int col, const char* text);
    void GetCellText(int row, int col, char* buffer) const; // 40 bytes
    std::string GetCellText(int row, int col) const;
    void SetCellInt(int row, int col, int16_t value);
    // FALSE when the text was out of the 16-bit range (the value is then
    // clamped) or the cell does not exist (value 0).
    plat::BOOL GetCellInt(int row, int col, int16_t* value) const;
    void SetComboSel(int row, int col, int index);
    int GetComboSel(int row, int col) const;
    plat::BOOL HitTest(int x, int y, int* row, int* col) const;
    void EnableCells(plat::BOOL enable);
    void OnLButtonDown(plat::POINT pt);
    void OnKeyDown() {}
    void BeginEdit(int row, int col);
    void EndEdit();
    // Closes the editor and leaves the cell as it was (the dialog is being
    // cancelled: what was typed is dropped, not stored).
    void CancelEdit();
    // The next or previous cell that takes input is edited; past the last
    // or first, the keyboard goes on to the dialog's next or previous control.
    void EditNextCell();
    void EditPreviousCell();
    // The text cells become tab stops of the dialog, standing in its Tab
    // order after what lies above the grid and before what lies beside or
    // below it; a cell Tab reaches is edited. A dialog calls it for the
    // grids that take input.
    void JoinTabOrder();
    // The cell whose window is h is edited, when it takes input.
    void EditCellOf(plat::HWND h);
    // The cell's figure (the editor's text while the cell is edited) checked
    // against its column's range; refused, the box names the cell and the
    // cell is edited again with its text selected. TRUE when it stands.
    plat::BOOL CheckCell(int row, int col);
    // The edited cell checked and stored, then every other cell that takes
    // input; FALSE at the first refused.
    plat::BOOL CheckCells();
    // The first cell that takes input gets the keyboard: a text cell is
    // opened for editing, a choice cell focused. FALSE when none can.
    // The search starts at the row given by SetFirstRow (0 unless set).
    plat::BOOL FocusFirstCell();
    // The row whose cells FocusFirstCell looks at first: a dialog opened
    // for one item puts the keyboard on that item's row.
    void SetFirstRow(int row) { m_firstRow = row; }

    int GetColumnCount() const { return m_columnCount; }
    int GetRowCount() const { return m_rowCount; }
    int GetColumnWidth() const { return m_columnWidth; }
    // One column's width: the grid's, or more when its texts need it.
    int GetColumnWidth(int col) const
    {
        return col >= 0 && col < MAX_COLUMNS ? m_columnWidth + m_columnExtra[col] : m_columnWidth;
    }
    int GetRowHeight() const { return m_rowHeight; }
    int GetBaseId() const { return m_baseId; }
    int CellId(int row, int col) const { return m_baseId + row * 100 + col; }
    plat::RECT GetCellRect(int row, int col) const;
    CGridEdit* GetEditor() const { return m_editor; }
    int GetEditedRow() const { return m_editRow; }
    int GetEditedColumn() const { return m_editCol; }
    static int LiveCount() { return s_liveCount; }

    // Where the grid lies on its parent, headers included.
    plat::RECT GetArea() const { return m_area; }
    // Widens the columns (one width for all, as drawn), the header column
    // and the rows to the longest text they hold, in the grid's font; never
    // narrows. TRUE when the grid grew.
    plat::BOOL FitToText();
    // A grid that only shows figures: each column as wide as its own texts
    // need, the header column as its titles need, and the grid's area
    // exactly its headers, columns and rows, narrower or wider than it was
    // made.
    void SizeToText();
    // Moves the whole grid, its cells and an open editor with it.
    void MoveBy(int dx, int dy);
    // A window that belongs to the grid (a cell or its editor).
    bool OwnsWindow(plat::HWND h) const;
    // Null once the grid is gone: a dialog that lays out its grids keeps this.
    std::weak_ptr<CGrid* const> life_token() const { return m_self; }

    // The C runtime's decimal reading (blanks, sign, digits), saturating,
    // then clamped to 16 bits; *clamped tells whether it was.
    static int16_t ParseCellInt(const char* text, bool* clamped);

private:
    bool cell_exists(int row, int col) const;
    plat::HWND cell(int row, int col) const;
    bool takes_input(int row, int col) const;
    void cell_origin(int row, int col, int* x, int* y) const;
    void place_cells();
    void step_edit(int step);

    int32_t m_tag = 0;
    plat::CWnd* m_parent = nullptr;
    plat::RECT m_area{};
    int32_t m_callerFlag = 0;
    int16_t m_cellKind = TEXT_CELLS;
    plat::HFONT m_font = 0;
    std::string m_choiceItems[MAX_COLUMNS][MAX_CHOICES];
    int16_t m_choiceCounts[MAX_COLUMNS] = {};
    std::string m_rowTitles[MAX_ROWS];
    int16_t m_rowCount = 0;
    int m_firstRow = 0;
    std::string m_columnTitles[MAX_COLUMNS];
    int16_t m_columnStyles[MAX_COLUMNS] = {};
    int16_t m_columnCount = 0;
    int16_t m_rowHeight = 16;
    int16_t m_columnWidth = 100;
    int16_t m_columnExtra[MAX_COLUMNS] = {};
    int16_t m_headerHeight = 20;
    int16_t m_headerWidth = 50;
    int16_t m_baseId = 0;
    std::string m_cornerText;
    int32_t m_headersShown = 1;
    plat::RECT m_cellRects[MAX_ROWS][MAX_COLUMNS] = {};
    plat::HWND m_cells[MAX_ROWS][MAX_COLUMNS] = {};
    CGridEdit* m_editor = nullptr;
    // An editor ended from inside its own key handler lives until the next
    // edit ends, so the handler never runs on a deleted object.
    std::unique_ptr<CGridEdit> m_retired;
    int32_t m_editRow = -1;
    int32_t m_editCol = -1;
    bool m_ranged[MAX_COLUMNS] = {};
    FigureRange m_ranges[MAX_COLUMNS];
    std::function<void(int, int)> m_onStored;

    std::shared_ptr<CGrid* const> m_self = std::make_shared<CGrid* const>(this);

    static int16_t s_liveCount;
};
