// Handle owners: drawing objects, DCs, menus, image lists, the file dialog,
// command-update state and the control wrappers.
#include "plat/fw/wrappers.h"
#include "plat/fw/app.h"
#include "plat/res.h"
#include "plat/uihost.h"
#include <cstring>
#include <map>
#include <memory>

namespace plat {

BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (m_hObject || !h)
        return FALSE;
    m_hObject = h;
    return TRUE;
}
HGDIOBJ CGdiObject::Detach()
{
    const HGDIOBJ h = m_hObject;
    m_hObject = 0;
    return h;
}
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    const BOOL ok = ::plat::DeleteObject(m_hObject);
    m_hObject = 0;
    return ok;
}

BOOL CBitmap::LoadBitmap(HINSTANCE inst, int id) { return Attach(::plat::LoadBitmap(inst, id)); }
BOOL CBitmap::CreateCompatibleBitmap(HDC hdc, int width, int height) { return Attach(::plat::CreateCompatibleBitmap(hdc, width, height)); }
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data)
{
    return Attach(::plat::CreateBitmap(width, height, planes, bits, data));
}

CDC::~CDC()
{
    if (m_owned)
        DeleteDC();
}
BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (m_hDC)
        return FALSE;
    m_hDC = ::plat::CreateCompatibleDC(dc ? dc->m_hDC : 0);
    m_owned = m_hDC != 0;
    return m_owned ? TRUE : FALSE;
}
BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    const BOOL ok = ::plat::DeleteDC(m_hDC);
    m_hDC = 0;
    m_owned = false;
    return ok;
}
BOOL CDC::Attach(HDC hdc)
{
    if (m_hDC || !hdc)
        return FALSE;
    m_hDC = hdc;
    return TRUE;
}
HDC CDC::Detach()
{
    const HDC h = m_hDC;
    m_hDC = 0;
    m_owned = false;
    return h;
}

// A null wnd gives window handle 0. BeginPaint fills m_ps, and the destructor passes the same
// window and m_ps to EndPaint, so a CPaintDC belongs to one paint cycle and should live on the
// stack of the paint handler.
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : 0) { m_hDC = BeginPaint(m_hWnd, &m_ps); }
CPaintDC::~CPaintDC()
{
    EndPaint(m_hWnd, &m_ps);
    // The DC from BeginPaint is invalid after EndPaint, so the member is cleared instead of being
    // left dangling.
    m_hDC = 0;
}

namespace {
// Function-local static map that holds one map-owned wrapper per foreign menu handle. An entry
// lives until DestroyMenu erases it or the program ends.
std::map<HMENU, std::unique_ptr<CMenu>>& menu_wrappers()
{
    static std::map<HMENU, std::unique_ptr<CMenu>> m;
    return m;
}
} // namespace

// Temporary wrappers made by FromHandle only borrow their handle, so their destruction leaves the
// menu alive.
CMenu::~CMenu()
{
    if (!m_temporary)
        DestroyMenu();
}
// Repeated calls with the same handle return the same wrapper. operator[] inserts an empty slot,
// which is filled once. The map owns the wrapper, so callers must not delete it. Null handles and
// handles that IsMenu rejects give nullptr.
CMenu* CMenu::FromHandle(HMENU menu)
{
    if (!menu || !IsMenu(menu))
        return nullptr;
    auto& slot = menu_wrappers()[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
        slot->m_temporary = true;
    }
    return slot.get();
}
// A null instance falls back to AfxGetResourceHandle().
BOOL CMenu::LoadMenu(HINSTANCE inst, int id) { return Attach(::plat::LoadMenu(inst ? inst : AfxGetResourceHandle(), id)); }
BOOL CMenu::CreateMenu() { return Attach(::plat::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::plat::CreatePopupMenu()); }
// The handle is copied to a local before the map entry is erased, because erasing can destroy a
// temporary wrapper, possibly this one. That wrapper's destructor then skips DestroyMenu, since it
// is temporary, so the menu is destroyed exactly once, by the last line.
BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    const HMENU h = m_hMenu;
    m_hMenu = 0;
    menu_wrappers().erase(h);
    return ::plat::DestroyMenu(h);
}
BOOL CMenu::Attach(HMENU menu)
{
    if (m_hMenu || !menu)
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}
// Unlike DestroyMenu, Detach leaves any map entry for the handle in place.
HMENU CMenu::Detach()
{
    const HMENU h = m_hMenu;
    m_hMenu = 0;
    return h;
}
// Submenus come back as map-owned temporary wrappers, so the pointer must not be deleted.
CMenu* CMenu::GetSubMenu(int pos) const { return FromHandle(::plat::GetSubMenu(m_hMenu, pos)); }

// m_nIndex is a position in m_hMenu, not a command id. m_bEnableChanged records that an update
// handler set the state.
void CCmdUI::Enable(BOOL on)
{
    m_bEnableChanged = true;
    EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
}
// Any nonzero value checks the item; there is no third state.
void CCmdUI::SetCheck(int check)
{
    CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

// The filter takes '|'-separated pairs. Each '|' becomes a NUL, and one more NUL is pushed, so
// c_str() ends the list with two NULs. For example, "Text|*.txt" becomes "Text\0*.txt\0\0". m_ofn
// points into this object's own members, so the object must stay alive and in place until DoModal
// returns.
CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_open(openFileDialog)
{
    if (filter) {
        m_filter = filter;
        for (char& c : m_filter)
            if (c == '|')
                c = '\0';
        m_filter.push_back('\0');
    }
    if (defExt)
        m_defExt = defExt;
    if (fileName)
        std::strncpy(m_file, fileName, sizeof m_file - 1);
    m_ofn.hwndOwner = parent ? parent->m_hWnd : 0;
    // An empty filter or default extension is passed as null rather than as an empty string.
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.lpstrFile = m_file;
    m_ofn.nMaxFile = sizeof m_file;
    m_ofn.lpstrFileTitle = m_title;
    m_ofn.nMaxFileTitle = sizeof m_title;
    m_ofn.lpstrDefExt = m_defExt.empty() ? nullptr : m_defExt.c_str();
    m_ofn.Flags = flags;
}
int CFileDialog::DoModal()
{
    // Both a cancelled dialog and a failed one give IDCANCEL.
    const BOOL ok = m_open ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}
// Before DoModal this is the initial file name. Afterwards it is whatever the dialog wrote into
// m_file.
std::string CFileDialog::GetPathName() const { return m_file; }

namespace {
// Converts the RECT into position and size, and always adds WS_CHILD. For example, {10,20,110,50}
// gives x 10, y 20, width 100, height 30.
BOOL create_control(CWnd* w, const char* cls, const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return w->CreateEx(0, cls, text, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                       rect.bottom - rect.top, parent ? parent->m_hWnd : 0, id);
}
} // namespace

BOOL CButton::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return create_control(this, WC_BUTTON, text, style, rect, parent, id);
}
// Draws nothing; owner-draw subclasses override it.
void CButton::DrawItem(DRAWITEMSTRUCT*) {}
// Only reflected WM_DRAWITEM is claimed, with *result set to TRUE. Any other message returns FALSE
// so the caller handles it.
BOOL CButton::OnChildNotify(UINT msg, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (msg != WM_DRAWITEM)
        return FALSE;
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return create_control(this, WC_EDIT, "", style, rect, parent, id);
}
BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return create_control(this, WC_STATIC, text, style, rect, parent, id);
}

CImageList::~CImageList() { DeleteImageList(); }
// Fails if a list is already held, so the current list is never replaced.
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (m_hImageList)
        return FALSE;
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList ? TRUE : FALSE;
}
// A null bitmap passes handle 0. The mask colour marks the transparent pixels, and the return
// value is ImageList_AddMasked's index result.
int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    return ImageList_AddMasked(m_hImageList, bitmap ? static_cast<HBITMAP>(bitmap->m_hObject) : 0, mask);
}
BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    const BOOL ok = ImageList_Destroy(m_hImageList);
    m_hImageList = 0;
    return ok;
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return create_control(this, WC_TREEVIEW, "", style, rect, parent, id);
}
// The item's text and both image indices are always set. The const_cast is needed only because the
// struct field is non-const.
HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) const
{
    TVINSERTSTRUCT ins;
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<char*>(text);
    ins.item.iImage = image;
    ins.item.iSelectedImage = selectedImage;
    return TreeView_InsertItem(m_hWnd, &ins);
}
// Text longer than 1023 characters is truncated to fit buf with its NUL. A failed lookup gives an
// empty string.
std::string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    char buf[1024] = {};
    TVITEM it;
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    return TreeView_GetItem(m_hWnd, &it) ? std::string(buf) : std::string();
}
// Only bits in mask are returned. A failed lookup gives 0, which cannot be told apart from "no
// bits set".
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    TVITEM it;
    it.mask = TVIF_STATE;
    it.hItem = item;
    it.stateMask = mask;
    return TreeView_GetItem(m_hWnd, &it) ? (it.state & mask) : 0;
}
// Only state bits named in mask change.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) const
{
    TVITEM it;
    it.mask = TVIF_STATE;
    it.hItem = item;
    it.state = state;
    it.stateMask = mask;
    return TreeView_SetItem(m_hWnd, &it);
}
// Default handlers set *result to 0 and do nothing else; subclasses override them.
void CTreeCtrl::OnItemExpanded(NMTREEVIEW*, LRESULT* result) { *result = 0; }
void CTreeCtrl::OnSelChanged(NMTREEVIEW*, LRESULT* result) { *result = 0; }
void CTreeCtrl::OnClick(NMHDR*, LRESULT* result) { *result = 0; }
// NMTREEVIEW begins with an NMHDR, so one lParam serves both casts. Handled codes return TRUE even
// when the handler is the default no-op.
BOOL CTreeCtrl::OnChildNotify(UINT msg, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (msg != WM_NOTIFY || !lParam)
        return FALSE;
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    switch (hdr->code) {
    case TVN_ITEMEXPANDED: OnItemExpanded(reinterpret_cast<NMTREEVIEW*>(lParam), result); return TRUE;
    case TVN_SELCHANGED: OnSelChanged(reinterpret_cast<NMTREEVIEW*>(lParam), result); return TRUE;
    case NM_CLICK: OnClick(hdr, result); return TRUE;
    default: return FALSE;
    }
}

} // namespace plat
