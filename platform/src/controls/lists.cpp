// LISTBOX and COMBOBOX over QListWidget and QComboBox; the texts and item
// data live here, the Qt views only show them.
#include "controls/controls_p.h"
#include "plat/gdi.h"
#include "text_qt_p.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <cctype>
#include <climits>
#include <cstring>
#include <strings.h>

namespace plat::controls {

namespace {

// One row of a list or combo box: the text it shows and compares, and the value set by
// LB_SETITEMDATA or CB_SETITEMDATA. In a list box without strings, the value passed to add or
// insert lands in data and text stays empty.
struct Item {
    std::string text;
    uintptr_t data = 0;
};

// Copies s and a terminating zero into the caller's buffer and returns the length without the
// zero. A null buffer gives LB_ERR, which is also what the combo-box callers get, since they
// return this result unchanged.
int copy_item(const std::string& s, LPARAM buf)
{
    char* out = reinterpret_cast<char*>(buf);
    if (!out)
        return static_cast<int>(LB_ERR);
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = '\0';
    return static_cast<int>(s.size());
}

// Linear scan with a case-insensitive compare. Because equal texts count as "not after", a new
// entry goes behind its equals. Example: "apple", "Banana", "cherry" plus "banana" gives 2,
// between "Banana" and "cherry".
int sorted_position(const std::vector<Item>& items, const std::string& text)
{
    int i = 0;
    while (i < static_cast<int>(items.size()) &&
           strcasecmp(items[static_cast<size_t>(i)].text.c_str(), text.c_str()) <= 0)
        ++i;
    return i;
}

// Case-insensitive search that starts after row start and wraps round, so each row is tried
// exactly once and start itself comes last. A prefix match is used unless exact is set; an empty
// prefix matches the first row tried.
int find_string(const std::vector<Item>& items, int start, const char* text, bool exact)
{
    if (!text || items.empty())
        return -1;
    const int n = static_cast<int>(items.size());
    const size_t len = std::strlen(text);
    // Example: with 5 rows and start 3, rows 4, 0, 1, 2, 3 are tried. Both -1 and any start
    // outside the rows begin the search at row 0.
    const int from = (start < -1 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        const std::string& t = items[static_cast<size_t>(i)].text;
        if (exact ? strcasecmp(t.c_str(), text) == 0 : strncasecmp(t.c_str(), text, len) == 0)
            return i;
    }
    return -1;
}

// ---- LISTBOX -----------------------------------------------------------------------

struct ListState : ControlBase {
    // The Qt rows carry no text; the delegate paints from items. Rows and items must therefore
    // stay index-aligned, which every change keeps by editing both together.
    ListState() : ControlBase(Kind::ListBox) {}
    QListWidget* list = nullptr;
    std::vector<Item> items;
    // The LB_SETTABSTOPS values, kept in dialog units and turned into pixels at paint time, so a
    // new font moves the stops.
    std::vector<int> tabsDlu; // empty: every 32 units
    // Replaced in MakeListBox by the font height, and for owner-draw lists by the parent's
    // WM_MEASUREITEM answer.
    int itemHeight = 13;
    bool ownerDraw = false;
    // False only for owner-draw lists without LBS_HASSTRINGS; their add and insert messages store
    // lParam as item data.
    bool hasStrings = true;
};

// Null when hwnd is gone or is not a list box, so callers can keep an HWND across calls that may
// destroy the window.
ListState* list_state(HWND hwnd)
{
    ControlBase* c = StateOf(hwnd);
    return c && c->kind == Kind::ListBox ? static_cast<ListState*>(c) : nullptr;
}

// A system colour index turned into a QColor through GetSysColor.
QColor sys(int index) { return QColor::fromRgb(detail::ToQRgb(GetSysColor(index))); }

class ListDelegate : public QStyledItemDelegate {
public:
    ListDelegate(HWND h, QObject* parent) : QStyledItemDelegate(parent), hwnd_(h) {}
    // The row height comes from the state, so LB_SETITEMHEIGHT and WM_SETFONT take effect once
    // doItemsLayout asks again; 13 is used once the state is gone.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        ListState* s = list_state(hwnd_);
        return QSize(10, s ? s->itemHeight : 13);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        // The row is checked against items because a paint can arrive while the state is gone or
        // the two lists differ in length.
        ListState* s = list_state(hwnd_);
        if (!s || index.row() < 0 || index.row() >= static_cast<int>(s->items.size()))
            return;
        const Item& item = s->items[static_cast<size_t>(index.row())];
        const bool selected = opt.state & QStyle::State_Selected;
        const bool focus = (opt.state & QStyle::State_HasFocus) != 0;
        // Owner-draw rows are drawn by the parent through WM_DRAWITEM into an image the size of
        // the row, with coordinates starting at 0,0. The image is then painted at the row's place
        // in the view.
        if (s->ownerDraw) {
            UINT state = 0;
            if (selected)
                state |= ODS_SELECTED;
            if (focus)
                state |= ODS_FOCUS;
            const QRect r(0, 0, opt.rect.width(), opt.rect.height());
            const QImage img = DrawItemImage(hwnd_, ODT_LISTBOX, static_cast<UINT>(index.row()),
                                             ODA_DRAWENTIRE, state, r.size(), item.data, r);
            p->drawImage(opt.rect.topLeft(), img);
            return;
        }
        // Selected rows use the system highlight colours; the others use the palette that
        // MakeListBox and ApplyControlColor set.
        p->fillRect(opt.rect, selected ? sys(COLOR_HIGHLIGHT) : opt.palette.color(QPalette::Base));
        p->setPen(selected ? sys(COLOR_HIGHLIGHTTEXT) : opt.palette.color(QPalette::Text));
        p->setFont(opt.font);
        const QFontMetrics fm(opt.font);
        const bool tabs = GetWindowLong(hwnd_, GWL_STYLE) & LBS_USETABSTOPS;
        int bx = 0, by = 0;
        BaseUnits(s->font, &bx, &by);
        // Returns the pixel x of the next stop strictly after x; a stop t in dialog units is
        // t*bx/4 pixels.
        auto stop_after = [&](int x) {
            // Tab stops are in dialog units; a single stop repeats.
            if (s->tabsDlu.size() > 1) {
                for (int t : s->tabsDlu) {
                    const int px = t * bx / 4;
                    if (px > x)
                        return px;
                }
            }
            // With bx 8 and no stops, every is 64, so x 70 moves to 128. A single stop of 10
            // repeats every 20 pixels. With stops 20 and 40, the stops fall at 40 and 80; past 80
            // the 32-unit spacing applies, so x 90 moves to 128.
            const int every = std::max(1, (s->tabsDlu.size() == 1 ? s->tabsDlu[0] : 32) * bx / 4);
            return (x / every + 1) * every;
        };
        int x = 0;
        // Text is drawn from its baseline, one ascent below the row top, and two pixels in from
        // the left edge.
        const int y = opt.rect.top() + fm.ascent();
        const QString text = qstr_from_ansi(item.text);
        const QStringList parts = tabs ? text.split(QLatin1Char('\t')) : QStringList{text};
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                x = stop_after(x);
            p->drawText(opt.rect.left() + 2 + x, y, parts[i]);
            x += fm.horizontalAdvance(parts[i]);
        }
        // The focus frame uses the same text and fill pair as the row, so its contrast check is
        // made against what is actually behind it.
        if (focus)
            DrawFocusMark(*p, opt.rect.adjusted(0, 0, -1, -1),
                          selected ? sys(COLOR_HIGHLIGHTTEXT) : opt.palette.color(QPalette::Text),
                          selected ? sys(COLOR_HIGHLIGHT) : opt.palette.color(QPalette::Base));
    }
private:
    HWND hwnd_;
};

// A list with the keyboard and no current row (nothing chosen yet, or no
// rows) still shows it has the keyboard: the frame goes round the first
// row, or round the whole inside when there is none.
class List : public QListWidget {
public:
    explicit List(QWidget* parent) : QListWidget(parent) {}
protected:
    void paintEvent(QPaintEvent* e) override
    {
        // Qt paints the rows first; the extra frame is only drawn while the list has the focus and
        // no current row.
        QListWidget::paintEvent(e);
        if (!hasFocus() || currentIndex().isValid())
            return;
        QPainter p(viewport());
        const QRect first = count() > 0 ? visualItemRect(item(0)) : QRect();
        const QRect inside = viewport()->rect().adjusted(0, 0, -1, -1);
        // The first row's rectangle, clipped to the viewport, when that row is at least partly in
        // view; otherwise the whole viewport. One is taken off each far edge because DrawFocusMark
        // treats r as inclusive.
        const QRect r = first.isValid() && inside.intersects(first) ? first.adjusted(0, 0, -1, -1).intersected(inside)
                                                                    : inside;
        DrawFocusMark(p, r, palette().color(QPalette::Text), palette().color(QPalette::Base));
    }
};

// Raising the guard keeps any selection signal caused by Qt's insert from reaching the parent as
// LBN_SELCHANGE. The Qt row is left blank because the delegate paints the text.
void list_insert(ListState& s, int at, Item item)
{
    s.items.insert(s.items.begin() + at, std::move(item));
    ++s.guard;
    s.list->insertItem(at, QString());
    --s.guard;
}

} // namespace

QWidget* MakeListBox(HWND hwnd, QWidget* parent)
{
    // The state gets its HWND before Register, which is the last step, so StateOf finds nothing
    // for this window until the widget is fully set up.
    auto* s = new ListState();
    s->hwnd = hwnd;
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    DropLayerScrollBars(hwnd);
    auto* l = new List(parent);
    l->setFrameShape(QFrame::NoFrame);
    l->setUniformItemSizes(true);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    // LBS_DISABLENOSCROLL keeps the bar always shown; WS_VSCROLL shows it only when the rows
    // overflow; with neither, the list never shows one.
    l->setVerticalScrollBarPolicy((style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn
                                  : (style & WS_VSCROLL)        ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setItemDelegate(new ListDelegate(hwnd, l));
    l->setFocusPolicy(Qt::StrongFocus);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Base, sys(COLOR_WINDOW));
    pal.setColor(QPalette::Text, sys(COLOR_WINDOWTEXT));
    l->setPalette(pal);
    s->list = l;
    s->widget = l;
    s->keyTarget = l;
    s->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    l->setFont(QFontOf(s->font));
    s->itemHeight = FontHeight(s->font);
    // Either owner-draw style counts, and both are painted as fixed-height rows of itemHeight.
    s->ownerDraw = style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
    s->hasStrings = !s->ownerDraw || (style & LBS_HASSTRINGS);
    // The selection, not the caret: Qt puts its caret on the first row when
    // the list gets the focus, which selects nothing.
    QObject::connect(l, &QListWidget::itemSelectionChanged, [hwnd] {
        ListState* st = list_state(hwnd);
        if (st && !st->guard && (GetWindowLong(hwnd, GWL_STYLE) & LBS_NOTIFY))
            core::QtEntry([&] { Notify(hwnd, LBN_SELCHANGE); }, true);
    });
    // A double click is not checked against the guard, since only user input produces it.
    QObject::connect(l, &QListWidget::itemDoubleClicked, [hwnd](QListWidgetItem*) {
        if (GetWindowLong(hwnd, GWL_STYLE) & LBS_NOTIFY)
            core::QtEntry([&] { Notify(hwnd, LBN_DBLCLK); }, true);
    });
    Register(s);
    return l;
}

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A framework object waiting to attach takes WM_CREATE and everything after it. ListBoxProc is
    // handed over as the procedure that Default() calls, so the cases below still run through it.
    if (msg == WM_CREATE)
        if (WNDPROC next = TakePendingAttach(hwnd, ListBoxProc))
            return next(hwnd, msg, wParam, lParam);
    ListState* s = list_state(hwnd);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const int count = static_cast<int>(s->items.size());
    // The value goes through intptr_t so that a wParam of (WPARAM)-1 reads as -1 rather than as a
    // huge count.
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    const bool valid = index >= 0 && index < count;
    // WM_SETFONT is handled before the general path so the row height follows the new font.
    // Owner-draw lists keep the height they measured.
    if (msg == WM_SETFONT) {
        LRESULT r = 0;
        CommonMessage(*s, msg, wParam, lParam, &r);
        if (!s->ownerDraw)
            s->itemHeight = FontHeight(s->font);
        s->list->doItemsLayout();
        return 0;
    }
    LRESULT res = 0;
    if (CommonMessage(*s, msg, wParam, lParam, &res))
        return res;
    switch (msg) {
    case WM_CREATE: {
        ApplyControlColor(hwnd, WM_CTLCOLORLISTBOX);
        // The parent is offered the font height as the default and may change it. The state is
        // looked up again because the parent's handler may have destroyed the window; a zero
        // answer becomes 1.
        if (s->ownerDraw) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_LISTBOX;
            mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            RECT rc;
            GetClientRect(hwnd, &rc);
            mis.itemWidth = static_cast<UINT>(rc.right);
            mis.itemHeight = static_cast<UINT>(s->itemHeight);
            SendMessage(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
            if ((s = list_state(hwnd)) != nullptr)
                s->itemHeight = std::max(1, static_cast<int>(mis.itemHeight));
        }
        return 0;
    }
    case WM_NCDESTROY:
        Unregister(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        Item item;
        if (s->hasStrings)
            item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        else
            item.data = static_cast<uintptr_t>(lParam);
        // For LB_INSERTSTRING, -1 appends and index equal to count appends; anything above count
        // fails. Example: with 3 rows, index 3 and -1 both give row 3, and index 4 gives LB_ERR.
        // Sorting applies only to LB_ADDSTRING in lists that hold strings.
        int at = count;
        if (msg == LB_INSERTSTRING) {
            if (index > count)
                return LB_ERR;
            if (index >= 0)
                at = index;
        } else if ((GetWindowLong(hwnd, GWL_STYLE) & LBS_SORT) && s->hasStrings) {
            at = sorted_position(s->items, item.text);
        }
        list_insert(*s, at, std::move(item));
        return at;
    }
    case LB_DELETESTRING:
        if (!valid)
            return LB_ERR;
        s->items.erase(s->items.begin() + index);
        ++s->guard;
        delete s->list->takeItem(index);
        --s->guard;
        // The result is the number of rows left.
        return count - 1;
    case LB_RESETCONTENT:
        s->items.clear();
        ++s->guard;
        s->list->clear();
        --s->guard;
        return 0;
    // Any index outside the rows, including -1, clears the selection and returns LB_ERR. The guard
    // keeps the change from being reported as LBN_SELCHANGE.
    case LB_SETCURSEL:
        ++s->guard;
        if (valid) {
            s->list->setCurrentRow(index);
            s->list->scrollToItem(s->list->item(index));
        } else {
            s->list->setCurrentRow(-1);
            s->list->clearSelection();
        }
        --s->guard;
        return valid ? index : LB_ERR;
    case LB_GETCURSEL: {
        // A current row only counts when it is also selected, because Qt can place its caret on a
        // row without selecting it.
        const int row = s->list->currentRow();
        return row >= 0 && s->list->item(row) && s->list->item(row)->isSelected() ? row : LB_ERR;
    }
    case LB_GETTEXT:
        if (!valid)
            return LB_ERR;
        // Lists without strings copy out the raw bytes of the item's data value and report its
        // size as the length.
        if (!s->hasStrings) {
            if (lParam)
                std::memcpy(reinterpret_cast<void*>(lParam), &s->items[static_cast<size_t>(index)].data, sizeof(uintptr_t));
            return sizeof(uintptr_t);
        }
        return copy_item(s->items[static_cast<size_t>(index)].text, lParam);
    case LB_GETTEXTLEN:
        return valid ? static_cast<LRESULT>(s->hasStrings ? s->items[static_cast<size_t>(index)].text.size() : sizeof(uintptr_t)) : LB_ERR;
    case LB_GETCOUNT:
        return count;
    case LB_GETITEMDATA:
        return valid ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid)
            return LB_ERR;
        s->items[static_cast<size_t>(index)].data = static_cast<uintptr_t>(lParam);
        return 0;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        const int at = find_string(s->items, index, reinterpret_cast<const char*>(lParam), msg == LB_FINDSTRINGEXACT);
        return at < 0 ? LB_ERR : at;
    }
    case LB_SELECTSTRING: {
        // Prefix search from after wParam. The selection then goes through LB_SETCURSEL, so it is
        // guarded and scrolled into view in the same way.
        const int at = find_string(s->items, index, reinterpret_cast<const char*>(lParam), false);
        if (at < 0)
            return LB_ERR;
        ListBoxProc(hwnd, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        return at;
    }
    case LB_SETTABSTOPS: {
        // A count of 0 clears the stops back to the 32-unit default. A negative count, or stops
        // given with no array, fails and leaves the old stops in place.
        const int n = static_cast<int>(wParam);
        const int* stops = reinterpret_cast<const int*>(lParam);
        if (n < 0 || (n > 0 && !stops))
            return FALSE;
        s->tabsDlu.assign(stops, stops + n);
        s->list->viewport()->update();
        return TRUE;
    }
    case LB_GETITEMHEIGHT:
        return s->itemHeight;
    case LB_SETITEMHEIGHT:
        // Only heights of 1 to 255 are accepted. The relayout makes the delegate's sizeHint be
        // asked again.
        if (lParam <= 0 || lParam > 255)
            return LB_ERR;
        s->itemHeight = static_cast<int>(lParam);
        s->list->doItemsLayout();
        return 0;
    case LB_GETTOPINDEX: {
        // The row under the viewport's top-left corner; 0 when there are no rows.
        const QModelIndex top = s->list->indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
    }
    case LB_SETTOPINDEX:
        if (!valid)
            return LB_ERR;
        s->list->scrollToItem(s->list->item(index), QAbstractItemView::PositionAtTop);
        return 0;
    case LB_GETITEMRECT: {
        if (!valid || !lParam)
            return LB_ERR;
        // Qt rectangles are inclusive and RECT is exclusive, hence the +1. Example: a row from y
        // 13 with height 13 has a Qt bottom of 25, so the RECT bottom is 26.
        const QRect r = s->list->visualItemRect(s->list->item(index));
        *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return 0;
    }
    case LB_GETSEL:
        return valid ? (s->list->item(index)->isSelected() ? 1 : 0) : LB_ERR;
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave arrow and character keys to the list.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- COMBOBOX ----------------------------------------------------------------------

namespace {

struct ComboState : ControlBase {
    ComboState() : ControlBase(Kind::ComboBox) {}
    QComboBox* combo = nullptr;
    std::vector<Item> items;
    // The height of the dropped list, taken from the creation height in MakeComboBox; it sets how
    // many rows the popup shows.
    int listHeight = 0;
};

ComboState* combo_state(HWND hwnd)
{
    ControlBase* c = StateOf(hwnd);
    return c && c->kind == Kind::ComboBox ? static_cast<ComboState*>(c) : nullptr;
}

class Combo : public QComboBox {
public:
    Combo(HWND h, QWidget* p) : QComboBox(p), hwnd_(h) {}
    void showPopup() override
    {
        // The parent hears CBN_DROPDOWN before the list opens. The popup is shown only if the
        // control survived that handler.
        core::QtEntry([&] { Notify(hwnd_, CBN_DROPDOWN); }, true);
        if (combo_state(hwnd_))
            QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // CBN_CLOSEUP is sent only when a visible popup was actually closed, so hiding a closed
        // list stays silent.
        const bool shown = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (shown)
            core::QtEntry([&] { Notify(hwnd_, CBN_CLOSEUP); }, true);
    }
protected:
    // The keyboard's place: a dotted frame inside the field (the style
    // frames the focus only after a Tab it saw itself).
    void paintEvent(QPaintEvent* e) override
    {
        QComboBox::paintEvent(e);
        if (!hasFocus())
            return;
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The edit field's rectangle, one pixel wider to the left and one shorter at the bottom,
        // clipped inside the widget's outer pixel. The colours follow the field: base and text
        // when editable, button colours when not.
        QRect r = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        r = r.adjusted(-1, 0, 0, -1).intersected(rect().adjusted(1, 1, -2, -2));
        QPainter p(this);
        const QPalette::ColorRole back = isEditable() ? QPalette::Base : QPalette::Button;
        const QPalette::ColorRole text = isEditable() ? QPalette::Text : QPalette::ButtonText;
        DrawFocusMark(p, r, palette().color(text), palette().color(back));
    }
private:
    HWND hwnd_;
};

void combo_visible_items(ComboState& s)
{
    // Example: a list height of 129 with a 13-pixel font shows 9 rows. At least one row is always
    // shown, and a zero font height is treated as 1.
    const int h = FontHeight(s.font);
    s.combo->setMaxVisibleItems(std::max(1, s.listHeight / std::max(1, h)));
}

} // namespace

QWidget* MakeComboBox(HWND hwnd, QWidget* parent)
{
    auto* s = new ComboState();
    s->hwnd = hwnd;
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    // A combo's scroll-bar style belongs to its dropped list, which Qt
    // scrolls itself: drawn beside the field it looked like a spin control.
    DropLayerScrollBars(hwnd);
    auto* c = new Combo(hwnd, parent);
    // Drop-down and simple combos get an editable field; the drop-down-list type shows only the
    // chosen item.
    const bool editable = (style & 0x3) == CBS_DROPDOWN || (style & 0x3) == CBS_SIMPLE;
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setFocusPolicy(Qt::StrongFocus);
    s->combo = c;
    s->widget = c;
    // Built key events go to the line edit when there is one, so typed keys reach the text.
    s->keyTarget = editable ? static_cast<QWidget*>(c->lineEdit()) : c;
    s->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    c->setFont(QFontOf(s->font));
    // The creation height includes the dropped list; the window itself is
    // only as high as its edit field.
    if (core::WindowRec* r = core::Find(hwnd)) {
        // Example: with a 13-pixel font the field is 21 high. A creation height of 150 leaves 129
        // for the list, and the window shrinks to 21 plus its non-client top and bottom.
        const int edit = FontHeight(s->font) + 8;
        s->listHeight = std::max(0, r->rect.height() - edit);
        r->rect.setHeight(edit + r->nc.top() + r->nc.bottom());
    }
    combo_visible_items(*s);
    QObject::connect(c, &QComboBox::currentIndexChanged, [hwnd](int) {
        ComboState* st = combo_state(hwnd);
        if (st && !st->guard)
            core::QtEntry([&] { Notify(hwnd, CBN_SELCHANGE); }, true);
    });
    if (editable)
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, [hwnd](const QString&) {
            core::QtEntry([&] { Notify(hwnd, CBN_EDITCHANGE); }, true);
        });
    Register(s);
    return c;
}

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE)
        if (WNDPROC next = TakePendingAttach(hwnd, ComboBoxProc))
            return next(hwnd, msg, wParam, lParam);
    ComboState* s = combo_state(hwnd);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const int count = static_cast<int>(s->items.size());
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    const bool valid = index >= 0 && index < count;
    LRESULT res = 0;
    // The general path answers WM_SETFONT. The popup's row count is then worked out again from the
    // new font height.
    if (CommonMessage(*s, msg, wParam, lParam, &res)) {
        if (msg == WM_SETFONT)
            combo_visible_items(*s);
        return res;
    }
    switch (msg) {
    case WM_NCDESTROY:
        Unregister(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        Item item;
        // Unlike the list box, the combo shows its text through Qt, so the text is handed to the
        // Qt item as well as kept in items.
        item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        int at = count;
        if (msg == CB_INSERTSTRING) {
            if (index > count)
                return CB_ERR;
            if (index >= 0)
                at = index;
        } else if (GetWindowLong(hwnd, GWL_STYLE) & CBS_SORT) {
            at = sorted_position(s->items, item.text);
        }
        const QString t = qstr_from_ansi(item.text);
        s->items.insert(s->items.begin() + at, std::move(item));
        ++s->guard;
        // The current index is read before the insert. If nothing was chosen, the choice Qt makes
        // when the first item is added is cleared again.
        const int cur = s->combo->currentIndex();
        s->combo->insertItem(at, t);
        // Qt selects the first item added; the classic list starts with none.
        if (cur < 0)
            s->combo->setCurrentIndex(-1);
        --s->guard;
        return at;
    }
    case CB_DELETESTRING:
        if (!valid)
            return CB_ERR;
        s->items.erase(s->items.begin() + index);
        ++s->guard;
        s->combo->removeItem(index);
        --s->guard;
        return count - 1;
    case CB_RESETCONTENT:
        s->items.clear();
        ++s->guard;
        s->combo->clear();
        // An editable field is emptied too, so no old text is left without items.
        if (s->combo->isEditable())
            s->combo->setEditText(QString());
        --s->guard;
        return CB_OKAY;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return s->combo->currentIndex() >= 0 ? s->combo->currentIndex() : CB_ERR;
    case CB_SETCURSEL:
        ++s->guard;
        // An index outside the items, including -1, clears the choice and returns CB_ERR; the
        // guard keeps CBN_SELCHANGE from being sent.
        s->combo->setCurrentIndex(valid ? index : -1);
        --s->guard;
        return valid ? index : CB_ERR;
    case CB_GETLBTEXT:
        return valid ? copy_item(s->items[static_cast<size_t>(index)].text, lParam) : CB_ERR;
    case CB_GETLBTEXTLEN:
        return valid ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].text.size()) : CB_ERR;
    case CB_GETITEMDATA:
        return valid ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].data) : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid)
            return CB_ERR;
        s->items[static_cast<size_t>(index)].data = static_cast<uintptr_t>(lParam);
        return CB_OKAY;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
        const int at = find_string(s->items, index, reinterpret_cast<const char*>(lParam), msg == CB_FINDSTRINGEXACT);
        return at < 0 ? CB_ERR : at;
    }
    case CB_SELECTSTRING: {
        const int at = find_string(s->items, index, reinterpret_cast<const char*>(lParam), false);
        if (at < 0)
            return CB_ERR;
        ComboBoxProc(hwnd, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        return at;
    }
    case CB_SHOWDROPDOWN:
        // This goes through the Combo overrides, so CBN_DROPDOWN and CBN_CLOSEUP are sent as if
        // the user had opened or closed the list.
        if (wParam)
            s->combo->showPopup();
        else
            s->combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->combo->view() && s->combo->view()->isVisible() ? TRUE : FALSE;
    case CB_LIMITTEXT:
        if (s->combo->lineEdit())
            s->combo->lineEdit()->setMaxLength(wParam == 0 ? INT_MAX : static_cast<int>(std::min<WPARAM>(wParam, INT_MAX)));
        return TRUE;
    case WM_SETTEXT:
        // The default procedure stores the window text as well. An editable field then shows it
        // under the guard; a field that can't be edited answers CB_ERR.
        DefWindowProc(hwnd, msg, wParam, lParam);
        if (s->combo->isEditable()) {
            ++s->guard;
            s->combo->setEditText(qstr_from_ansi(reinterpret_cast<const char*>(lParam)));
            --s->guard;
            return TRUE;
        }
        return CB_ERR;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::string t;
        // The text is what the field shows, or the chosen item's text, or empty when nothing is
        // chosen.
        if (s->combo->isEditable())
            t = ansi_from_qstr(s->combo->currentText());
        else if (s->combo->currentIndex() >= 0)
            t = s->items[static_cast<size_t>(s->combo->currentIndex())].text;
        if (msg == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(t.size());
        char* out = reinterpret_cast<char*>(lParam);
        // wParam is the buffer size including the zero. Example: with a size of 5 and "Hello
        // World", 4 characters and a zero are copied and 4 is returned.
        const int n = static_cast<int>(std::min<WPARAM>(wParam, INT_MAX));
        if (!out || n <= 0)
            return 0;
        const int len = std::min<int>(n - 1, static_cast<int>(t.size()));
        std::memcpy(out, t.data(), static_cast<size_t>(len));
        out[len] = '\0';
        return len;
    }
    case WM_GETDLGCODE:
        // Editable combos also report DLGC_HASSETSEL, in addition to arrows and characters.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->combo->isEditable() ? DLGC_HASSETSEL : 0);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace plat::controls
