// Panel base: light-grey background, one tooltip, the drawing view.
#include "uikit/panel.h"
#include "uikit/uikit.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "foundation/utils.h"
#include "plat/commctl.h"
#include "plat/gdi.h"
#include "plat/msg.h"
#include "plat/window.h"

using namespace plat;

CPanelWnd::~CPanelWnd()
{
    // The tooltip is destroyed only while its handle is still a live window.
    if (m_tooltip != 0 && plat::IsWindow(m_tooltip))
        plat::DestroyWindow(m_tooltip);
}

int CPanelWnd::OnCreate(CREATESTRUCT* cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // SetClassLongPtr changes the background brush of the window class, so it applies to every
    // window of that class.
    SetClassLongPtr(m_hWnd, GCLP_HBRBACKGROUND, static_cast<LONG_PTR>(GetStockObject(LTGRAY_BRUSH)));
    return 0;
}

void CPanelWnd::OnDestroy()
{
    if (m_tooltip != 0) {
        if (plat::IsWindow(m_tooltip))
            plat::DestroyWindow(m_tooltip);
        // The handle is cleared, so the destructor will not destroy the tooltip a second time.
        m_tooltip = 0;
    }
    gfx_release_window(m_hWnd);
    CWnd::OnDestroy();
}

void CPanelWnd::SetToolTip(const char* text)
{
    if (m_hWnd == 0)
        return;
    // A panel keeps one tooltip: any earlier one is destroyed before the translated text gets a
    // new one.
    if (m_tooltip != 0 && plat::IsWindow(m_tooltip))
        plat::DestroyWindow(m_tooltip);
    m_tooltip = create_tooltip(uikit_resource_module(), m_hWnd, lang_translate(text));
}

void CPanelWnd::UpdateToolTipText(const std::string& shown)
{
    if (m_tooltip == 0 || !plat::IsWindow(m_tooltip))
        return;
    TOOLINFO ti{};
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = m_hWnd;
    // The tool is looked up by the panel's own window handle. The call does nothing without a live
    // tooltip.
    ti.uId = static_cast<UINT_PTR>(m_hWnd);
    ti.lpszText = shown.c_str();
    plat::SendMessage(m_tooltip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CPanelWnd::SelectGraphicsView()
{
    gfx_select_window(m_hWnd);
}
