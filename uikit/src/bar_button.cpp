// The program's own button: bitmap faces, bevel, caption, tooltip, hover tip.
#include "uikit/bar_button.h"
#include "uikit/uikit.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "foundation/utils.h"
#include "plat/fw/app.h"
#include "plat/gdi.h"
#include "plat/res.h"
#include "plat/window.h"
#include <cstring>

using namespace plat;

// ---- CBitmapImage -------------------------------------------------------------

BOOL CBitmapImage::Load(int resourceId)
{
    // Any bitmap held from an earlier load is released first, so a second Load replaces the face;
    // if the resource fails to load, the image stays empty and Draw does nothing.
    DeleteObject();
    const HBITMAP bitmap = plat::LoadBitmap(uikit_resource_module(), resourceId);
    if (bitmap == 0)
        return FALSE;
    return Attach(bitmap);
}

void CBitmapImage::Draw(HDC dc, int x, int y, DWORD rop) const
{
    if (m_hObject == 0)
        return;
    // BitBlt copies from a device context, so the bitmap is selected into a memory context
    // compatible with the target; the previous object is put back before that context is deleted.
    const HDC mem = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(mem, m_hObject);
    // The whole bitmap is copied at its own size, with its top-left corner at (x, y), and rop goes
    // straight to BitBlt.
    BitBlt(dc, x, y, GetWidth(), GetHeight(), mem, 0, 0, rop);
    SelectObject(mem, old);
    DeleteDC(mem);
}

int CBitmapImage::GetWidth() const
{
    BITMAP bm{};
    // The size is read back from the bitmap object on each call; an empty or unreadable object
    // gives 0.
    return GetObject(sizeof bm, &bm) != 0 ? bm.bmWidth : 0;
}

int CBitmapImage::GetHeight() const
{
    BITMAP bm{};
    return GetObject(sizeof bm, &bm) != 0 ? bm.bmHeight : 0;
}

// ---- CButtonTip ------------------------------------------------------------------

namespace {

// The window the hover tips stand in: the main frame, or the button's
// top-level window when there is no frame (tools, tests).
HWND tip_host(HWND button)
{
    if (CWnd* frame = AfxGetMainWnd(); frame != nullptr && frame->m_hWnd != 0)
        return frame->m_hWnd;
    // Climbs parent links while the window has the child style and a parent, so the result is the
    // first ancestor without the child style, or the button itself.
    HWND w = button;
    // The style is a set of bits, read as the unsigned word the flags are.
    while ((static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & WS_CHILD) != 0 && GetParent(w) != 0)
        w = GetParent(w);
    return w;
}

} // namespace

CButtonTip::CButtonTip(CBarButton* button, const char* text) : m_text(text ? text : "")
{
    const HWND host = tip_host(button->m_hWnd);
    RECT b{}, f{};
    plat::GetWindowRect(button->m_hWnd, &b);
    plat::GetWindowRect(host, &f);
    // The position is taken relative to the host's window rectangle: 3 px left of the button and
    // 14 px above its top. For example, a button at screen (200,100) in a host at (50,40) gives
    // left 147 and top 46.
    const int left = b.left - f.left - 3;
    const int top = b.top - f.top - 14;
    // The width is estimated rather than measured: 6 px per character plus 8, so a 10-character
    // tip is 68 px wide; the height is fixed at 16.
    const int width = 6 * static_cast<int>(m_text.size()) + 8;
    // The tip is made visible as a child of the host, not of the button, so it can reach past the
    // button's edges.
    CreateEx(0, nullptr, "", WS_CHILD | WS_BORDER | WS_VISIBLE, left, top, width, 16, host, TIP_ID);
}

void CButtonTip::OnPaint()
{
    CPaintDC dc(this);
    RECT rc{};
    GetClientRect(&rc);
    // The pen and brush share one colour, so the rounded rectangle is filled over the whole client
    // area with no border of its own apart from WS_BORDER.
    const HPEN pen = CreatePen(PS_SOLID, 1, 0x00FFFF);
    const HBRUSH brush = CreateSolidBrush(0x00FFFF);
    const HGDIOBJ oldPen = plat::SelectObject(dc, pen);
    const HGDIOBJ oldBrush = plat::SelectObject(dc, brush);
    plat::RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, 4, 4);
    const HFONT font = uikit_make_dialog_font();
    const HGDIOBJ oldFont = plat::SelectObject(dc, font);
    plat::SetBkMode(dc, TRANSPARENT);
    plat::SetTextColor(dc, 0x000000);
    // The text is drawn centred on one line; DT_NOPREFIX keeps an ampersand as a literal
    // character.
    plat::DrawText(dc, m_text.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Each original object is reselected before the created font, pen and brush are deleted, so
    // none of them is still selected when it is freed.
    plat::SelectObject(dc, oldFont);
    plat::SelectObject(dc, oldPen);
    plat::SelectObject(dc, oldBrush);
    plat::DeleteObject(font);
    plat::DeleteObject(pen);
    plat::DeleteObject(brush);
}

// ---- CBarButton --------------------------------------------------------------------

CBarButton::~CBarButton()
{
    // The button owns the hover tip, the tooltip window, the tip text and all three faces, and
    // releases each of them here; the hover tip's window is destroyed before its object is
    // deleted.
    if (m_tip != nullptr) {
        m_tip->DestroyWindow();
        delete m_tip;
        m_tip = nullptr;
    }
    // A button deleted with its window still up goes without its OnDestroy.
    if (m_tooltip != 0 && plat::IsWindow(m_tooltip))
        plat::DestroyWindow(m_tooltip);
    delete m_tipText;
    delete m_normal;
    delete m_pressed;
    delete m_disabled;
}

BOOL CBarButton::Create(CWnd* parent, int commandId, const RECT& rect, const char* caption, const char* tooltip,
                        int captionOffset)
{
    m_parent = parent;
    m_commandId = commandId;
    m_captionOffset = captionOffset;
    m_caption[0] = '\0';
    if (caption != nullptr) {
        // The caption is truncated to the buffer size less one and always terminated; a null
        // caption leaves it empty.
        std::strncpy(m_caption, caption, sizeof m_caption - 1);
        m_caption[sizeof m_caption - 1] = '\0';
    }
    // The command ID doubles as the control ID; PostCommand later sends the same ID to the parent.
    if (!CWnd::Create(nullptr, m_caption, WS_CHILD | WS_VISIBLE, rect, parent, static_cast<UINT>(commandId)))
        return FALSE;
    // The tooltip needs the window handle, so it is attached only after the window exists.
    if (tooltip != nullptr)
        SetToolTip(tooltip);
    return TRUE;
}

void CBarButton::SetToolTip(const char* text)
{
    // Ignored before the window exists or for null text; a second call destroys the earlier
    // tooltip window before making a new one.
    if (m_hWnd == 0 || text == nullptr)
        return;
    if (m_tooltip != 0 && plat::IsWindow(m_tooltip))
        plat::DestroyWindow(m_tooltip);
    m_tooltip = create_tooltip(uikit_resource_module(), m_hWnd, lang_translate(text));
}

BOOL CBarButton::load_face(CBitmapImage*& face, int resourceId)
{
    // The old face is deleted before loading. If the resource fails, the slot ends null instead of
    // keeping the old bitmap, and OnPaint then treats it as a face that was never set.
    delete face;
    face = new CBitmapImage;
    if (!face->Load(resourceId)) {
        delete face;
        face = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CBarButton::SetBitmap(int resourceId) { return load_face(m_normal, resourceId); }
BOOL CBarButton::SetPressedBitmap(int resourceId) { return load_face(m_pressed, resourceId); }
BOOL CBarButton::SetDisabledBitmap(int resourceId) { return load_face(m_disabled, resourceId); }

void CBarButton::SetState(int state)
{
    // Enablement follows the state: DISABLED disables the window, and any other state enables it
    // again; each call is made only when it changes something.
    if (state == DISABLED) {
        if (IsWindowEnabled())
            EnableWindow(FALSE);
    } else if (!IsWindowEnabled()) {
        EnableWindow(TRUE);
    }
    // The state is stored even without a window, so the first paint uses it.
    m_state = state;
    if (m_hWnd == 0)
        return;
    // Shown at once; a hidden button repaints when it is shown.
    Invalidate(TRUE);
    if (IsWindowVisible())
        UpdateWindow();
}

void CBarButton::SetTipText(const char* text)
{
    delete m_tipText;
    // Null and empty text both clear the tip text, and ShowHoverTip then shows nothing.
    m_tipText = (text != nullptr && *text != '\0') ? new std::string(text) : nullptr;
}

void CBarButton::Resize(int width, int height, BOOL redraw)
{
    // Only the size changes: position and Z order are kept, and redraw FALSE suppresses the
    // repaint.
    UINT flags = SWP_NOMOVE | SWP_NOZORDER;
    if (!redraw)
        flags |= SWP_NOREDRAW;
    SetWindowPos(0, 0, 0, width, height, flags);
}

void CBarButton::PostCommand()
{
    // The command is posted, not sent, so the parent handles it after the mouse handler returns;
    // wParam carries the command ID and lParam the button's handle.
    if (m_parent != nullptr && m_parent->m_hWnd != 0)
        plat::PostMessage(m_parent->m_hWnd, WM_BUTTON_PRESSED, static_cast<WPARAM>(m_commandId),
                          static_cast<LPARAM>(m_hWnd));
}

void CBarButton::ShowHoverTip()
{
    // At most one hover tip is shown at a time, and none without tip text.
    if (m_tipText == nullptr || m_tip != nullptr)
        return;
    m_tip = new CButtonTip(this, m_tipText->c_str());
    // Capture keeps mouse moves coming after the pointer leaves the button; that is how
    // OnMouseMove sees the exit and hides the tip.
    SetCapture();
}

void CBarButton::HideHoverTip()
{
    if (m_tip == nullptr)
        return;
    // The tip is hidden and its host repainted at once, so the area it covered is redrawn before
    // the window goes away.
    m_tip->ShowWindow(SW_HIDE);
    if (const HWND host = plat::GetParent(m_tip->m_hWnd); host != 0)
        plat::UpdateWindow(host);
    m_tip->DestroyWindow();
    delete m_tip;
    m_tip = nullptr;
    // Capture is released only if this button still holds it, since a press may already have
    // released it.
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
}

bool CBarButton::inside(POINT pt) const
{
    RECT rc{};
    GetClientRect(&rc);
    // The right and bottom edges are excluded, as in a client RECT: a 40-px-wide button accepts x
    // from 0 to 39.
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void CBarButton::OnLButtonDown(UINT, POINT pt)
{
    // A click inside hides the tip and keeps it from coming back until the pointer leaves;
    // OnMouseMove clears the suppression.
    if (inside(pt)) {
        HideHoverTip();
        m_tipSuppressed = 1;
    }
    // A PUSH button always goes down and tracks. For other kinds, a radio button that is already
    // down ignores the press; otherwise the state at the press is saved so that the release can
    // toggle from it.
    if (m_kind == PUSH) {
        m_tracking = 1;
        SetState(DOWN);
        return;
    }
    if (m_radio && m_state == DOWN)
        return;
    m_tracking = 1;
    m_stateAtPress = m_state;
    SetState(DOWN);
}

void CBarButton::OnMouseMove(UINT flags, POINT pt)
{
    const bool in = inside(pt);
    // While a press is tracked, capture is held only while the pointer is inside and is let go
    // once it is outside.
    if (m_tracking) {
        if (in) {
            if (GetCapture() != m_hWnd)
                SetCapture();
        } else if (GetCapture() == m_hWnd) {
            ReleaseCapture();
        }
    }
    // With no mouse button held, leaving clears the suppression, entering shows the tip unless it
    // is suppressed, and leaving hides a tip that is shown.
    if ((flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
        if (!in)
            m_tipSuppressed = 0;
        if (in && m_tip == nullptr && !m_tipSuppressed)
            ShowHoverTip();
        else if (!in && m_tip != nullptr)
            HideHoverTip();
    } else if ((flags & MK_LBUTTON) != 0 && m_tracking) {
        // While the left button drags a tracked press, the face shows UP outside and DOWN inside;
        // the release then decides the outcome.
        if (!in && m_state != UP)
            SetState(UP);
        else if (in && m_state != DOWN)
            SetState(DOWN);
    }
}

void CBarButton::OnLButtonUp(UINT, POINT pt)
{
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    const bool in = inside(pt);
    // A PUSH button returns to UP and posts its command only when released inside after a tracked
    // press. Other kinds toggle from the saved state: UP at press gives DOWN and saves it, so the
    // next click gives UP. A release outside posts nothing.
    if (m_kind == PUSH) {
        if (in && m_state != UP)
            SetState(UP);
        if (in && m_tracking)
            PostCommand();
    } else if (in && m_tracking) {
        const int next = m_stateAtPress != DOWN ? DOWN : UP;
        SetState(next);
        m_stateAtPress = next;
        PostCommand();
    }
    // Tracking ends on every release, inside or outside.
    m_tracking = 0;
}

void CBarButton::OnDestroy()
{
    if (m_tip != nullptr) {
        m_tip->DestroyWindow();
        delete m_tip;
        m_tip = nullptr;
    }
    // The tip is a window of its own, owned by the frame: it goes with the
    // button, not with the frame.
    if (m_tooltip != 0 && plat::IsWindow(m_tooltip))
        plat::DestroyWindow(m_tooltip);
    // Zeroed so that the destructor does not try this handle again.
    m_tooltip = 0;
    CWnd::OnDestroy();
}

void CBarButton::draw_bevel(HDC dc, RECT rc, bool raised) const
{
    const HPEN white = CreatePen(PS_SOLID, 1, 0xFFFFFF);
    const HPEN grey = CreatePen(PS_SOLID, 1, 0x808080);
    const HGDIOBJ old = plat::SelectObject(dc, grey);
    // Style 1 draws one ring fewer in white than in grey. With a width of 2, ring 0 gets both
    // edges and ring 1 only its grey lower-right edges.
    const int whiteRings = m_bevelWidth - (m_bevelStyle == 1 ? 1 : 0);
    for (int i = 0; i < m_bevelWidth; ++i) {
        // Ring i is inset i px on each side; right and bottom take 1 off because RECT excludes
        // those edges.
        const int l = rc.left + i, t = rc.top + i, r = rc.right - 1 - i, b = rc.bottom - 1 - i;
        // Raised rings have white top-left and grey bottom-right edges; sunken rings are grey on
        // the top-left only. LineTo leaves out its end point, so the lines run to l-1 and r+1 to
        // paint the corner pixels.
        if (raised) {
            if (i < whiteRings) {
                plat::SelectObject(dc, white);
                MoveToEx(dc, l, b, nullptr);
                plat::LineTo(dc, l, t);
                plat::LineTo(dc, r, t);
            }
            plat::SelectObject(dc, grey);
            MoveToEx(dc, r, t, nullptr);
            plat::LineTo(dc, r, b);
            plat::LineTo(dc, l - 1, b);
        } else {
            plat::SelectObject(dc, grey);
            MoveToEx(dc, l, b, nullptr);
            plat::LineTo(dc, l, t);
            plat::LineTo(dc, r + 1, t);
        }
    }
    plat::SelectObject(dc, old);
    plat::DeleteObject(white);
    plat::DeleteObject(grey);
}

namespace {

// The caption's font, made for one drawing (0: the stock small font).
HFONT caption_font(bool down)
{
    // Above 16 bits of display depth, a size-6 font is made: Arial when up, Small Fonts when down.
    // Otherwise 0 is returned and callers use the stock ANSI_VAR_FONT. The caller deletes any font
    // returned.
    return uikit_display_bits() > 16 ? make_font(down ? "Small Fonts" : "Arial", 6, false, false, false, false, false)
                                     : HFONT{0};
}

} // namespace

int CBarButton::CaptionWidth(const char* caption)
{
    // Null or empty captions measure 0. Others are measured on the screen DC with the up-state
    // font, matching what draw_caption uses when the button is up.
    if (caption == nullptr || caption[0] == '\0')
        return 0;
    const HDC dc = plat::GetDC(0);
    const HFONT font = caption_font(false);
    const HGDIOBJ old = plat::SelectObject(dc, font != 0 ? font : GetStockObject(ANSI_VAR_FONT));
    SIZE extent{};
    GetTextExtentPoint32(dc, caption, static_cast<int>(std::strlen(caption)), &extent);
    plat::SelectObject(dc, old);
    if (font != 0)
        plat::DeleteObject(font);
    plat::ReleaseDC(0, dc);
    return extent.cx;
}

void CBarButton::draw_caption(HDC dc, RECT rc, bool down) const
{
    if (m_caption[0] == '\0')
        return;
    const HFONT font = caption_font(down);
    const HGDIOBJ old = plat::SelectObject(dc, font != 0 ? font : GetStockObject(ANSI_VAR_FONT));
    plat::SetBkMode(dc, TRANSPARENT);
    plat::SetTextColor(dc, 0x000000);
    RECT text = rc;
    // The left edge is set from the offset alone, not from rc.left. A pressed caption moves 2 px
    // right and down so it follows the sunken face.
    text.left = m_captionOffset + (down ? 2 : 0);
    if (down) {
        text.top += 2;
        text.bottom += 2;
    }
    plat::DrawText(dc, m_caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    plat::SelectObject(dc, old);
    if (font != 0)
        plat::DeleteObject(font);
}

void CBarButton::OnPaint()
{
    CPaintDC dc(this);
    RECT rc{};
    GetClientRect(&rc);
    // The whole client area is filled with the face colour first, so a bitmap smaller than the
    // button sits on it.
    const HBRUSH face = CreateSolidBrush(0xC0C0C0);
    plat::FillRect(dc, &rc, face);
    plat::DeleteObject(face);

    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // The bitmap is centred with integer halves, plus the shift on both axes: a 32-px button, a
    // 20-px bitmap and a shift of 2 give x = 8. A null face is skipped.
    auto centred = [&](const CBitmapImage* bm, int shift) {
        if (bm == nullptr)
            return;
        bm->Draw(dc, (w - bm->GetWidth()) / 2 + shift, (h - bm->GetHeight()) / 2 + shift, SRCCOPY);
    };
    // Draws a 1-px black outline without filling, then shrinks rc by 1 on each side so the bevel
    // and caption stay inside it.
    auto frame = [&]() {
        if (!m_framed)
            return;
        const HGDIOBJ oldBrush = plat::SelectObject(dc, GetStockObject(NULL_BRUSH));
        const HGDIOBJ oldPen = plat::SelectObject(dc, GetStockObject(BLACK_PEN));
        if (m_rounded)
            plat::RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, 2, 2);
        else
            plat::Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
        plat::SelectObject(dc, oldBrush);
        plat::SelectObject(dc, oldPen);
        rc = RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    };

    // Down: the pressed face is drawn unscaled at the top-left corner. Without one, the normal
    // face is centred and shifted by the bevel width so it looks pushed in.
    if (m_state == DOWN) {
        if (m_pressed != nullptr)
            m_pressed->Draw(dc, 0, 0, SRCCOPY);
        else
            centred(m_normal, m_bevelWidth);
        frame();
        draw_bevel(dc, rc, false);
        draw_caption(dc, rc, true);
        return;
    }
    // A disabled button with no disabled face, and every other state, draws the normal face
    // centred and unshifted.
    if (m_state == DISABLED && m_disabled != nullptr)
        m_disabled->Draw(dc, (w - m_disabled->GetWidth()) / 2, (h - m_disabled->GetHeight()) / 2, SRCCOPY);
    else
        centred(m_normal, 0);
    frame();
    draw_bevel(dc, rc, true);
    draw_caption(dc, rc, false);
}
