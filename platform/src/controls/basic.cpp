// BUTTON, EDIT, STATIC and SCROLLBAR over Qt widgets.
#include "controls/controls_p.h"
#include "plat/gdi.h"
#include "text_qt_p.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include "core/widgets_p.h"
#include <QTextBlock>
#include <climits>
#include <cstring>
#include <vector>

namespace plat::controls {

// Finds the siblings that form hwnd's group. It walks back to the nearest sibling with WS_GROUP
// (hwnd itself counts) or to the first child, then forward up to, but not including, the next
// WS_GROUP sibling. With siblings A(WS_GROUP), B, C, D(WS_GROUP), GroupOf(C) is A, B, C and
// GroupOf(D) is just D. A window with no parent, or one missing from its parent's list, is a group
// of one.
std::vector<HWND> GroupOf(HWND hwnd)
{
    std::vector<HWND> out;
    const HWND parent = GetParent(hwnd);
    if (!parent)
        return {hwnd};
    std::vector<HWND> kids;
    // Siblings are taken in GW_CHILD/GW_HWNDNEXT order, which is the order the group runs follow.
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        kids.push_back(h);
    size_t at = 0;
    while (at < kids.size() && kids[at] != hwnd)
        ++at;
    if (at == kids.size())
        return {hwnd};
    size_t first = at;
    // The walk stops at index 0 even when the first child lacks WS_GROUP, so a run with no leading
    // mark starts at the first child.
    while (first > 0 && !(GetWindowLong(kids[first], GWL_STYLE) & WS_GROUP))
        --first;
    size_t last = at + 1;
    while (last < kids.size() && !(GetWindowLong(kids[last], GWL_STYLE) & WS_GROUP))
        ++last;
    out.assign(kids.begin() + static_cast<std::ptrdiff_t>(first), kids.begin() + static_cast<std::ptrdiff_t>(last));
    return out;
}

// Clears the layer's own scroll-bar styles and recomputes the non-client area, so the record no
// longer reserves room for bars that the Qt widget draws itself.
void DropLayerScrollBars(HWND hwnd)
{
    if (core::WindowRec* r = core::Find(hwnd)) {
        r->style &= ~(WS_VSCROLL | WS_HSCROLL);
        r->nc = core::ComputeNonClient(*r);
    }
}

namespace {

// Follows WM_GETTEXT rules: size is the buffer's capacity including the NUL. At most size-1 bytes
// are copied, the result is always terminated, and the byte count is returned. With size 4 and
// "hello" the buffer holds "hel" and 3 is returned. A null buffer or a zero size copies nothing
// and returns 0.
int copy_text(const std::string& s, WPARAM size, LPARAM buf)
{
    char* out = reinterpret_cast<char*>(buf);
    const int n = static_cast<int>(std::min<WPARAM>(size, INT_MAX));
    if (!out || n <= 0)
        return 0;
    const int len = std::min<int>(n - 1, static_cast<int>(s.size()));
    std::memcpy(out, s.data(), static_cast<size_t>(len));
    out[len] = '\0';
    return len;
}

// An unknown window reads as empty text.
std::string window_text(HWND hwnd)
{
    core::WindowRec* r = core::Find(hwnd);
    return r ? r->text : std::string();
}

} // namespace

// Owner draw: the parent draws into an image the size of the control.
QImage DrawItemImage(HWND hwnd, UINT ctlType, UINT itemId, UINT action, UINT state, QSize size,
                 uintptr_t data, const QRect& itemRect)
{
    // The parent draws through an ordinary DC made over an image target and carrying the control's
    // font. The DC is released before the image is handed back, so the caller gets only the
    // pixels.
    auto target = std::make_shared<ImageTarget>(size);
    const HDC dc = detail::CreateTargetDC(target);
    ControlBase* c = StateOf(hwnd);
    if (c && c->font)
        SelectObject(dc, c->font);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = itemId;
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    // QRect's right() and bottom() are inclusive while RECT is half-open, hence the +1: a 75 x 23
    // rect at the origin becomes {0, 0, 75, 23}.
    dis.rcItem = RECT{itemRect.left(), itemRect.top(), itemRect.right() + 1, itemRect.bottom() + 1};
    dis.itemData = data;
    core::QtEntry([&] {
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }, false);
    detail::ReleaseTargetDC(dc);
    return target->img;
}

namespace {

// ---- BUTTON -----------------------------------------------------------------------

struct ButtonState : ControlBase {
    // type is the BS_ type at creation and decides which widget was built. button stays null for a
    // group box.
    ButtonState() : ControlBase(Kind::Button) {}
    DWORD type = 0;
    QAbstractButton* button = nullptr;
};

// Reads the live style, so BM_SETSTYLE and SetWindowLong changes are seen by later paints and
// clicks.
DWORD button_type(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

// Qt makes an Alt+letter shortcut of a button's "&" mark. Mnemonics work
// in dialogs only, where the dialog manager takes Alt+letter itself; left
// to Qt, the shortcut also made a frame's own accelerator of that key
// ambiguous, and then neither fired.
void set_button_text(QAbstractButton* b, const QString& text)
{
    b->setText(text);
    b->setShortcut(QKeySequence());
}

// One palette object for each set of colours the buttons use. The style
// keeps a drawn button face under a name that includes the palette's
// identity, and every control's palette is an object of its own: with the
// same colours drawn under the same object, a box's buttons of one size
// and state share one face, drawn once for the whole run.
const QPalette& shared_palette(const QPalette& pal)
{
    // Palettes are compared by value. The caller copies the result at once. A 33rd distinct
    // palette empties the list and starts it again, so the list never grows past 32.
    static std::vector<QPalette> kept;
    for (const QPalette& k : kept)
        if (k == pal)
            return k;
    if (kept.size() >= 32)
        kept.clear();
    kept.push_back(pal);
    return kept.back();
}

class PushButton : public QPushButton {
public:
    PushButton(HWND h, QWidget* p) : QPushButton(p), hwnd_(h) {}
protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (button_type(hwnd_) != BS_OWNERDRAW) {
            // As QPushButton paints itself, under the shared palette.
            (void)e;
            QStylePainter p(this);
            QStyleOptionButton option;
            initStyleOption(&option);
            // The colour group is saved because assigning the kept palette would replace it with
            // the kept palette's group; it is restored right after.
            const QPalette::ColorGroup group = option.palette.currentColorGroup();
            option.palette = shared_palette(option.palette);
            option.palette.setCurrentColorGroup(group);
            p.drawControl(QStyle::CE_PushButton, option);
            // The style frames the focus only after a Tab it saw itself;
            // the dialog manager moves the keyboard, so the mark is ours.
            if (hasFocus())
                DrawFocusMark(p, rect().adjusted(3, 3, -4, -4), option.palette.color(QPalette::ButtonText),
                              option.palette.color(QPalette::Button));
            return;
        }
        // Owner draw: Qt's pressed, focus and enabled states become ODS_ bits, and the parent
        // draws the whole face through WM_DRAWITEM.
        UINT state = 0;
        if (isDown())
            state |= ODS_SELECTED;
        if (hasFocus())
            state |= ODS_FOCUS;
        if (!isEnabled())
            state |= ODS_DISABLED;
        const QImage img = DrawItemImage(hwnd_, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, size(), 0, rect());
        QPainter p(this);
        p.drawImage(0, 0, img);
    }
private:
    HWND hwnd_;
};

// The keyboard's place on a check box or radio button: a dotted frame
// around its label (around the whole control when it has none).
void mark_focus(QAbstractButton* b, QStyle::SubElement element)
{
    if (!b->hasFocus())
        return;
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    // One pixel is trimmed from the right and bottom so the dotted frame stays inside the widget.
    // An empty label rect (no text) falls back to the whole control.
    const QRect inside = b->rect().adjusted(0, 0, -1, -1);
    QRect r = b->style()->subElementRect(element, &option, b);
    r = r.isEmpty() ? inside : r.intersected(inside);
    QPainter p(b);
    DrawFocusMark(p, r, b->palette().color(b->foregroundRole()), b->palette().color(b->backgroundRole()));
}

class CheckButton : public QCheckBox {
public:
    CheckButton(HWND h, QWidget* p) : QCheckBox(p), hwnd_(h) {}
protected:
    void paintEvent(QPaintEvent* e) override
    {
        QCheckBox::paintEvent(e);
        mark_focus(this, QStyle::SE_CheckBoxFocusRect);
    }
    // Only the auto types change state on a click; BS_CHECKBOX and BS_3STATE keep theirs and leave
    // it to the program. BS_AUTO3STATE cycles unchecked, checked, indeterminate, unchecked.
    void nextCheckState() override
    {
        const DWORD t = button_type(hwnd_);
        if (t == BS_AUTOCHECKBOX)
            setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        else if (t == BS_AUTO3STATE)
            setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                          : checkState() == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked);
    }
private:
    HWND hwnd_;
};

class RadioButton : public QRadioButton {
public:
    // Qt's own exclusivity would group radio buttons by parent widget, so it is turned off and
    // nextCheckState groups them by GroupOf instead.
    RadioButton(HWND h, QWidget* p) : QRadioButton(p), hwnd_(h) { setAutoExclusive(false); }
protected:
    void paintEvent(QPaintEvent* e) override
    {
        QRadioButton::paintEvent(e);
        mark_focus(this, QStyle::SE_RadioButtonFocusRect);
    }
    void nextCheckState() override
    {
        // A plain BS_RADIOBUTTON never changes itself on a click; the program checks it.
        if (button_type(hwnd_) != BS_AUTORADIOBUTTON)
            return;
        // Groups are runs from WS_GROUP, not group boxes.
        for (HWND h : GroupOf(hwnd_)) {
            if (h == hwnd_)
                continue;
            // Class names longer than 15 bytes are truncated before the comparison with WC_BUTTON.
            char cls[16] = {};
            GetClassName(h, cls, sizeof cls);
            if (std::strcmp(cls, WC_BUTTON) == 0 && button_type(h) == BS_AUTORADIOBUTTON)
                SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        setChecked(true);
    }
private:
    HWND hwnd_;
};

ButtonState* button_state(HWND hwnd)
{
    ControlBase* c = StateOf(hwnd);
    return c && c->kind == Kind::Button ? static_cast<ButtonState*>(c) : nullptr;
}

} // namespace

// Builds the Qt widget that matches the BS_ type at creation. Check and 3-state types get a
// CheckButton, radio types a RadioButton and BS_GROUPBOX a QGroupBox. Every other value, including
// push, default push and owner draw, gets a PushButton. The state is registered before the widget
// is returned.
QWidget* MakeButton(HWND hwnd, QWidget* parent)
{
    auto* s = new ButtonState();
    s->hwnd = hwnd;
    s->type = button_type(hwnd);
    const QString text = qstr_from_ansi(window_text(hwnd));
    QWidget* w = nullptr;
    switch (s->type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* b = new CheckButton(hwnd, parent);
        b->setTristate(s->type == BS_3STATE || s->type == BS_AUTO3STATE);
        set_button_text(b, text);
        s->button = b;
        w = b;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* b = new RadioButton(hwnd, parent);
        set_button_text(b, text);
        s->button = b;
        w = b;
        break;
    }
    case BS_GROUPBOX: {
        auto* g = new QGroupBox(text, parent);
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        g->setFocusPolicy(Qt::NoFocus);
        // The parent widget is also made transparent to the mouse, so clicks over the frame reach
        // what lies under it.
        parent->setAttribute(Qt::WA_TransparentForMouseEvents);
        w = g;
        break;
    }
    default: {
        auto* b = new PushButton(hwnd, parent);
        // Only BS_DEFPUSHBUTTON is the default button. Auto-default is off so that focus alone
        // never makes a button the default.
        b->setAutoDefault(false);
        b->setDefault(s->type == BS_DEFPUSHBUTTON);
        set_button_text(b, text);
        s->button = b;
        w = b;
        break;
    }
    }
    s->widget = w;
    s->keyTarget = w;
    s->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    w->setFont(QFontOf(s->font));
    if (s->button) {
        s->button->setFocusPolicy(Qt::StrongFocus);
        // The handler looks the state up by handle on every click, so it goes quiet once the
        // control is unregistered. It also sends nothing while guard is raised.
        QObject::connect(s->button, &QAbstractButton::clicked, [hwnd] {
            ButtonState* st = button_state(hwnd);
            if (st && !st->guard)
                core::QtEntry([&] { Notify(hwnd, BN_CLICKED); }, true);
        });
    }
    Register(s);
    return w;
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // TakePendingAttach gets the first look at WM_CREATE. When it returns a procedure, the message
    // goes there instead of being handled below.
    if (msg == WM_CREATE)
        if (WNDPROC next = TakePendingAttach(hwnd, ButtonProc))
            return next(hwnd, msg, wParam, lParam);
    ButtonState* s = button_state(hwnd);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT res = 0;
    // Messages that CommonMessage handles never reach the switch.
    if (CommonMessage(*s, msg, wParam, lParam, &res))
        return res;
    const DWORD type = button_type(hwnd);
    // Only checkable widgets (check boxes and radio buttons) answer check queries. Push buttons
    // and group boxes report BST_UNCHECKED.
    auto* check = s->button && s->button->isCheckable() ? s->button : nullptr;
    switch (msg) {
    case WM_CREATE:
        ApplyControlColor(hwnd, ControlColorMessage(hwnd));
        return 0;
    case WM_NCDESTROY:
        Unregister(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETTEXT: {
        // DefWindowProc handles the message first, then the visible label or group title follows
        // the new text.
        DefWindowProc(hwnd, msg, wParam, lParam);
        const QString t = qstr_from_ansi(reinterpret_cast<const char*>(lParam));
        if (s->button)
            set_button_text(s->button, t);
        else if (auto* g = qobject_cast<QGroupBox*>(s->widget))
            g->setTitle(t);
        return TRUE;
    }
    case BM_GETCHECK:
        if (auto* cb = qobject_cast<QCheckBox*>(check))
            return cb->checkState() == Qt::Checked ? BST_CHECKED
                   : cb->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
        return check && check->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (check) {
            // guard stays raised while the state is set, so handlers that test it do not report a
            // change the program made itself.
            ++s->guard;
            if (auto* cb = qobject_cast<QCheckBox*>(check))
                cb->setCheckState(wParam == BST_CHECKED ? Qt::Checked
                                  : wParam == BST_INDETERMINATE && cb->isTristate() ? Qt::PartiallyChecked
                                                                                   : Qt::Unchecked);
            else
                check->setChecked(wParam == BST_CHECKED);
            --s->guard;
        }
        return 0;
    case BM_GETSTATE: {
        // The check bits come from BM_GETCHECK, and the pushed and focus bits are added on top.
        LRESULT st = ButtonProc(hwnd, BM_GETCHECK, 0, 0);
        if (s->button && s->button->isDown())
            st |= BST_PUSHED;
        if (s->widget->hasFocus())
            st |= BST_FOCUS;
        return st;
    }
    case BM_SETSTATE:
        if (s->button)
            s->button->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        // Only the BS_TYPEMASK bits are replaced. The widget built at creation stays, so switching
        // families does not swap it. Only default-ness and the owner-draw choice in paintEvent
        // follow the new type.
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (auto* pb = qobject_cast<QPushButton*>(s->button))
            pb->setDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        s->widget->update();
        return 0;
    }
    case BM_CLICK:
        // A disabled button ignores BM_CLICK. An enabled one emits clicked, which sends BN_CLICKED
        // as a user click would.
        if (s->button && s->button->isEnabled())
            s->button->click();
        return 0;
    case WM_GETDLGCODE:
        // The answer follows the live style type. Check boxes and any unlisted type give plain
        // DLGC_BUTTON.
        switch (type) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case WM_NCHITTEST:
        // A group box lets hit testing pass through to the controls inside its frame.
        return type == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- EDIT -------------------------------------------------------------------------

namespace {

struct EditState : ControlBase {
    EditState() : ControlBase(Kind::Edit) {}
    QLineEdit* line = nullptr;
    QPlainTextEdit* multi = nullptr;
};

EditState* edit_state(HWND hwnd)
{
    ControlBase* c = StateOf(hwnd);
    return c && c->kind == Kind::Edit ? static_cast<EditState*>(c) : nullptr;
}

// Multi-line text is handed out with CRLF line ends: a '\r' goes before each '\n', so "a\nb"
// becomes "a\r\nb". WM_GETTEXTLENGTH counts those extra bytes.
std::string edit_text(const EditState& s)
{
    if (s.line)
        return ansi_from_qstr(s.line->text());
    std::string t = ansi_from_qstr(s.multi->toPlainText());
    std::string out;
    out.reserve(t.size());
    for (char ch : t) {
        if (ch == '\n')
            out.push_back('\r');
        out.push_back(ch);
    }
    return out;
}

// A null text means empty. guard keeps textChanged from sending EN_CHANGE. For multi-line edits
// the text is cut to EDIT_MULTILINE_MAX bytes first, then each CR directly before an LF is dropped
// while lone CRs stay: "a\r\nb\rc" becomes "a\nb\rc".
void set_edit_text(EditState& s, const char* text)
{
    std::string t = text ? text : "";
    ++s.guard;
    if (s.line) {
        s.line->setText(qstr_from_ansi(t));
        // The cursor goes back to 0 so the start of the text is what shows.
        s.line->setCursorPosition(0);
    } else {
        if (t.size() > static_cast<size_t>(EDIT_MULTILINE_MAX))
            t.resize(static_cast<size_t>(EDIT_MULTILINE_MAX));
        std::string lf;
        lf.reserve(t.size());
        for (size_t i = 0; i < t.size(); ++i)
            if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n'))
                lf.push_back(t[i]);
        s.multi->setPlainText(qstr_from_ansi(lf));
        s.multi->moveCursor(QTextCursor::Start);
    }
    --s.guard;
}

} // namespace

QWidget* MakeEdit(HWND hwnd, QWidget* parent)
{
    auto* s = new EditState();
    s->hwnd = hwnd;
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    s->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    QWidget* w;
    // style was read before DropLayerScrollBars clears the scroll-bar bits, so WS_VSCROLL and
    // WS_HSCROLL still choose Qt's bar policies below.
    if (style & ES_MULTILINE) {
        DropLayerScrollBars(hwnd);
        auto* m = new QPlainTextEdit(parent);
        m->setFrameShape(QFrame::NoFrame);
        m->setReadOnly(style & ES_READONLY);
        // Text is not wrapped when it may scroll sideways (ES_AUTOHSCROLL or WS_HSCROLL);
        // otherwise it wraps at the widget's width.
        m->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                   : QPlainTextEdit::WidgetWidth);
        m->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        m->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Tab is typed into the text instead of moving focus.
        m->setTabChangesFocus(false);
        s->multi = m;
        w = m;
        QObject::connect(m, &QPlainTextEdit::textChanged, [hwnd] {
            EditState* st = edit_state(hwnd);
            if (st && !st->guard)
                core::QtEntry([&] { Notify(hwnd, EN_CHANGE); }, true);
        });
    } else {
        auto* l = new QLineEdit(parent);
        l->setFrame(false);
        l->setReadOnly(style & ES_READONLY);
        if (style & ES_PASSWORD)
            l->setEchoMode(QLineEdit::Password);
        Qt::Alignment a = Qt::AlignVCenter;
        a |= (style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
        l->setAlignment(a);
        // A single-line edit starts with a 30000-character limit; EM_LIMITTEXT changes it.
        l->setMaxLength(30000);
        s->line = l;
        w = l;
        QObject::connect(l, &QLineEdit::textChanged, [hwnd] {
            EditState* st = edit_state(hwnd);
            if (st && !st->guard)
                core::QtEntry([&] { Notify(hwnd, EN_CHANGE); }, true);
        });
    }
    w->setFont(QFontOf(s->font));
    w->setFocusPolicy(Qt::StrongFocus);
    s->widget = w;
    s->keyTarget = w;
    Register(s);
    // The initial text is set with guard raised, so creating the control sends no EN_CHANGE.
    set_edit_text(*s, window_text(hwnd).c_str());
    return w;
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE)
        if (WNDPROC next = TakePendingAttach(hwnd, EditProc))
            return next(hwnd, msg, wParam, lParam);
    EditState* s = edit_state(hwnd);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT res = 0;
    if (CommonMessage(*s, msg, wParam, lParam, &res))
        return res;
    switch (msg) {
    case WM_CREATE:
        // A read-only edit asks its parent for static colours; others ask for edit colours.
        ApplyControlColor(hwnd, (GetWindowLong(hwnd, GWL_STYLE) & ES_READONLY) ? WM_CTLCOLORSTATIC
                                                                               : WM_CTLCOLOREDIT);
        return 0;
    case WM_NCDESTROY:
        Unregister(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETTEXT:
        DefWindowProc(hwnd, msg, wParam, lParam);
        // set_edit_text stays silent, so exactly one EN_CHANGE follows.
        set_edit_text(*s, reinterpret_cast<const char*>(lParam));
        // Setting the text by message notifies, unlike other programmatic changes.
        Notify(hwnd, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT:
        // The text is read from the widget in its CRLF form, not from the window record, and
        // copy_text truncates it to the buffer.
        return copy_text(edit_text(*s), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(edit_text(*s).size());
    case WM_SETFOCUS:
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case EM_SETSEL: {
        // A multi-line edit handles only (0, -1), which selects everything. Any other pair is
        // ignored.
        if (!s->line) {
            if (static_cast<int>(wParam) == 0 && static_cast<int>(lParam) == -1)
                s->multi->selectAll();
            return 0;
        }
        const int len = static_cast<int>(s->line->text().size());
        int start = static_cast<int>(wParam);
        int end = static_cast<int>(lParam);
        // A start of -1 removes the selection. An end that is negative or past the text goes to
        // the end, and start is clamped into the text: with 10 characters, (3, -1) selects 3 to
        // 10.
        if (start == -1) {
            s->line->deselect();
            return 0;
        }
        if (end < 0 || end > len)
            end = len;
        start = std::clamp(start, 0, len);
        s->line->setSelection(start, end - start);
        return 0;
    }
    case EM_GETSEL: {
        int start = 0, end = 0;
        if (s->line) {
            // With no selection, both ends are the cursor position. A multi-line edit always
            // reports 0, 0.
            start = s->line->hasSelectedText() ? s->line->selectionStart() : s->line->cursorPosition();
            end = s->line->hasSelectedText() ? s->line->selectionEnd() : start;
        }
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // The return value holds each end in 16 bits, so positions above 65535 are cut short
        // there. The DWORD out-pointers keep the full values.
        return MAKELONG(start, end);
    }
    case EM_LIMITTEXT:
        // A limit of 0, or anything above 0x7FFFFFFE, means no practical limit. Multi-line edits
        // ignore the message.
        if (s->line)
            s->line->setMaxLength(wParam == 0 || wParam > 0x7FFFFFFE ? INT_MAX : static_cast<int>(wParam));
        return 0;
    case EM_REPLACESEL:
        if (s->line)
            s->line->insert(qstr_from_ansi(reinterpret_cast<const char*>(lParam)));
        else
            s->multi->insertPlainText(qstr_from_ansi(reinterpret_cast<const char*>(lParam)));
        return 0;
    case EM_SETREADONLY:
        if (s->line)
            s->line->setReadOnly(wParam != 0);
        else
            s->multi->setReadOnly(wParam != 0);
        // The ES_READONLY bit is kept in step with the widget, so later style reads agree with it.
        SetWindowLong(hwnd, GWL_STYLE, wParam ? (GetWindowLong(hwnd, GWL_STYLE) | ES_READONLY)
                                              : (GetWindowLong(hwnd, GWL_STYLE) & ~static_cast<LONG>(ES_READONLY)));
        return TRUE;
    case EM_GETMODIFY:
        return s->line ? s->line->isModified() : s->multi->document()->isModified();
    case EM_SETMODIFY:
        if (s->line)
            s->line->setModified(wParam != 0);
        else
            s->multi->document()->setModified(wParam != 0);
        return 0;
    case EM_GETLINECOUNT:
        // The count is of text blocks, split only at line ends; lines that are merely wrapped are
        // not counted.
        return s->line ? 1 : s->multi->document()->blockCount();
    case WM_GETDLGCODE:
        // A multi-line edit also asks for every key, so Enter and Tab reach it inside a dialog.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (s->multi ? DLGC_WANTALLKEYS : 0);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- STATIC -----------------------------------------------------------------------

namespace {

struct StaticState : ControlBase {
    StaticState() : ControlBase(Kind::Static) {}
    // Set only through STM_SETICON and drawn only by SS_ICON statics.
    HICON icon = 0;
};

StaticState* static_state(HWND hwnd)
{
    ControlBase* c = StateOf(hwnd);
    return c && c->kind == Kind::Static ? static_cast<StaticState*>(c) : nullptr;
}

QColor sys(int index) { return QColor::fromRgb(detail::ToQRgb(GetSysColor(index))); }

class StaticWidget : public QWidget {
public:
    StaticWidget(HWND h, QWidget* p) : QWidget(p), hwnd_(h)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
protected:
    // The style is read on every paint, so style changes show at the next repaint. Rectangle,
    // frame, etched and icon types return before the text is drawn.
    void paintEvent(QPaintEvent*) override
    {
        StaticState* s = static_state(hwnd_);
        if (!s)
            return;
        const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE));
        const DWORD type = style & SS_TYPEMASK;
        QPainter p(this);
        const QRect r = rect();
        auto frame = [&](const QColor& c) {
            p.setPen(c);
            // The rect is shrunk by one because a one-pixel pen covers one pixel past the
            // rectangle's right and bottom.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        };
        switch (type) {
        case SS_BLACKRECT: p.fillRect(r, sys(COLOR_WINDOWFRAME)); return;
        case SS_GRAYRECT: p.fillRect(r, sys(COLOR_BTNSHADOW)); return;
        case SS_WHITERECT: p.fillRect(r, sys(COLOR_WINDOW)); return;
        case SS_BLACKFRAME: frame(sys(COLOR_WINDOWFRAME)); return;
        case SS_GRAYFRAME: frame(sys(COLOR_BTNSHADOW)); return;
        case SS_WHITEFRAME: frame(sys(COLOR_WINDOW)); return;
        case SS_ETCHEDHORZ:
            p.setPen(sys(COLOR_BTNSHADOW));
            p.drawLine(0, 0, r.width() - 1, 0);
            p.setPen(sys(COLOR_BTNHIGHLIGHT));
            p.drawLine(0, 1, r.width() - 1, 1);
            return;
        case SS_ETCHEDVERT:
            p.setPen(sys(COLOR_BTNSHADOW));
            p.drawLine(0, 0, 0, r.height() - 1);
            p.setPen(sys(COLOR_BTNHIGHLIGHT));
            p.drawLine(1, 0, 1, r.height() - 1);
            return;
        case SS_ETCHEDFRAME:
            p.setPen(sys(COLOR_BTNSHADOW));
            // Two rectangles one pixel apart, shadow then highlight, make the groove.
            p.drawRect(r.adjusted(0, 0, -2, -2));
            p.setPen(sys(COLOR_BTNHIGHLIGHT));
            p.drawRect(r.adjusted(1, 1, -1, -1));
            return;
        case SS_ICON: {
            // The icon is drawn unscaled at the top-left corner. An icon with no image draws
            // nothing.
            const QImage img = resources::IconImage(s->icon);
            if (!img.isNull())
                p.drawImage(0, 0, img);
            return;
        }
        default:
            break;
        }
        core::WindowRec* rec = core::Find(hwnd_);
        if (!rec)
            return;
        // Left, centred and right texts wrap at the control's width and break
        // at each line end; a simple static and a vertically centred one
        // stand on one line, and a left one without word wrap only breaks
        // where its text does.
        const bool one_line = type == SS_SIMPLE || (style & SS_CENTERIMAGE);
        const bool wraps = !one_line && type != SS_LEFTNOWORDWRAP;
        // Unless SS_NOPREFIX is set, '&' marks the next letter, which is drawn underlined.
        int flags = (style & SS_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
        flags |= one_line ? Qt::TextSingleLine : wraps ? Qt::TextWordWrap : 0;
        flags |= type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
        flags |= (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        QString text = qstr_from_ansi(rec->text);
        // One-line text keeps its CRs as they are. Otherwise CRLF pairs and lone CRs both become
        // line breaks.
        if (!one_line)
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
        p.setFont(font());
        // A disabled static is drawn in COLOR_GRAYTEXT instead of its palette colour.
        p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : sys(COLOR_GRAYTEXT));
        p.drawText(r, flags, text);
    }
private:
    HWND hwnd_;
};

} // namespace

QWidget* MakeStatic(HWND hwnd, QWidget* parent)
{
    auto* s = new StaticState();
    s->hwnd = hwnd;
    s->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    auto* w = new StaticWidget(hwnd, parent);
    w->setFont(QFontOf(s->font));
    QPalette pal = w->palette();
    // The text colour is taken from COLOR_WINDOWTEXT once, at creation.
    pal.setColor(QPalette::WindowText, sys(COLOR_WINDOWTEXT));
    w->setPalette(pal);
    // Labels and frames let the mouse through to what lies under them.
    parent->setAttribute(Qt::WA_TransparentForMouseEvents);
    s->widget = w;
    Register(s);
    return w;
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE)
        if (WNDPROC next = TakePendingAttach(hwnd, StaticProc))
            return next(hwnd, msg, wParam, lParam);
    StaticState* s = static_state(hwnd);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT res = 0;
    // Key messages skip CommonMessage and fall through to DefWindowProc.
    if (msg != WM_KEYDOWN && msg != WM_KEYUP && msg != WM_CHAR && CommonMessage(*s, msg, wParam, lParam, &res))
        return res;
    switch (msg) {
    case WM_CREATE:
        ApplyControlColor(hwnd, WM_CTLCOLORSTATIC);
        return 0;
    case WM_NCDESTROY:
        Unregister(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETTEXT:
        DefWindowProc(hwnd, msg, wParam, lParam);
        // The widget paints from the window record's text, so a repaint is all that is needed
        // after DefWindowProc stores it.
        s->widget->update();
        return TRUE;
    case STM_SETICON: {
        const HICON old = s->icon;
        // The previous icon is returned and the new one shows at the next paint.
        s->icon = static_cast<HICON>(wParam);
        s->widget->update();
        return old;
    }
    case STM_GETICON:
        return s->icon;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- SCROLLBAR --------------------------------------------------------------------

namespace {

struct ScrollState : ControlBase {
    ScrollState() : ControlBase(Kind::ScrollBar) {}
    QScrollBar* bar = nullptr;
    // The program's own range and position. After each user action the widget's thumb is put back
    // to pos, so only the program moves it for good.
    int min = 0, max = 100, pos = 0;
};

ScrollState* scroll_state(HWND hwnd)
{
    ControlBase* c = StateOf(hwnd);
    return c && c->kind == Kind::ScrollBar ? static_cast<ScrollState*>(c) : nullptr;
}

// The message goes to the parent: WM_VSCROLL for SBS_VERT, WM_HSCROLL otherwise. The code is in
// the low word and the position in the high word (16 bits only), and lParam carries the bar's own
// handle.
void send_scroll(HWND hwnd, WORD code, int pos)
{
    const bool vert = GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT;
    core::QtEntry([&] {
        SendMessage(GetParent(hwnd), vert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                    static_cast<LPARAM>(hwnd));
    }, true);
}

} // namespace

QWidget* MakeScrollBar(HWND hwnd, QWidget* parent)
{
    auto* s = new ScrollState();
    s->hwnd = hwnd;
    const bool vert = GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT;
    auto* b = new QScrollBar(vert ? Qt::Vertical : Qt::Horizontal, parent);
    // These match ScrollState's defaults of 0 to 100. The line and page steps stay at 1 and 10.
    b->setRange(0, 100);
    b->setSingleStep(1);
    b->setPageStep(10);
    b->setFocusPolicy(Qt::NoFocus);
    s->bar = b;
    s->widget = b;
    s->keyTarget = b;
    QObject::connect(b, &QAbstractSlider::actionTriggered, [hwnd](int action) {
        ScrollState* st = scroll_state(hwnd);
        if (!st || st->guard)
            return;
        WORD code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove:
            // While the thumb is dragged, THUMBTRACK reports the dragged position, and the thumb
            // is left where the user holds it.
            send_scroll(hwnd, SB_THUMBTRACK, st->bar->sliderPosition());
            return;
        default: return;
        }
        // The program moves the thumb itself, as with the classic control.
        st->bar->setSliderPosition(st->pos);
        send_scroll(hwnd, code, st->pos);
    });
    QObject::connect(b, &QAbstractSlider::sliderReleased, [hwnd] {
        ScrollState* st = scroll_state(hwnd);
        if (!st)
            return;
        // The dragged position is read before the thumb snaps back to pos. THUMBPOSITION reports
        // it, and ENDSCROLL closes the drag. This handler does not test guard.
        const int p = st->bar->sliderPosition();
        st->bar->setSliderPosition(st->pos);
        send_scroll(hwnd, SB_THUMBPOSITION, p);
        send_scroll(hwnd, SB_ENDSCROLL, 0);
    });
    Register(s);
    return b;
}

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE)
        if (WNDPROC next = TakePendingAttach(hwnd, ScrollBarProc))
            return next(hwnd, msg, wParam, lParam);
    ScrollState* s = scroll_state(hwnd);
    if (!s)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT res = 0;
    if (CommonMessage(*s, msg, wParam, lParam, &res))
        return res;
    // guard stays raised while the program's range and position are pushed into the widget.
    auto apply = [&] {
        ++s->guard;
        s->bar->setRange(s->min, s->max);
        s->bar->setValue(s->pos);
        --s->guard;
    };
    switch (msg) {
    case WM_NCDESTROY:
        Unregister(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case SBM_SETRANGE:
        s->min = static_cast<int>(wParam);
        // A maximum below the minimum is raised to it: SBM_SETRANGE(10, 5) gives 10 to 10. The
        // position is clamped into the new range.
        s->max = std::max(s->min, static_cast<int>(lParam));
        s->pos = std::clamp(s->pos, s->min, s->max);
        apply();
        return TRUE;
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = s->min;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = s->max;
        return 0;
    case SBM_SETPOS: {
        const int old = s->pos;
        // The position is clamped into the range and the old one is returned. lParam, the redraw
        // flag, is ignored.
        s->pos = std::clamp(static_cast<int>(wParam), s->min, s->max);
        apply();
        return old;
    }
    case SBM_GETPOS:
        return s->pos;
    case SBM_ENABLE_ARROWS:
        // Any value other than ESB_DISABLE_BOTH enables the whole bar; arrows cannot be disabled
        // one at a time.
        s->bar->setEnabled(wParam != ESB_DISABLE_BOTH);
        return TRUE;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace plat::controls

namespace plat {

// SB_CTL is passed to a scroll-bar control as SBM_ENABLE_ARROWS, and only when the window has
// control state. SB_HORZ and SB_VERT act on the window's own bar and fail when the window has no
// such bar.
BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows)
{
    if (bar == SB_CTL)
        return controls::StateOf(hwnd) ? static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0)) : FALSE;
    core::WindowRec* r = core::Find(hwnd);
    if (!r || (bar != SB_HORZ && bar != SB_VERT) || !r->scroll[bar])
        return FALSE;
    r->scroll[bar]->setEnabled(arrows != ESB_DISABLE_BOTH);
    return TRUE;
}

} // namespace plat
