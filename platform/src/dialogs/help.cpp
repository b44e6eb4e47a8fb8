// The help viewer: one browser window per process showing the topic files
// of the help folder that stands for a .hlp name.
#include "plat/help.h"
#include "core/core_p.h"
#include "plat/gdi.h"
#include "plat/path.h"
#include "plat/profile.h"
#include "plat/uihost.h"
#include "text_qt_p.h"
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <string>

namespace plat {

namespace {

// QPointer becomes null by itself once the viewer is deleted (after a close, through
// WA_DeleteOnClose), so each entry point tests it instead of keeping a flag; g_page is the last
// page shown and is reported only while the viewer exists.
QPointer<QTextBrowser> g_viewer;
std::string g_page;

// "vorn.hlp" -> the folder "vorn.help" beside it.
std::string help_folder(const char* file)
{
    std::string f = file;
    // The extension is cut only when the last dot comes after the last separator: "vorn.hlp" gives
    // "vorn.help", but "dir.v1/readme" keeps its whole name and gives "dir.v1/readme.help".
    const size_t dot = f.rfind('.');
    const size_t slash = f.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        f.resize(dot);
    return f + ".help";
}

bool is_dir(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isDir();
}

bool is_file(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isFile();
}

// The profile's rectangle is the whole window, the window manager's frame
// included. The frame is known only once the window is on screen, so the
// client is shrunk by it the first time it shows.
class FrameFit : public QObject {
public:
    FrameFit(QObject* parent, const QRect& outer) : QObject(parent), outer_(outer) {}
    // The frame size is zero until the window manager has decorated the window, so Show, Move and
    // Resize keep being checked until it is positive. Every event is passed on, because the filter
    // always returns false.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (done_ || (t != QEvent::Show && t != QEvent::Move && t != QEvent::Resize))
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const int dw = w->frameGeometry().width() - w->geometry().width();
        const int dh = w->frameGeometry().height() - w->geometry().height();
        if (dw > 0 || dh > 0) {
            // done_ is set before moving and resizing, because those calls raise more Move and
            // Resize events that would otherwise fit the frame again.
            done_ = true;
            w->move(outer_.topLeft());
            // Example: outer 600x450 with a frame that adds 10 across and 30 down gives a 590x420
            // client at outer's corner; std::max keeps each side at least 1.
            w->resize(std::max(outer_.width() - dw, 1), std::max(outer_.height() - dh, 1));
        }
        return false;
    }

private:
    QRect outer_;
    bool done_ = false;
};

// Escape closes the viewer, as it closes the system's other windows that
// are only read.
class EscapeCloses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // The keypad flag is ignored, so a keypad Escape also closes the viewer, but Escape with
        // Shift, Ctrl or Alt is left alone.
        if (k->key() != Qt::Key_Escape || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (auto* w = qobject_cast<QWidget*>(watched))
            w->window()->close();
        // The key is consumed so the browser never sees it, whether or not the target was a
        // widget.
        return true;
    }
};

void place(QTextBrowser* v)
{
    char buf[64] = {};
    GetProfileString("Windows Help", "M_WindowPosition", "", buf, sizeof buf);
    int x = 0, y = 0, w = 0, h = 0, state = 0;
    QRect outer(100, 100, 600, 450);
    // At least four fields and a positive size are needed, otherwise 100,100,600,450 is used.
    // "[10,20,800,600]" parses four fields and is used; the fifth field is read but ignored.
    if (std::sscanf(buf, "[%d,%d,%d,%d,%d]", &x, &y, &w, &h, &state) >= 4 && w > 0 && h > 0)
        outer = QRect(x, y, w, h);
    // A top-level widget's position is its frame's.
    v->move(outer.topLeft());
    v->resize(outer.size());
    // The filter is parented to the viewer, so it is deleted along with it.
    v->installEventFilter(new FrameFit(v, outer));
}

} // namespace

BOOL WinHelp(HWND hwnd, const char* file, UINT command, uintptr_t data)
{
    if (command == HELP_QUIT) {
        if (g_viewer)
            g_viewer->close();
        // The viewer is deleted at once, so the next call builds a fresh window and placement;
        // with no viewer this deletes null and does nothing.
        delete g_viewer.data();
        g_page.clear();
        return TRUE;
    }
    if (!file || !*file)
        return FALSE;
    // A missing folder and a missing page both report the same message naming the .hlp file the
    // caller passed.
    const std::string folder = ResolvePath(help_folder(file).c_str());
    if (!is_dir(folder)) {
        const std::string text = std::string("Cannot find the help file ") + file + ".";
        MessageBox(hwnd, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    std::string page = ResolvePath((folder + "/contents.html").c_str());
    if (command == HELP_CONTEXT) {
        // With HELP_CONTEXT, data is a topic number: 42 looks for "42.html" in the folder, and
        // contents.html is kept when that file is absent.
        const std::string topic = ResolvePath((folder + "/" + std::to_string(data) + ".html").c_str());
        if (is_file(topic))
            page = topic;
    }
    if (!is_file(page)) {
        const std::string text = std::string("Cannot find the help file ") + file + ".";
        MessageBox(hwnd, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The core is initialised before the first Qt widget is created.
    core::EnsureCoreInit();
    // One viewer is reused; a later call only changes its page and brings it to the front.
    if (!g_viewer) {
        g_viewer = new QTextBrowser();
        g_viewer->setAttribute(Qt::WA_DeleteOnClose);
        g_viewer->setWindowTitle(QStringLiteral("Help"));
        g_viewer->setOpenLinks(true);
        g_viewer->installEventFilter(new EscapeCloses(g_viewer));
        place(g_viewer);
    }
    g_viewer->setSource(QUrl::fromLocalFile(QString::fromStdString(page)));
    g_page = page;
    g_viewer->show();
    g_viewer->raise();
    return TRUE;
}

// The pointer stays valid until the next WinHelp call changes g_page.
const char* HelpViewerPage() { return g_viewer ? g_page.c_str() : ""; }

BOOL GetHelpViewerRect(RECT* rect)
{
    if (!g_viewer || !rect)
        return FALSE;
    const QRect g = g_viewer->frameGeometry();
    *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return TRUE;
}

BOOL SaveHelpViewerPng(const char* path)
{
    if (!g_viewer || !path)
        return FALSE;
    // The widget's current contents are rendered and written as PNG; a failed save gives FALSE.
    return g_viewer->grab().save(QString::fromLocal8Bit(path), "PNG") ? TRUE : FALSE;
}

} // namespace plat
