// Dialog bases: the simulator's modal dialog (font, centring, translation,
// registration with the view) and the self-deleting modeless dialog.
#pragma once
#include "plat/fw/dialog.h"
#include <cstdint>
#include <memory>
#include <vector>

// What a dialog needs of the view. The view keeps a stack of open dialogs:
// the current dialog is its top, and a dialog that closes takes only itself
// off, so an outer dialog stays recorded when an inner one closes.
class DialogRegistry {
public:
    virtual ~DialogRegistry() = default;
    virtual bool session_open() const = 0;
    virtual bool show_ids() const = 0;
    virtual void push_dialog(plat::HWND dialog) = 0;
    virtual void remove_dialog(plat::HWND dialog) = 0;
};

// The stack itself, for a view to keep.
class DialogStack {
public:
    void push(plat::HWND dialog);
    void remove(plat::HWND dialog);
    plat::HWND top() const { return m_dialogs.empty() ? 0 : m_dialogs.back(); }
    bool contains(plat::HWND dialog) const;
    const std::vector<plat::HWND>& all() const { return m_dialogs; }

private:
    std::vector<plat::HWND> m_dialogs;
};

// Where dialogs made without an explicit view find it (the application sets
// this once: the running view, or none).
void set_dialog_registry_source(DialogRegistry* (*source)());
DialogRegistry* current_dialog_registry();

class CGrid;

// Top-left corner of a w x h window centred on the desktop, or in the part
// right of the indicator panes while a session is open.
plat::POINT sim_dialog_position(const plat::RECT& desktop, int w, int h, bool sessionOpen);

// Where a child window stands in its parent's client area.
plat::RECT child_rect_in(plat::HWND parent, plat::HWND child);
// Moves a child window by (dx, dy) within its parent, keeping its size.
void move_child_by(plat::HWND parent, plat::HWND child, int dx, int dy);

class CSimDialog : public plat::CDialog {
public:
    static constexpr int MAX_IDS = 50;

    CSimDialog(int templateId, DialogRegistry* view, plat::CWnd* parent);
    ~CSimDialog() override;
    const char* GetRuntimeClassName() const override { return "CSimDialog"; }

    plat::BOOL OnInitDialog() override;
    void CenterOnScreen();
    void AddTextId(int32_t id);
    void AddActionId(int32_t id);
    plat::BOOL HasActionId(int32_t id) const;
    void SelectGraphicsView();
    // A grid on the dialog's face that takes input: the dialog hands it its
    // clicks and keys, checks and stores an edit in progress before OK so
    // the figure typed is in the cell when it is read back, and drops it on
    // Cancel. Report grids
    // are not added: their figures are only shown.
    //
    // The dialog opens with the first cell of its first such grid holding
    // the keyboard (a text cell opened for editing), unless it asks not to
    // before its initialisation ends. Before OK every figure cell is checked
    // against its column's range; a refused one keeps the dialog open.
    void AddGrid(CGrid* grid);
    void SetFirstCellEdited(bool edited) { m_firstCellEdited = edited; }
    // A dialog of grids taking figures that, as a report does, takes the
    // size its content needs (its grids of text cells sized to their texts,
    // whether they were made wider or narrower), however large its template.
    // Asked before its initialisation ends.
    void SetSizedToContent(bool sized) { m_sizedToContent = sized; }
    const std::vector<CGrid*>& editable_grids() const { return m_grids; }
    // A grid made on this dialog (CGrid::Create adds it): before the dialog
    // is first shown, each grid is fitted to its texts and the dialog's
    // other controls and its own size make room for it.
    void AddLayoutGrid(CGrid* grid);
    // The fitting itself: grids widened to their texts, the controls beside
    // and below a grid moved clear of it, static texts widened to their
    // text where nothing is in the way, and the dialog grown to hold all of
    // it and its caption. Runs once by itself on the first show.
    void FitToContent();
    DialogRegistry* view() const { return m_view; }
    plat::HFONT dialog_font() const { return m_font; }
    int text_id_count() const { return m_textIdCount; }
    int action_id_count() const { return m_actionIdCount; }

    int OnCreate(plat::CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnMouseMove(plat::UINT flags, plat::POINT pt) override;
    plat::BOOL OnMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT& result) override;

protected:
    plat::HFONT m_font = 0;
    int32_t m_textIds[MAX_IDS] = {};
    int16_t m_textIdCount = 0;
    int32_t m_actionIds[MAX_IDS] = {};
    int32_t m_actionIdCount = 0;
    DialogRegistry* m_view;

private:
    // A report taller than the screen: the content above its button row
    // scrolls by the window's own vertical bar, the buttons stay.
    void scroll_content(int to);
    void show_in_view();

    std::vector<CGrid*> m_grids;
    std::vector<std::weak_ptr<CGrid* const>> m_layoutGrids;
    std::vector<plat::HWND> m_scrolled;  // the controls shown when laid out, grid cells too
    std::vector<plat::HWND> m_pinned;    // the button row
    int m_viewBottom = 0;                // the content's room above the button row
    int m_scrollPos = 0, m_scrollMax = 0;
    bool m_fitted = false;
    bool m_firstCellEdited = true;
    bool m_sizedToContent = false;
};

// Created in its constructor; destroys its window on Cancel and deletes
// itself when the window is gone. Keep it through a ModelessPtr.
class CModelessDialog : public plat::CDialog {
public:
    CModelessDialog(int templateId, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CModelessDialog"; }
    void PostNcDestroy() override;
    void OnCancel() override;
    std::weak_ptr<const bool> life_token() const { return m_alive; }

private:
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

// A pointer to a modeless dialog that reads null once the dialog is gone.
template <class T>
class ModelessPtr {
public:
    ModelessPtr() = default;
    explicit ModelessPtr(T* dialog) : m_dialog(dialog)
    {
        if (dialog != nullptr)
            m_token = dialog->life_token();
    }
    T* get() const { return m_token.expired() ? nullptr : m_dialog; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_dialog = nullptr;
    std::weak_ptr<const bool> m_token;
};
