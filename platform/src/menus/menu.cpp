// Menus as the layer's own tables, shown through QMenuBar and QMenu; popup
// tracking and accelerators.
#include "plat/menu.h"
#include "plat/trace.h"
#include "core/widgets_p.h"
#include "kernel/handles_p.h"
#include "plat/controls.h"
#include "plat/modal.h"
#include "plat/res.h"
#include "text_qt_p.h"
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace plat {

namespace {

// A popup has sub set and id 0, a command has id and sub 0, and a separator keeps no text. flags
// hold the MF_ bits without MF_BYPOSITION and MF_POPUP, which make_item strips; GetMenuState adds
// MF_POPUP back from sub.
struct MenuItem {
    std::string text;
    UINT id = 0;
    UINT flags = 0;
    HMENU sub = 0;
};

// bar is set for menus made by CreateMenu or at the top of a loaded template. openScopes counts
// the ModalScopes this popup pushed on g_openScopes while shown, so a hide pops only what a show
// pushed.
struct MenuRec {
    bool bar = false;
    std::vector<MenuItem> items;
    QPointer<QMenu> qmenu; // popups, made when first shown
    int openScopes = 0;
};

std::map<HMENU, MenuRec>& menus()
{
    static std::map<HMENU, MenuRec> m;
    return m;
}

class BarFollower;
// height is the strip reserved for the bar in the window's menuBarHeight. follower keeps the
// widget placed when the frame resizes, and goes away with the widget.
struct BarRec {
    HMENU menu = 0;
    QPointer<QMenuBar> widget;
    BarFollower* follower = nullptr; // a child of widget
    int height = 0;
};
std::map<HWND, BarRec>& bars()
{
    static std::map<HWND, BarRec> m;
    return m;
}

std::vector<std::unique_ptr<ModalScope>> g_openScopes;
// Set only while TrackPopupMenu runs. Its commands then come back as that call's result instead of
// being posted, and posted keys steer the popup.
HMENU g_tracked = 0;
HWND g_trackOwner = 0;
QPointer<QMenu> g_trackedQ;

MenuRec* find_menu(HMENU h)
{
    auto it = menus().find(h);
    return it == menus().end() ? nullptr : &it->second;
}

// The menu holding the item (by command, searched through the popups) and
// its position there.
bool locate(HMENU menu, UINT item, UINT flags, HMENU* where, size_t* pos)
{
    // By position, only this menu is looked at. By command, items are searched depth first in
    // order, so the first command with the id wins; it may sit in a nested popup, which is then
    // returned in where. Separators and popup entries never match by id.
    MenuRec* m = find_menu(menu);
    if (!m)
        return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return false;
        *where = menu;
        *pos = item;
        return true;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == item) {
            *where = menu;
            *pos = i;
            return true;
        }
        if (it.sub && locate(it.sub, item, flags, where, pos))
            return true;
    }
    return false;
}

// The window whose menu bar holds the menu (directly or through popups).
bool contains(HMENU root, HMENU menu, int depth = 0)
{
    if (root == menu)
        return true;
    MenuRec* m = find_menu(root);
    // The depth cap ends the search for a menu placed inside itself. Nesting deeper than 16 levels
    // is treated as not contained.
    if (!m || depth > 16)
        return false;
    for (const MenuItem& it : m->items)
        if (it.sub && contains(it.sub, menu, depth + 1))
            return true;
    return false;
}

HWND owner_of(HMENU menu)
{
    // The owner of a tracked popup comes before any bar that holds the same menu. 0 means no
    // window shows the menu, and the caller then sends nothing.
    if (g_tracked && contains(g_tracked, menu))
        return g_trackOwner;
    for (auto& [hwnd, b] : bars())
        if (contains(b.menu, menu))
            return hwnd;
    return 0;
}

int index_in_parent(HMENU menu)
{
    // The position of menu inside the first menu found holding it, in handle order. It goes into
    // WM_INITMENUPOPUP, and a menu held by none, such as a tracked top-level popup, reports 0.
    for (auto& [h, m] : menus())
        for (size_t i = 0; i < m.items.size(); ++i)
            if (m.items[i].sub == menu)
                return static_cast<int>(i);
    return 0;
}

QMenu* qmenu_of(HMENU menu);

void fill_actions(QWidget* w, HMENU menu)
{
    MenuRec* m = find_menu(menu);
    if (!m)
        return;
    // Separators and commands become new actions owned by w. A popup adds its submenu's own
    // menuAction, which w does not own. Commands keep their id in the action's data, which
    // TrackPopupMenu and update_in_place read back.
    for (const MenuItem& it : m->items) {
        if (it.flags & MF_SEPARATOR) {
            auto* sep = new QAction(w);
            sep->setSeparator(true);
            w->addAction(sep);
            continue;
        }
        const bool enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
        if (it.sub) {
            QMenu* q = qmenu_of(it.sub);
            q->setTitle(qstr_from_ansi(it.text));
            q->menuAction()->setEnabled(enabled);
            w->addAction(q->menuAction());
            continue;
        }
        auto* a = new QAction(qstr_from_ansi(it.text), w);
        a->setData(QVariant::fromValue<uint>(it.id));
        a->setEnabled(enabled);
        if (it.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        const UINT id = it.id;
        // The window is looked up when the item is chosen, so a menu that has since moved to
        // another window's bar posts there.
        QObject::connect(a, &QAction::triggered, [id, menu] {
            // A tracked popup returns its choice from TrackPopupMenu.
            if (g_tracked)
                return;
            if (HWND owner = owner_of(menu))
                PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        });
        w->addAction(a);
    }
}

// When the widget's items still stand for the menu's items one for one
// (the same popups, separators, command ids), brings their titles and
// states up to date and answers true; else false, changing nothing. The
// toolkit measures a shown bar's titles again for every item taken off or
// put on, and a menu filled item by item would be rebuilt once per item.
bool update_in_place(QWidget* w, const MenuRec& m)
{
    // Every action is checked before any is changed, so a mismatch leaves the widget untouched.
    // The parent checks tell w's own actions from a submenu's menuAction. The data check ties each
    // command to its id, so a changed id forces a rebuild.
    const QList<QAction*> now = w->actions();
    if (now.size() != static_cast<qsizetype>(m.items.size()))
        return false;
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem& it = m.items[i];
        const QAction* a = now[static_cast<qsizetype>(i)];
        if (it.flags & MF_SEPARATOR) {
            if (!a->isSeparator() || a->parent() != w)
                return false;
        } else if (it.sub) {
            const MenuRec* sub = find_menu(it.sub);
            if (!sub || !sub->qmenu || sub->qmenu->menuAction() != a)
                return false;
        } else if (a->isSeparator() || a->parent() != w || a->menu() != nullptr || !a->data().isValid() ||
                   a->data().toUInt() != it.id) {
            return false;
        }
    }
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem& it = m.items[i];
        if (it.flags & MF_SEPARATOR)
            continue;
        const bool enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
        if (it.sub) {
            // find_menu and qmenu are non-null here, because the first loop checked them for every
            // popup item.
            QMenu* q = find_menu(it.sub)->qmenu;
            q->setTitle(qstr_from_ansi(it.text));
            q->menuAction()->setEnabled(enabled);
            continue;
        }
        QAction* a = now[static_cast<qsizetype>(i)];
        const bool checked = (it.flags & MF_CHECKED) != 0;
        a->setText(qstr_from_ansi(it.text));
        a->setEnabled(enabled);
        // Checkable follows the check mark, so unchecking clears both.
        a->setCheckable(checked);
        a->setChecked(checked);
    }
    return true;
}

void rebuild(QMenu* q, HMENU menu)
{
    if (MenuRec* m = find_menu(menu); m && update_in_place(q, *m))
        return;
    // Only actions parented to q are deleted. A submenu's menuAction is merely taken off, since
    // its QMenu is kept and added again by fill_actions.
    for (QAction* a : q->actions()) {
        q->removeAction(a);
        if (a->parent() == q)
            delete a;
    }
    fill_actions(q, menu);
}

QMenu* qmenu_of(HMENU menu)
{
    MenuRec* m = find_menu(menu);
    if (!m)
        return nullptr;
    if (m->qmenu)
        return m->qmenu;
    // The QMenu is made on first demand and cached in the MenuRec. A null return means the handle
    // is unknown.
    auto* q = new QMenu();
    q->setAttribute(Qt::WA_DeleteOnClose, false);
    // An empty popup would be sized 0 x 0, which the window system cannot
    // show; Qt then leaves it off the screen for good, even once it has
    // items. A popup with nothing in it is a small empty box instead.
    q->setMinimumSize(8, 8);
    m->qmenu = q;
    // The scope is taken first, then WM_INITMENUPOPUP lets the owner change items, then the popup
    // is rebuilt from what they are now. find_menu is checked again because the owner's handler
    // may have destroyed the menu.
    QObject::connect(q, &QMenu::aboutToShow, [menu, q] {
        core::QtEntry([&] {
            if (MenuRec* r = find_menu(menu)) {
                // The menu is up: no tick until it closes.
                g_openScopes.push_back(std::make_unique<ModalScope>());
                ++r->openScopes;
            }
            if (HWND owner = owner_of(menu))
                SendMessage(owner, WM_INITMENUPOPUP, menu, MAKELPARAM(index_in_parent(menu), 0));
            if (find_menu(menu))
                rebuild(q, menu);
            // Qt keeps a window that carries WA_OutsideWSRange unmapped; clearing it lets a popup
            // that was once 0 x 0 appear once it has items.
            q->setAttribute(Qt::WA_OutsideWSRange, false);
        }, true);
    });
    QObject::connect(q, &QMenu::aboutToHide, [menu] {
        MenuRec* r = find_menu(menu);
        // A scope is popped only when this menu's count shows it pushed one, so a hide without a
        // matching show drops no other popup's scope.
        if (r && r->openScopes > 0 && !g_openScopes.empty()) {
            --r->openScopes;
            g_openScopes.pop_back();
        }
    });
    rebuild(q, menu);
    return q;
}

void refresh_bar(HWND hwnd)
{
    auto it = bars().find(hwnd);
    // A window whose bar widget has gone is left alone.
    if (it == bars().end() || !it->second.widget)
        return;
    QMenuBar* w = it->second.widget;
    if (MenuRec* m = find_menu(it->second.menu); m && update_in_place(w, *m))
        return;
    for (QAction* a : w->actions()) {
        w->removeAction(a);
        if (a->parent() == w)
            delete a;
    }
    fill_actions(w, it->second.menu);
}

void refresh_containing(HMENU menu)
{
    // A popup made earlier shows what its menu holds now. Its own show
    // cannot be relied on to refresh it: a popup shown while it had no
    // items keeps its empty look on the screen otherwise.
    if (MenuRec* m = find_menu(menu); m && m->qmenu && !m->bar)
        rebuild(m->qmenu, menu);
    for (auto& [hwnd, b] : bars())
        if (contains(b.menu, menu))
            refresh_bar(hwnd);
}

// Keeps the bar across the top of the frame when the frame is resized.
class BarFollower : public QObject {
public:
    // The filter always returns false, so the frame still handles its own resize.
    BarFollower(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            place();
        return false;
    }
    void place()
    {
        auto it = bars().find(hwnd_);
        core::WindowRec* r = core::Find(hwnd_);
        if (it == bars().end() || !it->second.widget || !r)
            return;
        // The bar fills the strip of height h just above the client area. A frame 400 wide with
        // left and right margins of 4, a top margin of 44 and h 24 gives the rectangle (4, 20,
        // 392, 24).
        const int h = it->second.height;
        // The frame's own width: a window manager's resize reaches this
        // filter before the layer has learnt the new rectangle.
        it->second.widget->setGeometry(r->nc.left(), r->nc.top() - h,
                                       std::max(0, r->frame->width() - r->nc.left() - r->nc.right()), h);
    }
private:
    HWND hwnd_;
};

// While a popup is tracked, a key posted to any window of the process steps
// the popup, as a classic menu loop takes the thread's keyboard messages.
bool take_posted_key(const MSG& m)
{
    // Only WM_KEYDOWN is taken. It becomes a key press without modifiers, sent to the innermost
    // open popup, or to the tracked one when none is active. Returning true marks the posted
    // message as consumed.
    if (!g_trackedQ || m.message != WM_KEYDOWN)
        return false;
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = g_trackedQ;
    bool keypad = false;
    const int key = core::QtKeyForVk(static_cast<UINT>(m.wParam), &keypad);
    QKeyEvent ke(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &ke);
    return true;
}

// Activating another window ends the popup without a choice.
class TrackFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Installed on the whole application. When any top-level widget other than a menu becomes
        // active, the tracked popup is closed and exec returns with no action. The filter returns
        // false, so activation goes ahead.
        if (g_trackedQ && e->type() == QEvent::WindowActivate && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (!qobject_cast<QMenu*>(w) && w->isWindow())
                EndMenu();
        }
        return false;
    }
};

void install_track_filter()
{
    static TrackFilter* f = nullptr;
    // The filter object is made once per process; the posted-message filter is set again on every
    // call.
    if (!f && QApplication::instance()) {
        f = new TrackFilter();
        QApplication::instance()->installEventFilter(f);
    }
    core::SetPostedFilter(take_posted_key);
}

HMENU new_menu(bool bar)
{
    // Handles come from NextObjectHandle, the same source accelerator tables use.
    const HMENU h = NextObjectHandle();
    MenuRec r;
    r.bar = bar;
    menus()[h] = std::move(r);
    return h;
}

MenuItem make_item(UINT flags, UINT_PTR newItem, const char* text)
{
    MenuItem it;
    // For MF_POPUP, newItem is the submenu's handle and id stays 0. The position and popup bits
    // never reach the stored flags.
    it.flags = flags & ~(MF_BYPOSITION | MF_POPUP);
    if (flags & MF_POPUP)
        it.sub = static_cast<HMENU>(newItem);
    else
        it.id = static_cast<UINT>(newItem);
    if (!(flags & MF_SEPARATOR))
        it.text = text ? text : "";
    return it;
}

HMENU build(const MenuTemplateItem* items, size_t n, bool bar, HINSTANCE inst)
{
    const HMENU h = new_menu(bar);
    // Children are built first as popups and appended with MF_POPUP, so a template becomes a tree
    // that DestroyMenu on the top removes whole. Only the top level takes the bar flag passed in.
    for (size_t i = 0; i < n; ++i) {
        const MenuTemplateItem& t = items[i];
        if (!t.children.empty()) {
            const HMENU sub = build(t.children.data(), t.children.size(), false, inst);
            AppendMenu(h, MF_POPUP | t.flags, sub, ResourceText(inst, t.text));
        } else {
            AppendMenu(h, t.flags, t.id, (t.flags & MF_SEPARATOR) ? nullptr : ResourceText(inst, t.text));
        }
    }
    return h;
}

} // namespace

HMENU CreateMenu() { return new_menu(true); }
HMENU CreatePopupMenu() { return new_menu(false); }

HMENU LoadMenuIndirect(const MenuTemplate* tpl, HINSTANCE textModule)
{
    if (!tpl)
        return 0;
    return build(tpl->items.data(), tpl->items.size(), true, textModule);
}

HMENU LoadMenu(HINSTANCE inst, int id) { return LoadMenuIndirect(FindMenuTemplate(inst, id), inst); }

BOOL DestroyMenu(HMENU menu)
{
    MenuRec* m = find_menu(menu);
    if (!m)
        return FALSE;
    // Submenu handles are copied out before the erase, since m points into the entry being
    // removed; they are destroyed afterwards, depth first. A bar showing this menu keeps its
    // widget but loses the handle. deleteLater defers the QMenu's deletion to the event loop, so a
    // call made from one of its own signals does not delete it while it emits.
    std::vector<HMENU> subs;
    for (const MenuItem& it : m->items)
        if (it.sub)
            subs.push_back(it.sub);
    if (m->qmenu)
        m->qmenu->deleteLater();
    menus().erase(menu);
    for (auto& [hwnd, b] : bars())
        if (b.menu == menu)
            b.menu = 0;
    for (HMENU s : subs)
        DestroyMenu(s);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return find_menu(menu) ? TRUE : FALSE; }

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    core::WindowRec* r = core::Find(hwnd);
    // Child windows cannot take a menu, and a non-null handle must name an existing menu.
    if (!r || (r->style & WS_CHILD) || (menu && !find_menu(menu)))
        return FALSE;
    const QRect oldClient = r->clientRect();
    BarRec& b = bars()[hwnd];
    // Deleting the old bar widget also deletes its follower, which is its child.
    if (b.widget)
        delete b.widget.data();
    b.follower = nullptr;
    r->menuBarHeight = 0;
    b.height = 0;
    b.menu = menu;
    if (menu) {
        auto* w = new QMenuBar(r->frame);
        w->setNativeMenuBar(false);
        b.widget = w;
        fill_actions(w, menu);
        // At least 20 pixels are reserved even if the bar's size hint is smaller.
        b.height = std::max(20, w->sizeHint().height());
        r->menuBarHeight = b.height;
        auto* follower = new BarFollower(hwnd, w);
        b.follower = follower;
        r->frame->installEventFilter(follower);
        follower->place();
        w->show();
    } else {
        bars().erase(hwnd);
    }
    // Geometry is applied again against the old client rectangle. The bar is placed again
    // afterwards, because the frame's margins may have moved. A changed client size is reported
    // with WM_SIZE.
    const bool changed = core::ApplyGeometry(*r, oldClient);
    if (BarRec* placed = menu ? &bars()[hwnd] : nullptr; placed && placed->widget && placed->follower)
        placed->follower->place();
    if (changed) {
        const QSize cs = r->clientSize();
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.width(), cs.height()));
    }
    return TRUE;
}

HMENU GetMenu(HWND hwnd)
{
    auto it = bars().find(hwnd);
    // Also 0 once the window no longer exists, even when a record for it remains.
    return it == bars().end() || !core::Find(hwnd) ? 0 : it->second.menu;
}

BOOL DrawMenuBar(HWND hwnd)
{
    if (bars().find(hwnd) == bars().end())
        return FALSE;
    refresh_bar(hwnd);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int pos)
{
    MenuRec* m = find_menu(menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size()))
        return 0;
    return m->items[static_cast<size_t>(pos)].sub;
}

int GetMenuItemCount(HMENU menu)
{
    MenuRec* m = find_menu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos)
{
    MenuRec* m = find_menu(menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size()))
        return 0xFFFFFFFFu;
    const MenuItem& it = m->items[static_cast<size_t>(pos)];
    if (it.sub)
        return 0xFFFFFFFFu;
    return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags)
{
    HMENU where;
    size_t pos;
    if (!locate(menu, item, flags, &where, &pos))
        return 0;
    const std::string& t = find_menu(where)->items[pos].text;
    // With a null buffer or size <= 0, only the text length is returned.
    if (!buf || size <= 0)
        return static_cast<int>(t.size());
    // At most size-1 characters are copied: "Open" with size 3 gives "Op" and returns 2.
    const int n = std::min<int>(size - 1, static_cast<int>(t.size()));
    std::memcpy(buf, t.data(), static_cast<size_t>(n));
    buf[n] = '\0';
    return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    HMENU where;
    size_t pos;
    if (!locate(menu, item, flags, &where, &pos))
        return MF_ERROR;
    const MenuItem& it = find_menu(where)->items[pos];
    // MF_POPUP is added back from sub, since stored flags never keep it.
    return it.flags | (it.sub ? MF_POPUP : 0);
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR newItem, const char* text)
{
    MenuRec* m = find_menu(menu);
    // A popup entry must name an existing menu. Views that show the menu are updated at once.
    if (!m || ((flags & MF_POPUP) && !find_menu(static_cast<HMENU>(newItem))))
        return FALSE;
    m->items.push_back(make_item(flags, newItem, text));
    refresh_containing(menu);
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const char* text)
{
    HMENU where;
    size_t pos;
    if (!locate(menu, position, flags, &where, &pos))
        return FALSE;
    if ((flags & MF_POPUP) && !find_menu(static_cast<HMENU>(newItem)))
        return FALSE;
    // The whole item is replaced, so bits not passed again, such as MF_CHECKED, are dropped; an
    // old submenu is detached, not destroyed.
    find_menu(where)->items[pos] = make_item(flags, newItem, text);
    refresh_containing(where);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    HMENU where;
    size_t pos;
    if (!locate(menu, position, flags, &where, &pos))
        return FALSE;
    MenuRec* w = find_menu(where);
    // A removed popup entry's submenu stays alive; DeleteMenu is the one that destroys it.
    w->items.erase(w->items.begin() + static_cast<std::ptrdiff_t>(pos));
    refresh_containing(where);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    HMENU where;
    size_t pos;
    if (!locate(menu, position, flags, &where, &pos))
        return FALSE;
    // sub is read before the item goes. RemoveMenu then locates the same item again with the same
    // arguments.
    const HMENU sub = find_menu(where)->items[pos].sub;
    RemoveMenu(menu, position, flags);
    if (sub)
        DestroyMenu(sub);
    return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    HMENU where;
    size_t pos;
    if (!locate(menu, item, flags, &where, &pos))
        return MF_ERROR;
    MenuItem& it = find_menu(where)->items[pos];
    const UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    // Only bar menus are redrawn now; a popup shows the new state when aboutToShow rebuilds it.
    // The previous gray and disabled bits are returned.
    if (find_menu(where)->bar)
        refresh_containing(where);
    return old;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    HMENU where;
    size_t pos;
    if (!locate(menu, item, flags, &where, &pos))
        return MF_ERROR;
    MenuItem& it = find_menu(where)->items[pos];
    const UINT old = it.flags & MF_CHECKED;
    // Nothing is redrawn here. A popup shows the mark at its next show; a bar shows it on
    // DrawMenuBar or after a later change.
    it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    // Only one popup can be tracked at a time; a second call while one is open fails.
    if (!find_menu(menu) || g_tracked)
        return FALSE;
    InitControls();
    install_track_filter();
    ModalScope scope;
    g_tracked = menu;
    g_trackOwner = owner;
    QMenu* q = qmenu_of(menu);
    g_trackedQ = q;
    QAction* chosen = nullptr;
    // exec blocks in a nested event loop. While it runs, commands from this menu are not posted,
    // and the id is read from the chosen action's data afterwards.
    core::QtEntry([&] { chosen = q->exec(QPoint(x, y)); }, true);
    g_tracked = 0;
    g_trackOwner = 0;
    g_trackedQ = nullptr;
    core::RethrowPending();
    const UINT id = chosen && chosen->data().isValid() ? chosen->data().toUInt() : 0;
    // With TPM_RETURNCMD the id comes back, 0 for no choice. Otherwise WM_COMMAND is posted unless
    // TPM_NONOTIFY is set, and TRUE is returned even when the popup was dismissed.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (id && owner && !(flags & TPM_NONOTIFY))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}

void EndMenu()
{
    if (g_trackedQ)
        g_trackedQ->close();
    // Closes the menus that are still the active popup, innermost first, stopping at the first
    // active popup that is not a menu.
    while (QWidget* p = QApplication::activePopupWidget())
        if (qobject_cast<QMenu*>(p))
            p->close();
        else
            break;
}

HMENU GetTrackedMenu() { return g_tracked; }

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect)
{
    auto it = bars().find(hwnd);
    // item counts bar titles by position, and only the menu currently on that window's bar is
    // accepted. The rectangle is in screen coordinates.
    if (!rect || it == bars().end() || it->second.menu != menu || !it->second.widget)
        return FALSE;
    QMenuBar* bar = it->second.widget;
    const QList<QAction*> titles = bar->actions();
    if (item >= static_cast<UINT>(titles.size()))
        return FALSE;
    const QRect r = bar->actionGeometry(titles[static_cast<int>(item)]);
    const QPoint tl = bar->mapToGlobal(r.topLeft());
    *rect = RECT{tl.x(), tl.y(), tl.x() + r.width(), tl.y() + r.height()};
    return TRUE;
}

namespace {

// The press and release of a click on the bar title `index` of the frame's
// bar, with the bar they go to; false when there is no such title.
bool bar_title_click(HWND frame, int index, QMenuBar** bar, std::unique_ptr<QMouseEvent>* press,
                     std::unique_ptr<QMouseEvent>* release)
{
    auto it = bars().find(frame);
    if (it == bars().end() || !it->second.widget)
        return false;
    *bar = it->second.widget;
    const QList<QAction*> titles = (*bar)->actions();
    if (index < 0 || index >= titles.size())
        return false;
    // The click lands at the title's centre. The release carries no buttons still held.
    const QPoint at = (*bar)->actionGeometry(titles[index]).center();
    const QPoint global = (*bar)->mapToGlobal(at);
    *press = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                                           Qt::NoModifier);
    *release = std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                                             Qt::NoModifier);
    return true;
}

} // namespace

BOOL OpenMenuBarPopupForTest(HWND frame, int index, std::vector<std::string>* shown)
{
    shown->clear();
    QMenuBar* bar = nullptr;
    std::unique_ptr<QMouseEvent> press, release;
    if (!bar_title_click(frame, index, &bar, &press, &release))
        return FALSE;
    // The events are sent directly, and processing events lets the popup open. Visible items are
    // reported with "-" for separators, the popup is closed, and TRUE means it was really on
    // screen.
    QApplication::sendEvent(bar, press.get());
    QApplication::sendEvent(bar, release.get());
    QApplication::processEvents();
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup)
        return FALSE;
    // Qt keeps a window it takes to lie outside the screen's range unmapped.
    const bool onScreen = popup->isVisible() && !popup->testAttribute(Qt::WA_OutsideWSRange) &&
                          popup->width() > 0 && popup->height() > 0;
    for (QAction* a : popup->actions())
        if (a->isVisible())
            shown->push_back(a->isSeparator() ? "-" : ansi_from_qstr(a->text()));
    popup->close();
    QApplication::processEvents();
    core::RethrowPending();
    return onScreen ? TRUE : FALSE;
}

BOOL PostMenuBarClickForTest(HWND frame, int index)
{
    QMenuBar* bar = nullptr;
    std::unique_ptr<QMouseEvent> press, release;
    if (!bar_title_click(frame, index, &bar, &press, &release))
        return FALSE;
    // Posted rather than sent, so the event loop handles the click later, for instance inside a
    // modal loop the caller enters next.
    QCoreApplication::postEvent(bar, press.release());
    QCoreApplication::postEvent(bar, release.release());
    return TRUE;
}

void PostPopupKeyForTest(UINT vk, int delayMs)
{
    // A negative delay counts as 0. The key goes to whichever popup is active when the timer
    // fires, and nowhere if none is.
    QTimer::singleShot(std::max(0, delayMs), [vk] {
        bool keypad = false;
        const int key = core::QtKeyForVk(vk, &keypad);
        if (QWidget* popup = QApplication::activePopupWidget())
            QCoreApplication::postEvent(popup, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    });
}

// ---- accelerators ------------------------------------------------------------------

namespace {

std::map<HACCEL, std::vector<ACCEL>>& accels()
{
    // Tables are copied when made, so the caller's array need not outlive the call.
    static std::map<HACCEL, std::vector<ACCEL>> m;
    return m;
}

QKeySequence sequence_of(const ACCEL& a)
{
    int key;
    if (a.fVirt & FVIRTKEY) {
        bool keypad = false;
        key = core::QtKeyForVk(a.key, &keypad);
    } else {
        // Character keys are upper-cased, so 'a' gives the same code as Qt::Key_A.
        key = QChar(static_cast<char16_t>(a.key)).toUpper().unicode();
    }
    Qt::KeyboardModifiers m;
    if (a.fVirt & FSHIFT)
        m |= Qt::ShiftModifier;
    if (a.fVirt & FCONTROL)
        m |= Qt::ControlModifier;
    if (a.fVirt & FALT)
        m |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(m, static_cast<Qt::Key>(key)));
}

std::map<HWND, std::vector<QPointer<QShortcut>>>& window_shortcuts()
{
    static std::map<HWND, std::vector<QPointer<QShortcut>>> m;
    return m;
}

} // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count)
{
    // A null array or a count <= 0 makes no table and returns 0.
    if (!entries || count <= 0)
        return 0;
    const HACCEL h = NextObjectHandle();
    accels()[h].assign(entries, entries + count);
    return h;
}

HACCEL LoadAccelerators(HINSTANCE inst, int id)
{
    const AccelTemplate* t = FindAcceleratorTable(inst, id);
    if (!t)
        return 0;
    return CreateAcceleratorTable(t->entries.data(), static_cast<int>(t->entries.size()));
}

BOOL DestroyAcceleratorTable(HACCEL accel) { return accels().erase(accel) ? TRUE : FALSE; }

int TranslateAccelerator(HWND hwnd, HACCEL accel, const MSG* msg)
{
    auto it = accels().find(accel);
    if (it == accels().end() || !msg || !hwnd)
        return 0;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_CHAR)
        return 0;
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    // WM_SYSKEYDOWN counts as Alt held, whatever the current modifier state says.
    const bool alt = msg->message == WM_SYSKEYDOWN || (mods & Qt::AltModifier);
    for (const ACCEL& a : it->second) {
        bool match;
        if (a.fVirt & FVIRTKEY) {
            // Virtual-key entries need the key, Shift, Control and Alt all to match. Character
            // entries match WM_CHAR by code alone, with modifiers ignored. The first match sends
            // WM_COMMAND with 1 in the high word and returns 1.
            match = msg->message != WM_CHAR && a.key == msg->wParam && ((a.fVirt & FSHIFT) != 0) == ((mods & Qt::ShiftModifier) != 0) &&
                    ((a.fVirt & FCONTROL) != 0) == ((mods & Qt::ControlModifier) != 0) && ((a.fVirt & FALT) != 0) == alt;
        } else {
            match = msg->message == WM_CHAR && a.key == msg->wParam;
        }
        if (match) {
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}

BOOL SetWindowAccelerators(HWND frame, HACCEL accel)
{
    QWidget* w = core::FrameOf(frame);
    if (!w)
        return FALSE;
    // QPointer reads null for a shortcut already gone with its widget, and deleting null does
    // nothing.
    for (auto& s : window_shortcuts()[frame])
        delete s.data();
    window_shortcuts()[frame].clear();
    auto it = accels().find(accel);
    // Handle 0 just clears the window's shortcuts and succeeds; an unknown nonzero handle clears
    // them and fails.
    if (it == accels().end())
        return accel == 0;
    for (const ACCEL& a : it->second) {
        // Each entry becomes a window-wide shortcut built from the table as it is now; destroying
        // the table later leaves these shortcuts in place.
        auto* s = new QShortcut(sequence_of(a), w);
        s->setContext(Qt::WindowShortcut);
        const WORD cmd = a.cmd;
        QObject::connect(s, &QShortcut::activated, [frame, cmd] {
            core::QtEntry([&] { SendMessage(frame, WM_COMMAND, MAKEWPARAM(cmd, 1), 0); }, true);
        });
        window_shortcuts()[frame].push_back(s);
    }
    return TRUE;
}

} // namespace plat
