// Private to platform/src. The window kind a top-level window names to the
// window manager, for the frame buttons it is to get.
#pragma once
#include <QWidget>
#include <QWindow>
#include <string>

namespace plat {

// The X platform reads a window's extra kinds from this property when it
// creates the native window or its flags change; the value is a set of the
// platform's kind bits, of which only the toolbar's is used here.
inline constexpr const char* WM_KIND_PROPERTY = "_q_xcb_wm_window_type";
inline constexpr int WM_KIND_TOOLBAR = 0x08;

// An owned window whose styles ask for neither a minimise nor a maximise
// button. Window managers that follow the Motif hints leave both out already
// (the hints Qt sets from the window flags say so), but openbox draws both on
// every dialog and leaves them out only for the toolbar kind: so such a window
// names the toolbar kind first and the dialog kind after it. It still stays
// above its owner (transient), takes the focus and is closed as before.
// Call before the window is first shown.
inline void AskFrameWithoutMinMax(QWidget* top)
{
    if (!top || !top->isWindow())
        return;
    // A top-level widget is a native window anyway; asking for it now gives
    // its QWindow before the native window exists, so the kind is there when
    // the window is created.
    top->setAttribute(Qt::WA_NativeWindow);
    if (QWindow* w = top->windowHandle())
        w->setProperty(WM_KIND_PROPERTY, WM_KIND_TOOLBAR);
}

// The first kind the window manager is told: "toolbar", "dialog", "utility"
// or "normal" (what decides the frame's buttons under openbox).
inline std::string WindowKindOf(const QWidget* top)
{
    if (!top || !top->isWindow())
        return "";
    if (const QWindow* w = top->windowHandle())
        if (w->property(WM_KIND_PROPERTY).toInt() & WM_KIND_TOOLBAR)
            return "toolbar";
    switch (top->windowType()) {
    case Qt::Dialog: return "dialog";
    case Qt::Tool: return "utility";
    default: return "normal";
    }
}

} // namespace plat
