// The tree view over QTreeWidget, image lists and tooltips.
#include "controls/controls_p.h"
#include "core/widgets_p.h"
#include "gdi/gdi_p.h"
#include "kernel/handles_p.h"
#include "text_qt_p.h"
#include <QHeaderView>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QHeaderView>
#include <QFontMetrics>
#include <QTreeWidget>
#include <map>

namespace plat::controls {

namespace {

// ---- image lists ----------------------------------------------------------------------

struct ImageListRec {
    // Width and height of every image in the list: ImageList_AddMasked cuts a source bitmap into
    // strips of exactly this size.
    int cx = 16, cy = 16;
    bool masked = false;
    // An item's image number indexes this vector, so image 0 is the first strip that was added.
    std::vector<QImage> images;
};

// A function-local static map from list handle to record. ImageList_Create adds entries and
// ImageList_Destroy removes them. Trees keep only the handle, so once a list is destroyed,
// find_list returns null and later icon updates leave items blank.
std::map<HIMAGELIST, ImageListRec>& image_lists()
{
    static std::map<HIMAGELIST, ImageListRec> m;
    return m;
}

// Returns a pointer into the map. Adding other lists leaves it valid, but erasing this handle does
// not.
ImageListRec* find_list(HIMAGELIST h)
{
    auto it = image_lists().find(h);
    return it == image_lists().end() ? nullptr : &it->second;
}

// ---- tree -------------------------------------------------------------------------------

struct TreeItem {
    // q is the Qt item and is owned by the view once inserted; text keeps the ANSI bytes so
    // TVM_GETITEM can copy them back unchanged.
    QTreeWidgetItem* q = nullptr;
    std::string text;
    LPARAM data = 0;
    int image = 0, selectedImage = 0;
    // Set on the first expansion, whether a user expansion was reported, TVM_EXPAND or
    // TVM_ENSUREVISIBLE expanded it, or TVM_SETITEM set it.
    bool expandedOnce = false;
    bool cut = false;   // grey and never selected
};

// Each Qt item carries its handle in this role, so id_of can map the items Qt passes to its
// signals back to handles.
constexpr int kIdRole = Qt::UserRole + 1;

// Shared by every tree and starting at 1, so 0 never names an item. It grows on each insert in any
// tree, and no handle is given out twice.
HTREEITEM g_nextItem = 1;

// Per-window state of one tree. guard is counted up around changes the program makes, so the Qt
// signals those changes raise send no notifications.
struct TreeState : ControlBase {
    TreeState() : ControlBase(Kind::Tree) {}
    QTreeWidget* tree = nullptr;
    // Holds every item at every depth, so TVM_GETCOUNT reports the size of this map.
    std::map<HTREEITEM, TreeItem> items;
    // Image list whose pictures the items show; 0 means no icons.
    HIMAGELIST images = 0;
    // The drop-highlighted item, or 0. It is reset when that item or one of its ancestors is
    // deleted.
    HTREEITEM drop = 0;
    // programmatic and byMouse are raised only while TVM_SELECTITEM or a mouse press is moving the
    // current item. The TVN_SELCHANGED handler reads them to choose its action code.
    bool programmatic = false;
    bool byMouse = false;
};

// Returns null for unknown windows and for controls of another kind; the kind check is what makes
// the static_cast valid.
TreeState* tree_state(HWND hwnd)
{
    ControlBase* c = StateOf(hwnd);
    return c && c->kind == Kind::Tree ? static_cast<TreeState*>(c) : nullptr;
}

// A null item maps to 0, the handle that names no item.
HTREEITEM id_of(const QTreeWidgetItem* q)
{
    return q ? static_cast<HTREEITEM>(q->data(0, kIdRole).toUInt()) : 0;
}

TreeItem* item_of(TreeState& s, HTREEITEM h)
{
    auto it = s.items.find(h);
    return it == s.items.end() ? nullptr : &it->second;
}

// Builds TVIS bits from the Qt item and the tree's state. The current item counts as selected even
// when the Qt selection is empty. An unknown handle yields 0.
UINT state_of(TreeState& s, HTREEITEM h)
{
    TreeItem* t = item_of(s, h);
    if (!t)
        return 0;
    UINT st = 0;
    if (t->q->isSelected() || s.tree->currentItem() == t->q)
        st |= TVIS_SELECTED;
    if (t->q->isExpanded())
        st |= TVIS_EXPANDED;
    if (t->expandedOnce)
        st |= TVIS_EXPANDEDONCE;
    if (s.drop == h)
        st |= TVIS_DROPHILITED;
    if (t->cut)
        st |= TVIS_CUT;
    return st;
}

// Zeroes the struct, then always sets the mask and handle. For an unknown handle, such as 0 for a
// missing previous item, the state, data and images stay zero.
void fill_item(TreeState& s, HTREEITEM h, TVITEM* out)
{
    *out = TVITEM{};
    out->mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    out->hItem = h;
    if (TreeItem* t = item_of(s, h)) {
        out->state = state_of(s, h);
        // States that every low state bit in state is meaningful, so a reader need not mask again.
        out->stateMask = 0xFFFF;
        out->lParam = t->data;
        out->iImage = t->image;
        out->iSelectedImage = t->selectedImage;
    }
}

// Shows image number t.image from the tree's list. With no list, or a negative or too-large index,
// the icon is cleared: with three images, index 3 clears it.
void apply_icon(TreeState& s, TreeItem& t)
{
    const ImageListRec* l = find_list(s.images);
    if (l && t.image >= 0 && t.image < static_cast<int>(l->images.size()))
        t.q->setIcon(0, QIcon(QPixmap::fromImage(l->images[static_cast<size_t>(t.image)])));
    else
        t.q->setIcon(0, QIcon());
}

// Sends the notification to the control's own window as OCM_NOTIFY inside QtEntry, so an exception
// from the handler is stored rather than thrown through Qt. r stays 0 when QtEntry skips the call
// because an exception is already pending.
LRESULT notify_self(HWND hwnd, NMHDR* hdr)
{
    LRESULT r = 0;
    core::QtEntry([&] { r = SendMessage(hwnd, OCM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)); }, true);
    return r;
}

// Called from the itemExpanded and itemCollapsed signals. It is skipped under guard, which is why
// TVM_EXPAND and TVM_ENSUREVISIBLE set expandedOnce themselves.
void send_expanded(HWND hwnd, QTreeWidgetItem* q, bool expanded)
{
    TreeState* s = tree_state(hwnd);
    if (!s || s->guard)
        return;
    const HTREEITEM h = id_of(q);
    NMTREEVIEW nm;
    nm.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), TVN_ITEMEXPANDED};
    nm.action = expanded ? TVE_EXPAND : TVE_COLLAPSE;
    fill_item(*s, h, &nm.itemNew);
    // The handler may destroy the window or delete the item, so the state and the item are looked
    // up again afterwards instead of reusing s.
    notify_self(hwnd, &nm.hdr);
    // The flag is set once the first expansion has been reported.
    if (expanded)
        if (TreeState* st = tree_state(hwnd))
            if (TreeItem* t = item_of(*st, h))
                t->expandedOnce = true;
}

// Forwards mouse events aimed at the widget itself to its viewport, draws the keyboard focus
// frame, and sends NM_CLICK before a press changes the selection.
class Tree : public QTreeWidget {
public:
    Tree(HWND h, QWidget* p) : QTreeWidget(p), hwnd_(h) {}
protected:
    bool event(QEvent* e) override
    {
        // Mouse input addressed to the control itself (synthetic input aims
        // at the window's widget) is the view's.
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            // Moves the point from widget coordinates into viewport coordinates. With the viewport
            // at (1,1), a press at (10,10) reaches the viewport at (9,9).
            const QPointF local = me->position() - QPointF(viewport()->pos());
            QMouseEvent copy(me->type(), local, me->scenePosition(), me->globalPosition(), me->button(),
                             me->buttons(), me->modifiers());
            QCoreApplication::sendEvent(viewport(), &copy);
            // The original event is consumed. Events Qt delivers straight to the viewport never
            // pass through this widget's event(), so nothing is forwarded twice.
            return true;
        }
        default:
            return QTreeWidget::event(e);
        }
    }
    // The keyboard's place: a dotted frame round the current item, or
    // round the first (the whole inside when empty) while none is current.
    void paintEvent(QPaintEvent* e) override
    {
        QTreeWidget::paintEvent(e);
        if (!hasFocus())
            return;
        QTreeWidgetItem* at = currentItem() != nullptr ? currentItem() : topLevelItem(0);
        // Shrunk by one pixel so the frame's right and bottom edges fall inside the viewport.
        const QRect inside = viewport()->rect().adjusted(0, 0, -1, -1);
        QRect r = at != nullptr ? visualItemRect(at).adjusted(0, 0, -1, -1).intersected(inside) : QRect();
        // Empty when the item is scrolled out of view or the tree has no items, and then the whole
        // inside is framed.
        if (r.isEmpty())
            r = inside;
        // On a selected item the frame uses highlighted-text over highlight colours, so it stays
        // visible on the selection bar; otherwise it uses text over base.
        const bool chosen = at != nullptr && at->isSelected();
        QPainter p(viewport());
        DrawFocusMark(p, r, palette().color(chosen ? QPalette::HighlightedText : QPalette::Text),
                      palette().color(chosen ? QPalette::Highlight : QPalette::Base));
    }
    // If the NM_CLICK handler destroyed the window, the state is gone and the press is dropped.
    // byMouse is raised only during Qt's own handling, so the selection change it causes reports
    // TVC_BYMOUSE.
    void mousePressEvent(QMouseEvent* e) override
    {
        // The click is reported before the selection moves.
        NMHDR hdr{hwnd_, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_)), NM_CLICK};
        notify_self(hwnd_, &hdr);
        TreeState* s = tree_state(hwnd_);
        if (!s)
            return;
        s->byMouse = true;
        QTreeWidget::mousePressEvent(e);
        // Looked up again because the TVN_SELCHANGED handler run inside the press may have
        // destroyed the window.
        if ((s = tree_state(hwnd_)) != nullptr)
            s->byMouse = false;
    }
private:
    HWND hwnd_;
};

// Depth-first removal of the item's handle and all its descendants' handles from the map. The Qt
// items are left alone; the caller deletes the top one, and Qt deletes its children with it.
void remove_tree(TreeState& s, QTreeWidgetItem* q)
{
    for (int i = 0; i < q->childCount(); ++i)
        remove_tree(s, q->child(i));
    s.items.erase(id_of(q));
}

} // namespace

// Lets other modules read a list's images: null for an unknown handle, and the pointer lives until
// the list is destroyed.
const std::vector<QImage>* ImageListImages(HIMAGELIST list)
{
    ImageListRec* l = find_list(list);
    return l ? &l->images : nullptr;
}

// Widget factory for tree windows. The style is read once here: TVS_LINESATROOT turns on root
// decoration, and TVS_HASBUTTONS lets the user expand and collapse items.
QWidget* MakeTree(HWND hwnd, QWidget* parent)
{
    auto* s = new TreeState();
    s->hwnd = hwnd;
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    DropLayerScrollBars(hwnd);
    auto* t = new Tree(hwnd, parent);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    // A text wider than the view runs on and the view scrolls sideways to
    // it, as a tree view does; nothing is cut short with an ellipsis.
    t->setTextElideMode(Qt::ElideNone);
    // With stretching off, the single column is as wide as its widest text, which is what lets the
    // view scroll sideways.
    t->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->header()->setStretchLastSection(false);
    t->setFrameShape(QFrame::NoFrame);
    t->setRootIsDecorated(style & TVS_LINESATROOT);
    t->setItemsExpandable(style & TVS_HASBUTTONS);
    t->setIconSize(QSize(16, 16));
    t->setFocusPolicy(Qt::StrongFocus);
    s->tree = t;
    s->widget = t;
    // Keys for the window are delivered to the tree widget itself.
    s->keyTarget = t;
    s->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    t->setFont(QFontOf(s->font));
    // Each handler captures hwnd rather than the state and looks the state up on every signal, so
    // signals after Unregister do nothing.
    QObject::connect(t, &QTreeWidget::itemExpanded, [hwnd](QTreeWidgetItem* q) { send_expanded(hwnd, q, true); });
    QObject::connect(t, &QTreeWidget::itemCollapsed, [hwnd](QTreeWidgetItem* q) { send_expanded(hwnd, q, false); });
    QObject::connect(t, &QTreeWidget::currentItemChanged, [hwnd](QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
        TreeState* st = tree_state(hwnd);
        if (!st || st->guard)
            return;
        NMTREEVIEW nm;
        nm.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), TVN_SELCHANGED};
        // Priority order: a TVM_SELECTITEM in progress gives TVC_UNKNOWN, then a mouse press gives
        // TVC_BYMOUSE, and anything else counts as keyboard.
        nm.action = st->programmatic ? TVC_UNKNOWN : st->byMouse ? TVC_BYMOUSE : TVC_BYKEYBOARD;
        // When there was no previous item, prev is null and itemOld carries handle 0 with zero
        // fields.
        fill_item(*st, id_of(prev), &nm.itemOld);
        fill_item(*st, id_of(cur), &nm.itemNew);
        notify_self(hwnd, &nm.hdr);
    });
    Register(s);
    return t;
}

// Window procedure of the tree class. It translates TVM_ messages into QTreeWidget calls on the
// state registered by MakeTree, and the items map links handles to Qt items.
LRESULT TreeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // When TakePendingAttach hands back a procedure for this window, WM_CREATE goes to that
    // procedure instead of being handled here.
    if (msg == WM_CREATE)
        if (WNDPROC next = TakePendingAttach(hwnd, TreeProc))
            return next(hwnd, msg, wParam, lParam);
    TreeState* s = tree_state(hwnd);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT res = 0;
    // Messages shared by all controls are answered first; only those CommonMessage leaves are
    // handled below.
    if (CommonMessage(*s, msg, wParam, lParam, &res))
        return res;
    // Most messages carry an item handle in lParam; the cases that need it read it from h.
    const auto h = static_cast<HTREEITEM>(lParam);
    switch (msg) {
    case WM_NCDESTROY:
        Unregister(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // A null struct or an unknown parent returns 0 and creates nothing. A parent of 0 or TVI_ROOT
    // means top level. Any hInsertAfter other than TVI_FIRST appends at the end.
    case TVM_INSERTITEM: {
        const auto* ins = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
        if (!ins)
            return 0;
        QTreeWidgetItem* parentItem = nullptr;
        if (ins->hParent && ins->hParent != TVI_ROOT) {
            TreeItem* p = item_of(*s, ins->hParent);
            if (!p)
                return 0;
            parentItem = p->q;
        }
        TreeItem t;
        t.q = new QTreeWidgetItem();
        if (ins->item.mask & TVIF_TEXT)
            t.text = ins->item.pszText ? ins->item.pszText : "";
        if (ins->item.mask & TVIF_PARAM)
            t.data = ins->item.lParam;
        if (ins->item.mask & TVIF_IMAGE)
            t.image = ins->item.iImage;
        // With no selected image given, the normal one is reused: a mask of TVIF_IMAGE with iImage
        // 2 gives selectedImage 2.
        t.selectedImage = (ins->item.mask & TVIF_SELECTEDIMAGE) ? ins->item.iSelectedImage : t.image;
        const HTREEITEM id = g_nextItem++;
        t.q->setData(0, kIdRole, QVariant::fromValue<uint>(id));
        t.q->setText(0, qstr_from_ansi(t.text));
        // The insert runs under guard, so any signal Qt raises as the item joins the view sends no
        // notification.
        ++s->guard;
        if (parentItem) {
            if (ins->hInsertAfter == TVI_FIRST)
                parentItem->insertChild(0, t.q);
            else
                parentItem->addChild(t.q);
        } else if (ins->hInsertAfter == TVI_FIRST) {
            s->tree->insertTopLevelItem(0, t.q);
        } else {
            s->tree->addTopLevelItem(t.q);
        }
        --s->guard;
        // The record is stored only after the Qt item is placed, and its icon is applied from the
        // stored copy; the new handle is the result.
        auto& stored = s->items[id] = std::move(t);
        apply_icon(*s, stored);
        return id;
    }
    // A handle of 0 or TVI_ROOT empties the tree, and an unknown handle returns FALSE. Deletion
    // runs under guard, so the current-item change it causes is not reported.
    case TVM_DELETEITEM:
        ++s->guard;
        if (h == 0 || h == TVI_ROOT) {
            s->tree->clear();
            s->items.clear();
            s->drop = 0;
        } else if (TreeItem* t = item_of(*s, h)) {
            QTreeWidgetItem* q = t->q;
            remove_tree(*s, q);
            delete q;
            // Resets the drop highlight when its item was inside the deleted subtree.
            if (!item_of(*s, s->drop))
                s->drop = 0;
        } else {
            --s->guard;
            return FALSE;
        }
        --s->guard;
        return TRUE;
    // Only the low two bits of wParam are read. TVE_TOGGLE expands a collapsed item and collapses
    // an expanded one, and any other code collapses. It runs under guard, so no TVN_ITEMEXPANDED
    // is sent.
    case TVM_EXPAND: {
        TreeItem* t = item_of(*s, h);
        if (!t)
            return FALSE;
        ++s->guard;
        const UINT code = static_cast<UINT>(wParam) & 0x3;
        const bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !t->q->isExpanded());
        t->q->setExpanded(expand);
        if (expand)
            t->expandedOnce = true;
        --s->guard;
        return TRUE;
    }
    // Opens every ancestor, marking each as expanded once, then scrolls the item into view, all
    // without notifications.
    case TVM_ENSUREVISIBLE: {
        TreeItem* t = item_of(*s, h);
        if (!t)
            return FALSE;
        ++s->guard;
        for (QTreeWidgetItem* p = t->q->parent(); p; p = p->parent()) {
            p->setExpanded(true);
            if (TreeItem* pt = item_of(*s, id_of(p)))
                pt->expandedOnce = true;
        }
        s->tree->scrollToItem(t->q);
        --s->guard;
        return TRUE;
    }
    // Out-of-range neighbours come back as 0, because Qt returns null for a bad index: NEXT on a
    // last child asks for child(count) and PREVIOUS on a first child asks for child(-1).
    case TVM_GETNEXTITEM: {
        TreeItem* t = item_of(*s, h);
        QTreeWidgetItem* q = t ? t->q : nullptr;
        switch (static_cast<UINT>(wParam)) {
        case TVGN_ROOT:
            return id_of(s->tree->topLevelItem(0));
        case TVGN_CHILD:
            if (!q)
                return h == 0 || h == TVI_ROOT ? id_of(s->tree->topLevelItem(0)) : 0;
            return id_of(q->child(0));
        case TVGN_PARENT:
            return q ? id_of(q->parent()) : 0;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!q)
                return 0;
            const int step = wParam == TVGN_NEXT ? 1 : -1;
            if (QTreeWidgetItem* p = q->parent())
                return id_of(p->child(p->indexOfChild(q) + step));
            return id_of(s->tree->topLevelItem(s->tree->indexOfTopLevelItem(q) + step));
        }
        case TVGN_CARET:
            return id_of(s->tree->currentItem());
        case TVGN_DROPHILITE:
            return s->drop;
        default:
            return 0;
        }
    }
    // A handle of 0 is allowed and clears the caret or highlight; an unknown nonzero handle
    // returns FALSE.
    case TVM_SELECTITEM: {
        TreeItem* t = item_of(*s, h);
        if (h && !t)
            return FALSE;
        // The drop highlight is only a background in the system highlight colour. It never moves
        // the current item or sends TVN_SELCHANGED.
        if (wParam == TVGN_DROPHILITE) {
            if (TreeItem* old = item_of(*s, s->drop))
                old->q->setBackground(0, QBrush());
            s->drop = h;
            if (t)
                t->q->setBackground(0, QColor::fromRgb(detail::ToQRgb(GetSysColor(COLOR_HIGHLIGHT))));
            return TRUE;
        }
        // A change made by the program is still reported, as "unknown".
        s->programmatic = true;
        // setCurrentItem emits currentItemChanged at once, so the TVN_SELCHANGED handler runs
        // inside this call while programmatic is raised.
        s->tree->setCurrentItem(t ? t->q : nullptr);
        if (!t)
            s->tree->clearSelection();
        // Looked up again because that handler may have destroyed the window.
        if ((s = tree_state(hwnd)) != nullptr)
            s->programmatic = false;
        return TRUE;
    }
    // Both messages locate the item through item->hItem and return FALSE if it is unknown.
    case TVM_GETITEM:
    case TVM_SETITEM: {
        auto* item = reinterpret_cast<TVITEM*>(lParam);
        TreeItem* t = item ? item_of(*s, item->hItem) : nullptr;
        if (!t)
            return FALSE;
        if (msg == TVM_GETITEM) {
            // Copies at most cchTextMax - 1 bytes and always ends with a NUL: "Folder" into a
            // 4-byte buffer gives "Fol".
            if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
                const size_t n = std::min(t->text.size(), static_cast<size_t>(item->cchTextMax - 1));
                std::memcpy(item->pszText, t->text.data(), n);
                item->pszText[n] = '\0';
            }
            if (item->mask & TVIF_STATE)
                item->state = state_of(*s, item->hItem) & (item->stateMask ? item->stateMask : 0xFFFF);
            if (item->mask & TVIF_PARAM)
                item->lParam = t->data;
            if (item->mask & TVIF_IMAGE)
                item->iImage = t->image;
            if (item->mask & TVIF_SELECTEDIMAGE)
                item->iSelectedImage = t->selectedImage;
            if (item->mask & TVIF_CHILDREN)
                item->cChildren = t->q->childCount() > 0 ? 1 : 0;
            return TRUE;
        }
        if (item->mask & TVIF_TEXT) {
            t->text = item->pszText ? item->pszText : "";
            t->q->setText(0, qstr_from_ansi(t->text));
        }
        if (item->mask & TVIF_PARAM)
            t->data = item->lParam;
        if (item->mask & TVIF_IMAGE)
            t->image = item->iImage;
        if (item->mask & TVIF_SELECTEDIMAGE)
            t->selectedImage = item->iSelectedImage;
        // Of the state bits, only TVIS_EXPANDEDONCE and TVIS_CUT are taken, and each only when its
        // stateMask bit is set.
        if ((item->mask & TVIF_STATE) && (item->stateMask & TVIS_EXPANDEDONCE))
            t->expandedOnce = item->state & TVIS_EXPANDEDONCE;
        if ((item->mask & TVIF_STATE) && (item->stateMask & TVIS_CUT)) {
            // A disabled item is drawn in the palette's grey and takes neither click nor keys.
            t->cut = (item->state & TVIS_CUT) != 0;
            const Qt::ItemFlags live = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            ++s->guard;
            // Changed under guard, so a selection change Qt makes while the flags change sends no
            // notification.
            t->q->setFlags(t->cut ? t->q->flags() & ~live : t->q->flags() | live);
            --s->guard;
        }
        // The icon is reapplied after every set, because the image number may have changed.
        apply_icon(*s, *t);
        return TRUE;
    }
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(s->items.size());
    // Installs the new list, redraws every item's icon from it (0 clears them all) and returns the
    // previous handle.
    case TVM_SETIMAGELIST: {
        const HIMAGELIST old = s->images;
        s->images = static_cast<HIMAGELIST>(lParam);
        for (auto& [id, t] : s->items)
            apply_icon(*s, t);
        return old;
    }
    // The item handle arrives in rect->left, placed there by TreeView_GetItemRect. An item under a
    // collapsed ancestor, or one with no visible row, returns FALSE.
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
            return FALSE;
        // The item comes in the rectangle's first field, as it always has.
        const auto id = static_cast<HTREEITEM>(rect->left);
        TreeItem* t = item_of(*s, id);
        if (!t)
            return FALSE;
        for (QTreeWidgetItem* p = t->q->parent(); p; p = p->parent())
            if (!p->isExpanded())
                return FALSE;
        // visualItemRect is in viewport coordinates. QRect's right() and bottom() are inclusive,
        // so one is added when the RECT is built: a row 100 wide starting at x 0 gives right 100.
        QRect row = s->tree->visualItemRect(t->q);
        if (!row.isValid())
            return FALSE;
        // Text only: the box skips the icon plus 4 pixels and is the text's advance plus 6 wide.
        // With a 16-pixel icon, a row starting at 20 and text 50 wide give left 40 and width 56.
        if (wParam) {
            const int icon = t->q->icon(0).isNull() ? 0 : s->tree->iconSize().width() + 4;
            const int text = QFontMetrics(s->tree->font()).horizontalAdvance(t->q->text(0));
            row = QRect(row.left() + icon, row.top(), text + 6, row.height());
        }
        *rect = RECT{row.left(), row.top(), row.right() + 1, row.bottom() + 1};
        return TRUE;
    }
    // The point is in viewport coordinates, as itemAt expects. The only flags reported are
    // TVHT_ONITEM and TVHT_NOWHERE, and the found handle or 0 is also the result.
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info)
            return 0;
        QTreeWidgetItem* q = s->tree->itemAt(QPoint(info->pt.x, info->pt.y));
        info->hItem = id_of(q);
        info->flags = q ? TVHT_ONITEM : TVHT_NOWHERE;
        return info->hItem;
    }
    // Dialog navigation leaves arrow keys and characters to the tree.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- tooltips ----------------------------------------------------------------------------

namespace {

// One tool: the window whose Qt tooltip shows the text.
struct Tool {
    HWND window = 0;
    std::string text;
};
// Tools per tooltip window. TooltipProc's operator[] creates an entry on any message, and
// WM_NCDESTROY erases it.
std::map<HWND, std::vector<Tool>>& tips()
{
    static std::map<HWND, std::vector<Tool>> m;
    return m;
}

// Sets the tooltip on both the frame and the client widget. When inactive the text is empty, which
// makes Qt show no tooltip.
void show_tip(HWND tool, const std::string& text, bool active)
{
    const QString t = active ? qstr_from_ansi(text) : QString();
    if (QWidget* f = core::FrameOf(tool))
        f->setToolTip(t);
    if (QWidget* c = core::ClientWidgetOf(tool))
        c->setToolTip(t);
}

} // namespace

LRESULT TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& tools = tips()[hwnd];
    const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
    auto find = [&](const TOOLINFO* info) -> Tool* {
        if (!info)
            return nullptr;
        // The tool's window is uId when TTF_IDISHWND is set, otherwise the TOOLINFO's hwnd.
        const HWND w = (info->uFlags & TTF_IDISHWND) ? static_cast<HWND>(info->uId) : info->hwnd;
        for (Tool& t : tools)
            if (t.window == w)
                return &t;
        return nullptr;
    };
    switch (msg) {
    // Only TTF_IDISHWND tools naming a live window are accepted. Adding the same window again
    // replaces its text instead of adding a duplicate, and the tip shows only while the tooltip
    // window is enabled.
    case TTM_ADDTOOL: {
        if (!ti || !(ti->uFlags & TTF_IDISHWND) || !IsWindow(static_cast<HWND>(ti->uId)))
            return FALSE;
        Tool* t = find(ti);
        if (!t) {
            tools.push_back(Tool{static_cast<HWND>(ti->uId), {}});
            t = &tools.back();
        }
        t->text = ti->lpszText ? ti->lpszText : "";
        show_tip(t->window, t->text, IsWindowEnabled(hwnd));
        return TRUE;
    }
    // The new text is shown at once as active, and an unknown tool is ignored.
    case TTM_UPDATETIPTEXT:
        if (Tool* t = find(ti)) {
            t->text = ti->lpszText ? ti->lpszText : "";
            show_tip(t->window, t->text, true);
        }
        return 0;
    case TTM_DELTOOL:
        if (Tool* t = find(ti)) {
            show_tip(t->window, std::string(), false);
            // Erases by index, computed from the pointer's offset into the vector.
            tools.erase(tools.begin() + (t - tools.data()));
        }
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tools.size());
    // Shows or clears every tool's tip while keeping the texts, so a later activation brings them
    // back.
    case TTM_ACTIVATE:
        for (const Tool& t : tools)
            show_tip(t.window, t.text, wParam != 0);
        return 0;
    // wParam names the tool window and lParam a buffer of at least 256 bytes. A 300-character text
    // copies 255 bytes and returns 255; an unknown tool gives an empty string and 0.
    case TTM_GETTIPTEXT_PLAT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out)
            return 0;
        out[0] = '\0';
        for (const Tool& t : tools)
            if (t.window == static_cast<HWND>(wParam)) {
                const size_t n = std::min<size_t>(t.text.size(), 255);
                std::memcpy(out, t.text.data(), n);
                out[n] = '\0';
                return static_cast<LRESULT>(n);
            }
        return 0;
    }
    // Removes the tips of tool windows that still exist, then forgets this tooltip window's tools.
    case WM_NCDESTROY:
        for (const Tool& t : tools)
            if (IsWindow(t.window))
                show_tip(t.window, std::string(), false);
        tips().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace plat::controls

namespace plat {

// The static flag makes repeated calls do nothing. The first call registers the tree class, with
// MakeTree building its widget, and the tooltip class as a class without a widget.
void InitCommonControls()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitControls();
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = controls::TreeProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = WC_TREEVIEW;
    core::RegisterWidgetClass(wc, controls::MakeTree);
    WNDCLASS tc;
    tc.lpfnWndProc = controls::TooltipProc;
    tc.lpszClassName = TOOLTIPS_CLASS;
    RegisterClass(&tc);
}

// A width or height of 0 or less returns 0, and no list is made.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0)
        return 0;
    const HIMAGELIST h = NextObjectHandle();
    controls::ImageListRec r;
    r.cx = cx;
    r.cy = cy;
    r.masked = flags & ILC_MASK;
    controls::image_lists()[h] = std::move(r);
    return h;
}

BOOL ImageList_Destroy(HIMAGELIST list) { return controls::image_lists().erase(list) ? TRUE : FALSE; }

// Cuts the bitmap into cx-wide strips from left to right, and a partial strip at the right edge is
// dropped. A 40×16 bitmap in a 16×16 list yields strips at x 0 and 16, because 32 + 16 > 40.
// Returns the first new index, or -1 if none was added.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask)
{
    controls::ImageListRec* l = controls::find_list(list);
    auto bmp = gdi::Find<gdi::Bitmap>(bitmap, gdi::Kind::Bitmap);
    if (!l || !bmp || bmp->image.isNull())
        return -1;
    const QImage& src = bmp->image;
    const int first = static_cast<int>(l->images.size());
    // Alpha is forced to opaque on both the key and each pixel, so a pixel matching the mask
    // colour compares equal whatever alpha the bitmap holds.
    const QRgb key = detail::ToQRgb(mask) | 0xFF000000u;
    for (int x0 = 0; x0 + l->cx <= src.width(); x0 += l->cx) {
        QImage img(l->cx, l->cy, QImage::Format_ARGB32);
        // Starts fully transparent, so rows below the bitmap's height stay clear.
        img.fill(0);
        for (int y = 0; y < l->cy && y < src.height(); ++y)
            for (int x = 0; x < l->cx; ++x) {
                const QRgb px = src.pixel(x0 + x, y) | 0xFF000000u;
                img.setPixel(x, y, px == key ? 0u : px);
            }
        l->images.push_back(std::move(img));
    }
    return static_cast<int>(l->images.size()) > first ? first : -1;
}

// Each TreeView_ wrapper sends its message to the tree window and casts the result back; TreeProc
// does the work.
HTREEITEM TreeView_InsertItem(HWND tree, const TVINSERTSTRUCT* ins)
{
    return static_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(ins)));
}
BOOL TreeView_Expand(HWND tree, HTREEITEM item, UINT code)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_EXPAND, code, static_cast<LPARAM>(item)));
}
BOOL TreeView_EnsureVisible(HWND tree, HTREEITEM item)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(item)));
}
HTREEITEM TreeView_GetNextItem(HWND tree, HTREEITEM item, UINT code)
{
    return static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, code, static_cast<LPARAM>(item)));
}
BOOL TreeView_Select(HWND tree, HTREEITEM item, UINT code)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_SELECTITEM, code, static_cast<LPARAM>(item)));
}
BOOL TreeView_SetItem(HWND tree, const TVITEM* item)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL TreeView_GetItem(HWND tree, TVITEM* item)
{
    return static_cast<BOOL>(SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
UINT TreeView_GetCount(HWND tree) { return static_cast<UINT>(SendMessage(tree, TVM_GETCOUNT, 0, 0)); }
HIMAGELIST TreeView_SetImageList(HWND tree, HIMAGELIST list, int which)
{
    return static_cast<HIMAGELIST>(SendMessage(tree, TVM_SETIMAGELIST, static_cast<WPARAM>(which), static_cast<LPARAM>(list)));
}
// A null rect returns FALSE without sending. Otherwise the item is packed into rect->left, the
// field TVM_GETITEMRECT reads it from.
BOOL TreeView_GetItemRect(HWND tree, HTREEITEM item, RECT* rect, BOOL textOnly)
{
    if (!rect)
        return FALSE;
    *rect = RECT{};
    rect->left = static_cast<LONG>(item);
    return static_cast<BOOL>(SendMessage(tree, TVM_GETITEMRECT, textOnly ? 1 : 0, reinterpret_cast<LPARAM>(rect)));
}

// Fills info->hItem and info->flags and returns the handle that was hit, or 0.
HTREEITEM TreeView_HitTest(HWND tree, TVHITTESTINFO* info)
{
    return static_cast<HTREEITEM>(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}

} // namespace plat
