// Thin owners of handles: drawing objects and DCs, menus, the file dialog,
// command-update state, and the control wrappers.
#pragma once
#include "plat/commctl.h"
#include "plat/controls.h"
#include "plat/filedlg.h"
#include "plat/fw/wnd.h"
#include "plat/gdi.h"
#include "plat/menu.h"
#include <string>

// Each class here has its own Create form and hides CWnd's on purpose, as the
// framework it follows does; clang's warning about it is not an error here.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif

namespace plat {

// ---- drawing objects -------------------------------------------------------
// Each owns its handle (deleted with the object) unless detached.
class CGdiObject : public CObject {
public:
    // The handle starts at 0, so a wrapper made this way owns nothing until Attach or one of the
    // derived create calls fills m_hObject.
    CGdiObject() = default;
    // Deleting on destruction means a handle that must outlive this wrapper has to be taken out
    // with Detach() before the wrapper leaves scope.
    ~CGdiObject() override { DeleteObject(); }
    // Copying is removed because two wrappers holding one handle would each delete it when
    // destroyed.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    // Public, so the DC, tree and image-list helpers read it directly; writing it by hand skips
    // Attach, and the old handle is then never deleted by this wrapper.
    HGDIOBJ m_hObject = 0;
    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // Forwards to plat::GetObject: with a null buffer it returns the size needed, so a caller can
    // ask first and then pass a buffer of that size, for example sizeof(BITMAP) for a bitmap.
    int GetObject(int size, void* buffer) const { return plat::GetObject(m_hObject, size, buffer); }
};

// Adds only creation forms; the new handle lands in the inherited m_hObject, so release still goes
// through CGdiObject's destructor and DeleteObject.
class CBitmap : public CGdiObject {
public:
    BOOL LoadBitmap(HINSTANCE inst, int id);
    BOOL CreateCompatibleBitmap(HDC hdc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data);
    // Converts the same stored handle; there is no separate bitmap field to keep in step.
    operator HBITMAP() const { return m_hObject; }
};

// ---- DCs ---------------------------------------------------------------------
class CDC : public CObject {
public:
    CDC() = default;
    ~CDC() override;
    // Copying is removed for the same reason as CGdiObject: two owners of one DC handle.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // 0 until Attach or CreateCompatibleDC; none of the inline helpers below check it, so a call
    // on an empty CDC passes a 0 DC straight to the plat function.
    HDC m_hDC = 0;
    operator HDC() const { return m_hDC; }
    // A memory DC (deleted with the object).
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    BOOL Attach(HDC hdc);
    HDC Detach();

    // Returns what plat::SelectObject gives back, the object the DC held before, which the caller
    // keeps to select back when done.
    HGDIOBJ SelectObject(HGDIOBJ obj) { return plat::SelectObject(m_hDC, obj); }
    // A null wrapper pointer becomes handle 0 rather than being dereferenced.
    HGDIOBJ SelectObject(CGdiObject* obj) { return plat::SelectObject(m_hDC, obj ? obj->m_hObject : 0); }
    COLORREF SetTextColor(COLORREF c) { return plat::SetTextColor(m_hDC, c); }
    COLORREF SetBkColor(COLORREF c) { return plat::SetBkColor(m_hDC, c); }
    int SetBkMode(int mode) { return plat::SetBkMode(m_hDC, mode); }
    int SetMapMode(int mode) { return plat::SetMapMode(m_hDC, mode); }
    int SetROP2(int rop) { return plat::SetROP2(m_hDC, rop); }
    // The value returned is the level to hand to RestoreDC.
    int SaveDC() { return plat::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return plat::RestoreDC(m_hDC, saved); }
    BOOL LineTo(int x, int y) { return plat::LineTo(m_hDC, x, y); }
    BOOL Rectangle(int l, int t, int r, int b) { return plat::Rectangle(m_hDC, l, t, r, b); }
    // Unpacks the RECT in left, top, right, bottom order, matching the four-int form above.
    BOOL Rectangle(const RECT& rc) { return plat::Rectangle(m_hDC, rc.left, rc.top, rc.right, rc.bottom); }
    BOOL Ellipse(int l, int t, int r, int b) { return plat::Ellipse(m_hDC, l, t, r, b); }
    void FillRect(const RECT* rc, HBRUSH brush) { plat::FillRect(m_hDC, rc, brush); }
    void FrameRect(const RECT* rc, HBRUSH brush) { plat::FrameRect(m_hDC, rc, brush); }
    BOOL TextOut(int x, int y, const char* text, int len) { return plat::TextOut(m_hDC, x, y, text, len); }
    // The length comes from size(), so no terminator is needed and embedded NULs are passed on;
    // static_cast<int> would wrap for strings longer than INT_MAX.
    BOOL TextOut(int x, int y, const std::string& s) { return plat::TextOut(m_hDC, x, y, s.c_str(), static_cast<int>(s.size())); }
    // len may be -1 for a NUL-terminated string, as plat::DrawText takes it; rc is written back
    // when format holds DT_CALCRECT.
    int DrawText(const char* text, int len, RECT* rc, UINT format) { return plat::DrawText(m_hDC, text, len, rc, format); }
    BOOL GetTextMetrics(TEXTMETRIC* tm) const { return plat::GetTextMetrics(m_hDC, tm); }
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop)
    {
        // A null source becomes DC 0, which is enough only for raster operations that do not read
        // the source, such as PATCOPY or BLACKNESS.
        return plat::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : 0, sx, sy, rop);
    }
    int GetDeviceCaps(int index) const { return plat::GetDeviceCaps(m_hDC, index); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return plat::SetPixel(m_hDC, x, y, c); }
    COLORREF GetPixel(int x, int y) const { return plat::GetPixel(m_hDC, x, y); }

protected:
    bool m_owned = false; // memory DC made here
};

// A DC for one paint of one window, made from the window passed to the constructor; m_ps starts
// zeroed.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};
private:
    // Private and set only from the constructor's window, so the destructor works on the same
    // window whatever the caller does meanwhile.
    HWND m_hWnd;
};

// ---- menus --------------------------------------------------------------------
class CMenu : public CObject {
public:
    CMenu() = default;
    ~CMenu() override;
    // Copying is removed so that one menu handle has one owner.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    // 0 until LoadMenu, CreateMenu, CreatePopupMenu or Attach.
    HMENU m_hMenu = 0;
    operator HMENU() const { return m_hMenu; }
    // The wrapper kept for a handle until the menu is destroyed.
    static CMenu* FromHandle(HMENU menu);
    BOOL LoadMenu(HINSTANCE inst, int id);
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    CMenu* GetSubMenu(int pos) const;
    int GetMenuItemCount() const { return plat::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int pos) const { return plat::GetMenuItemID(m_hMenu, pos); }
    // The defaults let entries that carry no id or text be added with flags alone.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr) { return plat::AppendMenu(m_hMenu, flags, id, text); }
    BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, const char* text = nullptr) { return plat::ModifyMenu(m_hMenu, pos, flags, id, text); }
    BOOL RemoveMenu(UINT pos, UINT flags) { return plat::RemoveMenu(m_hMenu, pos, flags); }
    BOOL DeleteMenu(UINT pos, UINT flags) { return plat::DeleteMenu(m_hMenu, pos, flags); }
    UINT EnableMenuItem(UINT item, UINT flags) { return plat::EnableMenuItem(m_hMenu, item, flags); }
    UINT CheckMenuItem(UINT item, UINT flags) { return plat::CheckMenuItem(m_hMenu, item, flags); }
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr)
    {
        // The fifth argument, always 0 here, is the reserved parameter of plat::TrackPopupMenu; a
        // null owner becomes window 0.
        return plat::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : 0, rect);
    }
private:
    // Private, so only CMenu's own members can set it.
    bool m_temporary = false;
};

// The state of one command while a popup opens: the handler enables,
// checks or renames it.
class CCmdUI {
public:
    // The command id being updated; m_nIndex is its position in the popup and m_pMenu and m_hMenu
    // the popup being opened.
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    HMENU m_hMenu = 0;
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    // The default 1 checks the item; pass 0 to clear it.
    virtual void SetCheck(int check = 1);
    // Set once a handler spoke.
    bool m_bEnableChanged = false;
};

// ---- file dialog -----------------------------------------------------------------
class CFileDialog : public CObject {
public:
    // filter: "Desc (*.x)|*.x|...||" as the framework spells it.
    CFileDialog(BOOL openFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);
    // Public, so a caller may adjust fields before DoModal.
    OPENFILENAME m_ofn;
    int DoModal(); // IDOK or IDCANCEL
    std::string GetPathName() const;
private:
    // Kept from the constructor's openFileDialog argument to choose between the open and save
    // forms.
    BOOL m_open;
    std::string m_filter;
    std::string m_defExt;
    // The path buffer, zeroed at start; 1024 bytes bound the path including its terminator, and
    // m_title likewise has 256.
    char m_file[1024] = {};
    char m_title[256] = {};
};

// ---- controls ------------------------------------------------------------------------
class CButton : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "CButton"; }
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The button state comes back as the LRESULT of BM_GETCHECK, narrowed to int.
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) const { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL pushed) const { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed)); }
    // Owner-drawn buttons: called for WM_DRAWITEM reflected from the parent.
    virtual void DrawItem(DRAWITEMSTRUCT* dis);
    // Where a reflected notification from the parent reaches the button, including the WM_DRAWITEM
    // that leads to DrawItem.
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "CEdit"; }
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // noScroll is accepted but ignored; start goes in WPARAM and end in LPARAM, so SetSel(0, -1)
    // selects all text in the usual edit convention.
    void SetSel(int start, int end, BOOL noScroll = FALSE) const { (void)noScroll; SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
};

class CStatic : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "CStatic"; }
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class CImageList : public CObject {
public:
    CImageList() = default;
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    HIMAGELIST m_hImageList = 0;
    operator HIMAGELIST() const { return m_hImageList; }
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // mask names the bitmap colour to treat as transparent when the list was created with a mask.
    int Add(CBitmap* bitmap, COLORREF mask);
    BOOL DeleteImageList();
};

class CTreeCtrl : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "CTreeCtrl"; }
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST) const;
    // Wraps TreeView_InsertItem directly; the text-and-image form above takes TVI_ROOT and
    // TVI_LAST as default parent and position.
    HTREEITEM InsertItem(const TVINSERTSTRUCT* ins) const { return TreeView_InsertItem(m_hWnd, ins); }
    BOOL Expand(HTREEITEM item, UINT code) const { return TreeView_Expand(m_hWnd, item, code); }
    BOOL EnsureVisible(HTREEITEM item) const { return TreeView_EnsureVisible(m_hWnd, item); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const { return TreeView_GetNextItem(m_hWnd, item, code); }
    // Child, parent, selection and drop-highlight lookups all go through GetNextItem with a
    // different TVGN code.
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    // Item 0 is passed because caret and drop-highlight lookups do not start from an item.
    HTREEITEM GetSelectedItem() const { return GetNextItem(0, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(0, TVGN_DROPHILITE); }
    BOOL SelectItem(HTREEITEM item) const { return TreeView_Select(m_hWnd, item, TVGN_CARET); }
    // Uses the drop-highlight code, so the caret selection is left unchanged.
    BOOL SelectDropTarget(HTREEITEM item) const { return TreeView_Select(m_hWnd, item, TVGN_DROPHILITE); }
    std::string GetItemText(HTREEITEM item) const;
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask) const;
    UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
    HIMAGELIST SetImageList(CImageList* list, int which) const
    {
        // A null list becomes handle 0; the returned handle is the list previously set for that
        // slot.
        return TreeView_SetImageList(m_hWnd, list ? list->m_hImageList : 0, which);
    }
    // Reflected notifications: TVN_ITEMEXPANDED, TVN_SELCHANGED, NM_CLICK.
    // The base versions do nothing; *result is what the notice returns.
    virtual void OnItemExpanded(NMTREEVIEW* nm, LRESULT* result);
    virtual void OnSelChanged(NMTREEVIEW* nm, LRESULT* result);
    virtual void OnClick(NMHDR* nm, LRESULT* result);
    // Routes reflected tree notices to OnItemExpanded, OnSelChanged and OnClick.
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

} // namespace plat

#ifdef __clang__
#pragma clang diagnostic pop
#endif
