// Exports: life cycle, sets, style, layout settings, view, axes, ticks,
// grid, titles, scroller settings, queries, errors and tracer settings.
#include "api_p.h"
#include "dvec.h"
#include "plat/gdi.h"
#include "plat/msg.h"
#include "plat/window.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

using namespace plat;
using namespace qxi;

namespace qxi {

// Repaints by invalidating with no rectangle, and only when the caller asked for a redraw.
void redraw_all(GraphRecord& g, int redraw)
{
    if (redraw)
        invalidate(g, nullptr, false);
}

// Same as redraw_all, but also skipped while the window is not visible.
void redraw_if_visible(GraphRecord& g, int redraw)
{
    if (redraw && window_visible(g))
        invalidate(g, nullptr, false);
}

// Repaints through redraw_graph with mode 2 and set id 0, the same call points_changed makes.
void redraw_area(GraphRecord& g, int redraw)
{
    if (redraw)
        redraw_graph(g, 2, 0);
}

// In automatic-location mode a full relayout places everything; otherwise only the scale and the
// title rectangles are recomputed from the current text measure. Either way the whole window is
// then repainted on request.
void layout_setting(GraphRecord& g, int redraw)
{
    if (g.auto_location)
        relayout(g);
    else {
        rescale(g);
        compute_title_rects(g, gdi_measure());
    }
    redraw_all(g, redraw);
}

// snprintf truncates to size - 1 characters and terminates the result; a null source is copied as
// an empty string.
void copy_cut(char* dest, size_t size, const char* text)
{
    std::snprintf(dest, size, "%s", text ? text : "");
}

} // namespace qxi

namespace {

// Every axis's value and title fonts, the main title font and the tracer value font all start as
// the default font.
void init_defaults(GraphRecord& g)
{
    FontSpec f = default_font();
    for (Axis& a : g.ax) {
        a.val_font = f;
        a.title_font = f;
    }
    g.main_font = f;
    g.tr_val_font = f;
}

// Rejects NaN as well as both infinities.
bool is_finite(double v) { return std::isfinite(v); }

// A view limit: refused when not finite.
int set_view(QXGRAPH graph, int axis, bool is_max, double v, int redraw)
{
    QXI_GRAPH(graph);
    // A non-finite limit is dropped silently: the call still returns 0 and nothing is rescaled.
    if (!is_finite(v))
        return 0;
    (is_max ? g.ax[axis].view_max : g.ax[axis].view_min) = v;
    rescale(g);
    // Only the x axis drives the scroller, so only x view limits refresh its range.
    if (axis == 0)
        scroller_range(g, SCROLL_VIEW);
    compute_title_rects(g, gdi_measure());
    redraw_all(g, redraw);
    return 0;
}

// A set id that does not exist is ignored with a 0 result; otherwise the change runs, then the
// plot area is repainted on request.
template <typename F>
int with_set(QXGRAPH graph, int id, int redraw, F f)
{
    QXI_GRAPH(graph);
    SetRecord* s = find_set(g, id);
    if (!s)
        return 0;
    f(g, *s);
    redraw_area(g, redraw);
    return 0;
}

// `layout` chooses between a full layout_setting pass and a plain rescale, for settings that do or
// do not move the titles and values.
template <typename F>
int axis_setting(QXGRAPH graph, int redraw, bool layout, F f)
{
    QXI_GRAPH(graph);
    f(g);
    if (layout)
        layout_setting(g, redraw);
    else {
        rescale(g);
        redraw_all(g, redraw);
    }
    return 0;
}

// A non-null `member` selects a graph-wide font and makes `axis` and `title` irrelevant; otherwise
// they pick one axis's title or value font. A null font handle restores the default font.
int set_font(QXGRAPH graph, FontSpec GraphRecord::*member, int axis, bool title, HFONT font, int redraw)
{
    QXI_GRAPH(graph);
    FontSpec f = font ? font_from_handle(font) : default_font();
    if (member)
        g.*member = f;
    else if (title)
        g.ax[axis].title_font = f;
    else
        g.ax[axis].val_font = f;
    layout_setting(g, redraw);
    return 0;
}

void fill_info(const SetRecord& s, GraphSetInfo* out)
{
    // Zeroing first leaves no stale bytes in fields or padding that the copies below do not fill.
    std::memset(out, 0, sizeof *out);
    out->id = s.id;
    // Each text is cut to the size of its field in GraphSetInfo.
    copy_cut(out->name, sizeof out->name, s.name);
    copy_cut(out->text, sizeof out->text, s.text);
    copy_cut(out->connection_text, sizeof out->connection_text, s.connection_text);
    copy_cut(out->source_text, sizeof out->source_text, s.source_text);
    out->point_count = s.count;
    out->colour = int32_t(s.colour);
    out->point_style = s.point_style;
    out->point_size = s.point_size;
    out->line_style = s.line_style;
    out->line_width = s.line_width;
}

// A DataVector from a caller: a live vector of type 0-2, or none.
bool caller_vector_ok(HGLOBAL v) { return v == 0 || vec_valid(v); }

// After a set's points changed: the extents follow, and the area is
// repainted only where it can be seen.
void points_changed(GraphRecord& g, int redraw)
{
    // Extents are refreshed before any repaint so the drawing uses the new data range.
    refresh_extents(g);
    if (redraw && window_visible(g))
        redraw_graph(g, 2, 0);
}

// After the display space moved: layout, scroller and its range follow.
void relocated(GraphRecord& g, int redraw)
{
    // The scroller is placed after the relayout, and its range is recomputed in resize mode once
    // it has its new position.
    relayout(g);
    scroller_place(g);
    scroller_range(g, SCROLL_RESIZE);
    redraw_all(g, redraw);
}

// Tick and value positions change the title rectangles but not the scale.
int axis_position(QXGRAPH graph, int axis, int Axis::*field, int position, int redraw)
{
    // In automatic-location mode the whole layout follows; otherwise only the title rectangles are
    // recomputed, since the scale stays the same.
    QXI_GRAPH(graph);
    g.ax[axis].*field = position;
    if (g.auto_location)
        relayout(g);
    else
        compute_title_rects(g, gdi_measure());
    // Unlike redraw_all, this invalidation passes true as its last argument.
    if (redraw)
        invalidate(g, nullptr, true);
    return 0;
}

// Scroll steps are the caller's only while automatic change is off.
int scroll_step(QXGRAPH graph, double GraphRecord::*field, double step)
{
    QXI_GRAPH(graph);
    // A step given while automatic change is on, or one that is not finite, is ignored without an
    // error.
    if (!g.sc_auto && is_finite(step))
        g.*field = step;
    return 0;
}

} // namespace

// A setting stored as given (or clamped), then laid out or repainted by `after`.
#define GRAPH_SETTING(name, field, after)                                               \
    int name(QXGRAPH graph, int value, int redraw)                                      \
    {                                                                                   \
        QXI_GRAPH(graph);                                                               \
        g.field = value;                                                                \
        after(g, redraw);                                                               \
        return 0;                                                                       \
    }

// Like GRAPH_SETTING, but the value is clamped to 0..top first; with top 1000, -5 stores 0 and
// 2000 stores 1000.
#define GRAPH_CLAMPED(name, field, top, after)                                          \
    int name(QXGRAPH graph, int value, int redraw)                                      \
    {                                                                                   \
        QXI_GRAPH(graph);                                                               \
        g.field = std::clamp(value, 0, top);                                            \
        after(g, redraw);                                                               \
        return 0;                                                                       \
    }

// A setting read only when something later needs it: nothing is redrawn.
#define GRAPH_MODE(name, field)                                                         \
    int name(QXGRAPH graph, int value)                                                  \
    {                                                                                   \
        QXI_GRAPH(graph);                                                               \
        g.field = value;                                                                \
        return 0;                                                                       \
    }

extern "C" {

// ---- life cycle -----------------------------------------------------------------

QXGRAPH QXICreateGraph(HINSTANCE instance, HWND window)
{
    // A window that is not a window, or that already has a graph attached, is refused with a null
    // handle before anything is allocated or registered.
    if (!IsWindow(window) || graph_of_window(window))
        return 0;
    register_library_module();
    // Allocation uses nothrow so an out-of-memory failure comes back as a null handle instead of
    // an exception crossing the C interface.
    std::unique_ptr<GraphRecord> owned(new (std::nothrow) GraphRecord);
    if (!owned)
        return 0;
    // The raw pointer is taken before ownership moves into the registry, because `owned` is empty
    // after the move.
    GraphRecord* gp = owned.get();
    QXGRAPH handle = graph_register(std::move(owned));
    if (!handle)
        return 0;
    GraphRecord& g = *gp;
    g.instance = instance;
    g.window = window;
    // SetClassLongPtr changes the window class, so the null background brush and the cleared
    // cursor apply to every window of that class, not only this one.
    SetClassLongPtr(window, GCLP_HBRBACKGROUND, LONG_PTR(GetStockObject(NULL_BRUSH)));
    SetClassLongPtr(window, GCLP_HCURSOR, 0);
    init_defaults(g);
    glyph_load(g);
    // The window is subclassed here, and the previous procedure is kept so that QXIDestroyGraph
    // can put it back.
    g.prev_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(&QXIDefWndProc)));
    // The scroller exists before the first relayout and range calculation, which both work on it.
    scroller_create(g);
    relayout(g);
    scroller_range(g, SCROLL_DATA);
    scroller_show(g);
    connect_remember_instance(instance);
    return handle;
}

int QXIDestroyGraph(QXGRAPH graph)
{
    QXI_GRAPH(graph);
    // Teardown runs scroller and tracer first, then each set's data and connection, then the
    // remaining containers; the window procedure is restored before the record is released.
    scroller_destroy(g);
    g.tracer.reset();
    for (auto& s : g.sets) {
        free_set_data(*s);
        if (s->connection)
            disconnect_set(*s);
    }
    g.sets.clear();
    g.refs.clear();
    g.labels.clear();
    g.bookmarks.clear();
    g.glyph.clear();
    // The previous procedure is restored only while the window still exists and one was recorded.
    if (IsWindow(g.window) && g.prev_proc)
        SetWindowLongPtr(g.window, GWLP_WNDPROC, LONG_PTR(g.prev_proc));
    // The record is released last; `g` must not be touched after this call.
    graph_release(graph);
    return 0;
}

// ---- sets and points ----------------------------------------------------------------

int QXIAddGraphSet(QXGRAPH graph, int set_id, HGLOBAL x_vector, HGLOBAL y_vector, int redraw)
{
    QXI_GRAPH(graph);
    // Each vector must be null or valid, and x and y may not be the same non-null handle; any
    // breach is reported as code 16.
    if (!caller_vector_ok(x_vector) || !caller_vector_ok(y_vector) || (x_vector && x_vector == y_vector))
        return report_error(g, code_of(16));
    // An existing set with this id is replaced: it is deleted and repainted away before the new
    // one is added.
    if (find_set(g, set_id)) {
        delete_set(g, set_id);
        redraw_if_visible(g, redraw);
    }
    // A non-zero result from add_set becomes the graph's reported error and the return value.
    int32_t r = add_set(g, set_id, x_vector, y_vector);
    if (r)
        return report_error(g, r);
    redraw_if_visible(g, redraw);
    return 0;
}

int QXISetGraphSet(QXGRAPH graph, int set_id, HGLOBAL x_vector, HGLOBAL y_vector, int redraw)
{
    QXI_GRAPH(graph);
    SetRecord* s = find_set(g, set_id);
    // A missing set returns 0 before the vectors are even checked.
    if (!s)
        return 0;
    if (!caller_vector_ok(x_vector) || !caller_vector_ok(y_vector) || (x_vector && x_vector == y_vector))
        return report_error(g, code_of(16));
    // Taking back a vector the set already owns must not free it.
    if (s->x && s->x != x_vector && s->x != y_vector)
        vec_free(s->x);
    if (s->y && s->y != x_vector && s->y != y_vector)
        vec_free(s->y);
    s->x = x_vector;
    s->y = y_vector;
    // -1 marks an absent vector. With both given, the shorter length wins (x 5, y 3 gives 3); with
    // one given, its length is used (x null, y 7 gives 7); with neither, max(-1, 0) gives 0.
    int nx = x_vector ? vec_count(x_vector) : -1, ny = y_vector ? vec_count(y_vector) : -1;
    s->count = nx < 0 ? std::max(ny, 0) : ny < 0 ? nx : std::min(nx, ny);
    points_changed(g, redraw);
    return 0;
}

int QXIDeleteGraphSet(QXGRAPH graph, int set_id, int redraw)
{
    QXI_GRAPH(graph);
    // Deleting an unknown id is a silent no-op, with no repaint.
    if (!find_set(g, set_id))
        return 0;
    delete_set(g, set_id);
    points_changed(g, redraw);
    return 0;
}

int QXIClearGraphSet(QXGRAPH graph, int set_id, int redraw)
{
    QXI_GRAPH(graph);
    SetRecord* s = find_set(g, set_id);
    if (!s)
        return 0;
    // The set record stays in the list with its id and style; only its point data is freed.
    free_set_data(*s);
    points_changed(g, redraw);
    return 0;
}

int QXIAddEmptyGraphSet(QXGRAPH graph, int set_id)
{
    QXI_GRAPH(graph);
    // Unlike QXIAddGraphSet, an existing set with this id is left untouched.
    if (find_set(g, set_id))
        return 0;
    int32_t r = add_set(g, set_id, 0, 0);
    return r ? report_error(g, r) : 0;
}

int QXISetPoint(QXGRAPH graph, int set_id, int index, const double* x, const double* y)
{
    QXI_GRAPH(graph);
    SetRecord* s = find_set(g, set_id);
    // No extents refresh or repaint happens here; a missing set is ignored, and null coordinate
    // pointers are passed to set_point unchecked.
    if (s)
        set_point(g, *s, index, x, y);
    return 0;
}

int QXIAddPoint(QXGRAPH graph, int set_id, const double* x, const double* y)
{
    QXI_GRAPH(graph);
    // Both coordinates are required, and this is checked before the set is looked up.
    if (!x || !y)
        return report_error(g, code_of(16));
    SetRecord* s = find_set(g, set_id);
    if (!s)
        return 0;
    // The new size is formed in 64 bits so that count + 1 cannot overflow int.
    int32_t r = grow_set(g, *s, int64_t(s->count) + 1);
    if (r)
        return report_error(g, r);
    // `s->count` is read again after grow_set, so the index is the set's last slot as it now
    // stands.
    set_point(g, *s, s->count - 1, x, y);
    refresh_extents(g);
    // Auto-scrolling happens only when it is enabled, the new x lies past the x view maximum, and
    // scrolling is not paused.
    if (g.sc_show_added && *x > g.ax[0].view_max && !g.pause_running) {
        // The distance is the new point's pixel x, less the current scroll offset, less the area's
        // right edge; for example 900 - 100 - 700 scrolls by 100 pixels.
        int d = px_x(g, *x) - g.cur_off - g.area.right;
        scroll_by(g, d);
    }
    // No repaint is requested here; only the scroller's data range is updated.
    scroller_range(g, SCROLL_DATA);
    return 0;
}

// Both values are only stored; nothing is recomputed or redrawn.
GRAPH_MODE(QXISetDefaultX, default_x)
GRAPH_MODE(QXISetAssumeX, assume_x)

// ---- colours, borders, location -----------------------------------------------------

int QXISetItemColor(QXGRAPH graph, int item, COLORREF colour, int redraw)
{
    QXI_GRAPH(graph);
    COLORREF* target = nullptr;
    // Items 0-14 each select one colour field; the odd items from 5 to 13 belong to the x axis and
    // the even ones from 6 to 14 to the y axis.
    switch (item) {
    case 0: target = &g.window_bg; break;
    case 1: target = &g.frame_colour; break;
    case 2: target = &g.area_bg; break;
    case 3: target = &g.border_colour; break;
    case 4: target = &g.main_colour; break;
    case 5: target = &g.ax[0].title_colour; break;
    case 6: target = &g.ax[1].title_colour; break;
    case 7: target = &g.ax[0].grid_colour; break;
    case 8: target = &g.ax[1].grid_colour; break;
    case 9: target = &g.ax[0].colour; break;
    case 10: target = &g.ax[1].colour; break;
    case 11: target = &g.ax[0].tick_colour; break;
    case 12: target = &g.ax[1].tick_colour; break;
    case 13: target = &g.ax[0].val_colour; break;
    case 14: target = &g.ax[1].val_colour; break;
    // An unknown item is ignored: nothing is stored or repainted.
    default: return 0;
    }
    *target = colour;
    redraw_all(g, redraw);
    return 0;
}

// A frame style change only repaints; the layout stays as it is.
GRAPH_SETTING(QXISetFrameBorderStyle, frame_style, redraw_all)

int QXISetFrameBorderWidth(QXGRAPH graph, int width, int redraw)
{
    QXI_GRAPH(graph);
    // A frame width change moves the scroller and the title rectangles but does not rescale or
    // relayout the plot.
    g.frame_width = std::clamp(width, 0, 1000);
    scroller_place(g);
    compute_title_rects(g, gdi_measure());
    redraw_all(g, redraw);
    return 0;
}

// The graph border affects the layout, so both settings go through layout_setting.
GRAPH_SETTING(QXISetGraphBorderStyle, border_style, layout_setting)
GRAPH_CLAMPED(QXISetGraphBorderWidth, border_width, 1000, layout_setting)

int QXISetGraphDisplaySpace(QXGRAPH graph, int left, int top, int right, int bottom, int redraw)
{
    QXI_GRAPH(graph);
    // Explicit space is ignored while automatic location is on.
    if (g.auto_location)
        return 0;
    int v[4] = {left, top, right, bottom};
    // -1 keeps that side as it is, and other values are clamped to ±100000; for example (-1, 20,
    // -1, 500000) changes only top to 20 and bottom to 100000.
    for (int i = 0; i < 4; ++i)
        if (v[i] != -1)
            g.space[i] = std::clamp(v[i], -100000, 100000);
    relocated(g, redraw);
    return 0;
}

int QXISetAutoGraphLocation(QXGRAPH graph, int on, int redraw)
{
    QXI_GRAPH(graph);
    g.auto_location = on;
    // Turning automatic location on forces grid alignment on; turning it off leaves the alignment
    // as it was.
    if (on)
        g.align_to_grid = 1;
    relocated(g, redraw);
    return 0;
}

int QXISetAlignGraphToGrid(QXGRAPH graph, int on, int redraw)
{
    QXI_GRAPH(graph);
    // While automatic location is on, alignment stays 1 whatever is asked.
    g.align_to_grid = g.auto_location ? 1 : on;
    relayout(g);
    redraw_all(g, redraw);
    return 0;
}

int QXIRedrawGraph(QXGRAPH graph, int mode, int set_id)
{
    QXI_GRAPH(graph);
    // Mode and set id are passed to redraw_graph unchanged.
    redraw_graph(g, mode, set_id);
    return 0;
}

// ---- slots ------------------------------------------------------------------------

int QXISetGraphSlots(QXGRAPH graph, int count, int redraw)
{
    QXI_GRAPH(graph);
    // A count outside 1..MAX_SLOTS is ignored.
    if (count < 1 || count > MAX_SLOTS)
        return 0;
    // Slots that come into use when growing start from a default SlotRecord, so earlier settings
    // left in them are not revived.
    for (int i = g.slot_count; i < count; ++i)
        g.slots[i] = SlotRecord{};
    // When shrinking, sets in removed slots move into the new last slot; for example going from 4
    // to 2 moves a set in slot 3 into slot 1.
    if (count < g.slot_count)
        for (auto& s : g.sets)
            if (s->slot > count - 1)
                s->slot = count - 1;
    g.slot_count = count;
    rescale(g);
    redraw_all(g, redraw);
    return 0;
}

int QXISetGraphSlotSpace(QXGRAPH graph, int gap, int redraw)
{
    QXI_GRAPH(graph);
    // The gap is clamped to 0..100000 and then rescaled.
    g.slot_space = std::clamp(gap, 0, 100000);
    rescale(g);
    redraw_all(g, redraw);
    return 0;
}

static int slot_value(QXGRAPH graph, int slot, double v, int which, int redraw)
{
    QXI_GRAPH(graph);
    // A slot index out of range or a value that is not finite is ignored.
    if (slot < 0 || slot >= g.slot_count || !is_finite(v))
        return 0;
    SlotRecord& s = g.slots[slot];
    (which == 0 ? s.y_min : which == 1 ? s.y_max : s.y_tick_each) = v;
    // This marks the slot as having caller-given settings; nothing is rescaled here, only
    // repainted.
    s.settings_set = 1;
    redraw_all(g, redraw);
    return 0;
}

int QXISetSlotViewYMin(QXGRAPH graph, int slot, double y_min, int redraw) { return slot_value(graph, slot, y_min, 0, redraw); }
int QXISetSlotViewYMax(QXGRAPH graph, int slot, double y_max, int redraw) { return slot_value(graph, slot, y_max, 1, redraw); }
int QXISetSlotYTickEach(QXGRAPH graph, int slot, double each, int redraw) { return slot_value(graph, slot, each, 2, redraw); }

int QXIGetSlotRect(QXGRAPH graph, int slot, RECT* out)
{
    QXI_GRAPH(graph);
    // With no output or a bad slot, `out` is left untouched.
    if (!out || slot < 0 || slot >= g.slot_count)
        return 0;
    // The slot rectangles are recomputed first so the result matches the current layout.
    compute_slot_rects(g);
    *out = g.slots[slot].rect;
    return 0;
}

// ---- set style ----------------------------------------------------------------------

int QXISetGraphSetColor(QXGRAPH graph, int set_id, COLORREF colour, int redraw)
{
    return with_set(graph, set_id, redraw, [&](GraphRecord&, SetRecord& s) { s.colour = colour; });
}

int QXISetGraphSetName(QXGRAPH graph, int set_id, const char* name, int redraw)
{
    return with_set(graph, set_id, redraw, [&](GraphRecord&, SetRecord& s) {
        // keep_text stores the name with a limit of 10.
        keep_text(s.name, name, 10);
    });
}

int QXISetGraphSetOrder(QXGRAPH graph, int set_id, int position, int redraw)
{
    QXI_GRAPH(graph);
    int pos = set_position(g, set_id);
    // `position` must be an existing index different from the set's current one; otherwise nothing
    // moves.
    if (pos < 0 || position < 0 || position >= int(g.sets.size()) || position == pos)
        return 0;
    auto s = std::move(g.sets[size_t(pos)]);
    // The insert happens after the erase, so `position` is the set's final index; moving index 0
    // to 3 among four sets appends it at the end.
    g.sets.erase(g.sets.begin() + pos);
    g.sets.insert(g.sets.begin() + position, std::move(s));
    redraw_area(g, redraw);
    return 0;
}

int QXISetGraphSetSlot(QXGRAPH graph, int set_id, int slot, int redraw)
{
    return with_set(graph, set_id, redraw,
                    [&](GraphRecord& g, SetRecord& s) { s.slot = std::clamp(slot, 0, g.slot_count - 1); });
}

int QXISetGraphSetVisible(QXGRAPH graph, int set_id, int visible, int redraw)
{
    return with_set(graph, set_id, redraw, [&](GraphRecord&, SetRecord& s) { s.visible = visible; });
}

int QXISetGraphSetPointStyle(QXGRAPH graph, int set_id, int style, int redraw)
{
    return with_set(graph, set_id, redraw, [&](GraphRecord&, SetRecord& s) { s.point_style = style; });
}

int QXISetGraphSetPointSize(QXGRAPH graph, int set_id, int size, int redraw)
{
    // Point size is clamped to 0..1000.
    return with_set(graph, set_id, redraw,
                    [&](GraphRecord&, SetRecord& s) { s.point_size = std::clamp(size, 0, 1000); });
}

int QXISetGraphSetLineStyle(QXGRAPH graph, int set_id, int style, int redraw)
{
    return with_set(graph, set_id, redraw, [&](GraphRecord&, SetRecord& s) { s.line_style = style; });
}

int QXISetGraphSetLineWidth(QXGRAPH graph, int set_id, int width, int redraw)
{
    // Line width is clamped to 0..1000.
    return with_set(graph, set_id, redraw,
                    [&](GraphRecord&, SetRecord& s) { s.line_width = std::clamp(width, 0, 1000); });
}

// ---- coordinate system and types ------------------------------------------------------

GRAPH_SETTING(QXISetCoordinatesSystem, coord_system, redraw_all)

static int set_type(QXGRAPH graph, int axis, int type, int redraw)
{
    QXI_GRAPH(graph);
    // Only data types 0, 1 and 2 are accepted.
    if (type < 0 || type > 2)
        return 0;
    // Every set's vector on this axis is converted in place before the axis records its new type,
    // and the extents are then refreshed from the converted data.
    for (auto& s : g.sets) {
        HGLOBAL v = axis == 0 ? s->x : s->y;
        if (v)
            vec_convert(v, type);
    }
    g.ax[axis].data_type = type;
    refresh_extents(g);
    redraw_all(g, redraw);
    return 0;
}

int QXISetXType(QXGRAPH graph, int type, int redraw) { return set_type(graph, 0, type, redraw); }
int QXISetYType(QXGRAPH graph, int type, int redraw) { return set_type(graph, 1, type, redraw); }

// ---- view ---------------------------------------------------------------------------

int QXISetViewXMin(QXGRAPH graph, double value, int redraw) { return set_view(graph, 0, false, value, redraw); }
// Each view limit goes through set_view, which rejects non-finite values and updates the scroller
// only for x.
int QXISetViewXMax(QXGRAPH graph, double value, int redraw) { return set_view(graph, 0, true, value, redraw); }
int QXISetViewYMin(QXGRAPH graph, double value, int redraw) { return set_view(graph, 1, false, value, redraw); }
int QXISetViewYMax(QXGRAPH graph, double value, int redraw) { return set_view(graph, 1, true, value, redraw); }

// ---- axes -----------------------------------------------------------------------------

#define AXIS_INT(name, axis, field, layout)                                              \
    int name(QXGRAPH graph, int value, int redraw)                                        \
    {                                                                                     \
        return axis_setting(graph, redraw, layout, [&](GraphRecord& g) { g.ax[axis].field = value; }); \
    }

// Like AXIS_INT, but the value is clamped to 0..top.
#define AXIS_CLAMPED(name, axis, field, top, layout)                                     \
    int name(QXGRAPH graph, int value, int redraw)                                        \
    {                                                                                     \
        return axis_setting(graph, redraw, layout,                                        \
                            [&](GraphRecord& g) { g.ax[axis].field = std::clamp(value, 0, top); }); \
    }

// Visibility and style only rescale; position goes through the full layout pass because it moves
// the titles and values.
AXIS_INT(QXISetXAxisVisible, 0, visible, false)
AXIS_INT(QXISetYAxisVisible, 1, visible, false)
AXIS_INT(QXISetXAxisPos, 0, position, true)
AXIS_INT(QXISetYAxisPos, 1, position, true)
AXIS_INT(QXISetXAxisStyle, 0, style, false)
AXIS_INT(QXISetYAxisStyle, 1, style, false)

AXIS_CLAMPED(QXISetXAxisWidth, 0, width, 1000, false)
AXIS_CLAMPED(QXISetYAxisWidth, 1, width, 1000, false)

// ---- values ---------------------------------------------------------------------------

AXIS_INT(QXISetXValScale, 0, val_scale, true)
AXIS_INT(QXISetYValScale, 1, val_scale, true)

GRAPH_SETTING(QXISetXValType, x_val_type, redraw_all)

int QXISetXValFirstMonth(QXGRAPH graph, int month, int redraw)
{
    QXI_GRAPH(graph);
    // Any integer names a month: normalised to 0..11.
    g.first_month = ((month % 12) + 12) % 12;
    redraw_all(g, redraw);
    return 0;
}

int QXISetXValMonths(QXGRAPH graph, const int* month_starts, int count, int redraw)
{
    QXI_GRAPH(graph);
    // A null array is reported as code 16.
    if (!month_starts)
        return report_error(g, code_of(16));
    // The count is clamped to 0..MAX_MONTHS; entries past the count keep their earlier values.
    count = std::clamp(count, 0, MAX_MONTHS);
    for (int i = 0; i < count; ++i)
        g.month_starts[i] = month_starts[i];
    redraw_all(g, redraw);
    return 0;
}

int QXISetXTickPos(QXGRAPH graph, int position, int redraw)
{
    // Tick position goes through axis_position, which updates the title rectangles without a
    // rescale.
    return axis_position(graph, 0, &Axis::tick_pos, position, redraw);
}
int QXISetYTickPos(QXGRAPH graph, int position, int redraw)
{
    return axis_position(graph, 1, &Axis::tick_pos, position, redraw);
}
int QXISetXValPos(QXGRAPH graph, int position, int redraw) { return axis_position(graph, 0, &Axis::val_pos, position, redraw); }
int QXISetYValPos(QXGRAPH graph, int position, int redraw) { return axis_position(graph, 1, &Axis::val_pos, position, redraw); }

// Turning automatic formatting on or off changes value widths, so it goes through layout.
AXIS_INT(QXISetXValAutoFormatting, 0, auto_format, true)
AXIS_INT(QXISetYValAutoFormatting, 1, auto_format, true)

static int val_format(QXGRAPH graph, int axis, const char* format, int redraw)
{
    QXI_GRAPH(graph);
    Axis& a = g.ax[axis];
    // A format is ignored while automatic formatting is on, so automatic formatting must be
    // switched off before the format is given.
    if (a.auto_format)
        return 0;
    // At most 20 characters are taken, and the zeroed 21-byte buffer keeps the copy terminated.
    char cut[21] = {};
    if (format)
        std::strncpy(cut, format, 20);
    std::string f;
    // Spaces are removed; for example "0.00 %" becomes "0.00%".
    for (const char* p = cut; *p; ++p)
        if (*p != ' ')
            f += *p;
    copy_cut(a.format, sizeof a.format, f.c_str());
    layout_setting(g, redraw);
    return 0;
}

int QXISetXValFormat(QXGRAPH graph, const char* format, int redraw) { return val_format(graph, 0, format, redraw); }
int QXISetYValFormat(QXGRAPH graph, const char* format, int redraw) { return val_format(graph, 1, format, redraw); }

// ---- ticks ----------------------------------------------------------------------------

AXIS_INT(QXISetXTickVisible, 0, tick_visible, true)
AXIS_INT(QXISetYTickVisible, 1, tick_visible, true)
AXIS_INT(QXISetXTickScale, 0, tick_scale, false)
AXIS_INT(QXISetYTickScale, 1, tick_scale, false)
AXIS_INT(QXISetXTickType, 0, tick_type, true)
AXIS_INT(QXISetYTickType, 1, tick_type, true)
AXIS_INT(QXISetXBigTickVisible, 0, big_visible, true)
AXIS_INT(QXISetYBigTickVisible, 1, big_visible, true)
AXIS_INT(QXISetXBigTickEveryTick, 0, big_every, false)
AXIS_INT(QXISetYBigTickEveryTick, 1, big_every, false)

static int tick_each(QXGRAPH graph, int axis, double each, int redraw)
{
    QXI_GRAPH(graph);
    // A tick interval is accepted only while the axis's tick scale is 1, so the scale must be set
    // first.
    if (g.ax[axis].tick_scale != 1 || !is_finite(each))
        return 0;
    g.ax[axis].tick_each = each;
    rescale(g);
    redraw_all(g, redraw);
    return 0;
}

int QXISetXTickEach(QXGRAPH graph, double each, int redraw) { return tick_each(graph, 0, each, redraw); }
int QXISetYTickEach(QXGRAPH graph, double each, int redraw) { return tick_each(graph, 1, each, redraw); }

// Tick sizes are clamped to 0..10000 and laid out again.
AXIS_CLAMPED(QXISetXTickSize, 0, tick_size, 10000, true)
AXIS_CLAMPED(QXISetYTickSize, 1, tick_size, 10000, true)
AXIS_CLAMPED(QXISetXBigTickSize, 0, big_size, 10000, true)
AXIS_CLAMPED(QXISetYBigTickSize, 1, big_size, 10000, true)

// ---- value visibility and fonts ---------------------------------------------------------

AXIS_INT(QXISetXValVisible, 0, val_visible, true)
AXIS_INT(QXISetYValVisible, 1, val_visible, true)

int QXISetXValFont(QXGRAPH graph, HFONT font, int redraw) { return set_font(graph, nullptr, 0, false, font, redraw); }
// Both value fonts go through set_font, which lays out again.
int QXISetYValFont(QXGRAPH graph, HFONT font, int redraw) { return set_font(graph, nullptr, 1, false, font, redraw); }

// ---- grid lines -----------------------------------------------------------------------

AXIS_INT(QXISetXGridLineVisible, 0, grid_visible, false)
AXIS_INT(QXISetYGridLineVisible, 1, grid_visible, false)
AXIS_INT(QXISetXGridLineStyle, 0, grid_style, false)
AXIS_INT(QXISetYGridLineStyle, 1, grid_style, false)
AXIS_INT(QXISetXGridLineScale, 0, grid_scale, false)
AXIS_INT(QXISetYGridLineScale, 1, grid_scale, false)

AXIS_CLAMPED(QXISetXGridLineWidth, 0, grid_width, 1000, false)
AXIS_CLAMPED(QXISetYGridLineWidth, 1, grid_width, 1000, false)

static int grid_each(QXGRAPH graph, int axis, double each, int redraw)
{
    QXI_GRAPH(graph);
    // A grid interval is refused while the axis's grid scale is 0 or when it is not finite; it
    // only repaints, with no rescale.
    if (g.ax[axis].grid_scale == 0 || !is_finite(each))
        return 0;
    g.ax[axis].grid_each = each;
    redraw_all(g, redraw);
    return 0;
}

int QXISetXGridLineEach(QXGRAPH graph, double each, int redraw) { return grid_each(graph, 0, each, redraw); }
int QXISetYGridLineEach(QXGRAPH graph, double each, int redraw) { return grid_each(graph, 1, each, redraw); }

// ---- extents ----------------------------------------------------------------------------

static int min_max(QXGRAPH graph, int axis, int mode, int redraw)
{
    QXI_GRAPH(graph);
    Axis& a = g.ax[axis];
    // The extents are reset to their empty markers; every mode except 2 recomputes them from the
    // data right away.
    a.min_max_scale = mode;
    a.ext_min = EMPTY_MIN;
    a.ext_max = EMPTY_MAX;
    if (mode != 2)
        compute_extents(g, axis);
    rescale(g);
    scroller_range(g, SCROLL_VIEW);
    compute_title_rects(g, gdi_measure());
    redraw_all(g, redraw);
    return 0;
}

int QXISetXMinMaxScale(QXGRAPH graph, int mode, int redraw) { return min_max(graph, 0, mode, redraw); }
int QXISetYMinMaxScale(QXGRAPH graph, int mode, int redraw) { return min_max(graph, 1, mode, redraw); }

int QXIFitPointsInView(QXGRAPH graph, int redraw)
{
    QXI_GRAPH(graph);
    // fit_points decides the new view; this only repaints afterwards.
    fit_points(g);
    redraw_all(g, redraw);
    return 0;
}

// ---- titles -----------------------------------------------------------------------------

int QXISetMainTitleVisible(QXGRAPH graph, int visible, int redraw)
{
    QXI_GRAPH(graph);
    g.main_title_visible = visible;
    // The main rectangle is invalidated after any relayout, so it reflects the new layout.
    if (g.auto_location)
        relayout(g);
    if (redraw)
        invalidate(g, &g.main_rect, false);
    return 0;
}

int QXISetMainTitle(QXGRAPH graph, const char* text, int redraw)
{
    QXI_GRAPH(graph);
    // The title is stored with a limit of 60; only its rectangle is repainted, with no relayout.
    keep_text(g.main_title, text, 60);
    if (redraw)
        invalidate(g, &g.main_rect, false);
    return 0;
}

int QXISetMainTitleFont(QXGRAPH graph, HFONT font, int redraw)
{
    // The graph-wide member is used, so the axis and title arguments have no effect.
    return set_font(graph, &GraphRecord::main_font, 0, true, font, redraw);
}

static int title_visible(QXGRAPH graph, int axis, int visible, int redraw)
{
    QXI_GRAPH(graph);
    g.ax[axis].title_visible = visible;
    // Axis title visibility moves the plot area, so it goes through layout_setting.
    layout_setting(g, redraw);
    return 0;
}

int QXISetXTitleVisible(QXGRAPH graph, int visible, int redraw) { return title_visible(graph, 0, visible, redraw); }
int QXISetYTitleVisible(QXGRAPH graph, int visible, int redraw) { return title_visible(graph, 1, visible, redraw); }

static int title_text(QXGRAPH graph, int axis, const char* text, int redraw)
{
    QXI_GRAPH(graph);
    Axis& a = g.ax[axis];
    // The title is stored with a limit of 40 and repainted, with no relayout.
    keep_text(a.title, text, 40);
    redraw_all(g, redraw);
    return 0;
}

int QXISetXTitle(QXGRAPH graph, const char* text, int redraw) { return title_text(graph, 0, text, redraw); }
int QXISetYTitle(QXGRAPH graph, const char* text, int redraw) { return title_text(graph, 1, text, redraw); }

int QXISetXTitleFont(QXGRAPH graph, HFONT font, int redraw)
{
    // set_font takes the handle, so the record is looked up again for the scroller; an unknown
    // handle skips that step, and the scroller is placed after set_font's repaint request.
    int r = set_font(graph, nullptr, 0, true, font, redraw);
    if (GraphRecord* g = graph_from_handle(graph))
        scroller_place(*g);
    return r;
}

int QXISetYTitleFont(QXGRAPH graph, HFONT font, int redraw) { return set_font(graph, nullptr, 1, true, font, redraw); }

// ---- scroller settings ----------------------------------------------------------------------

int QXISetScrollerHeight(QXGRAPH graph, int height)
{
    QXI_GRAPH(graph);
    // Height is clamped to 0..10000; there is no redraw argument, and no repaint is requested.
    g.sc_height = std::clamp(height, 0, 10000);
    if (g.auto_location)
        relayout(g);
    scroller_place(g);
    return 0;
}

int QXISetScrollerVisible(QXGRAPH graph, int visible, int redraw)
{
    QXI_GRAPH(graph);
    // The order is relayout (in automatic mode), then placement, the data range and finally
    // showing.
    g.sc_visible = visible;
    if (g.auto_location)
        relayout(g);
    scroller_place(g);
    scroller_range(g, SCROLL_DATA);
    scroller_show(g);
    redraw_all(g, redraw);
    return 0;
}

int QXISetScrollerAppearance(QXGRAPH graph, int appearance, int redraw)
{
    QXI_GRAPH(graph);
    // Appearance refreshes the data range and visibility but not the placement.
    g.sc_appearance = appearance;
    scroller_range(g, SCROLL_DATA);
    scroller_show(g);
    redraw_all(g, redraw);
    return 0;
}

int QXISetScrollerPos(QXGRAPH graph, int position, int redraw)
{
    QXI_GRAPH(graph);
    // Position relays out only in automatic mode before the scroller is placed.
    g.sc_position = position;
    if (g.auto_location)
        relayout(g);
    scroller_place(g);
    redraw_all(g, redraw);
    return 0;
}

int QXISetScrollerAutoChange(QXGRAPH graph, int on)
{
    QXI_GRAPH(graph);
    g.sc_auto = on;
    // Turning automatic change on resets the steps to 10 and 40 and the unit to 0; turning it off
    // keeps the current values, which the callers below may then change.
    if (on) {
        g.sc_small = 10.0;
        g.sc_big = 40.0;
        g.sc_unit = 0;
    }
    return 0;
}

int QXISetScrollerSmallChange(QXGRAPH graph, double step) { return scroll_step(graph, &GraphRecord::sc_small, step); }
int QXISetScrollerBigChange(QXGRAPH graph, double step) { return scroll_step(graph, &GraphRecord::sc_big, step); }

int QXISetScrollerUnitChange(QXGRAPH graph, int unit)
{
    QXI_GRAPH(graph);
    // Like the steps, the unit is the caller's only while automatic change is off.
    if (!g.sc_auto)
        g.sc_unit = unit;
    return 0;
}

// Both are stored only and take effect when dragging or QXIAddPoint reads them.
GRAPH_MODE(QXISetScrollerDraggGraph, sc_drag)
GRAPH_MODE(QXISetScrollerShowAddedPoint, sc_show_added)

int QXIScrollTo(QXGRAPH graph, int)
{
    QXI_GRAPH(graph);
    (void)g;
    return 0;
}

// ---- queries --------------------------------------------------------------------------------

int QXIGetNumGraphSets(QXGRAPH graph, int* count)
{
    QXI_GRAPH(graph);
    // A null pointer is ignored.
    if (count)
        *count = int(g.sets.size());
    return 0;
}

int QXIGetGraphSetInfo(QXGRAPH graph, int index, GraphSetInfo* out)
{
    QXI_GRAPH(graph);
    // Indexes follow the order of the set list, which QXISetGraphSetOrder changes; an index out of
    // range leaves `out` untouched.
    if (out && index >= 0 && index < int(g.sets.size()))
        fill_info(*g.sets[size_t(index)], out);
    return 0;
}

int QXIGetGraphSetInfoByID(QXGRAPH graph, int set_id, GraphSetInfo* out)
{
    QXI_GRAPH(graph);
    SetRecord* s = find_set(g, set_id);
    // Nothing is written when the id is unknown.
    if (out && s)
        fill_info(*s, out);
    return 0;
}

int QXIGetAxesInfo(QXGRAPH graph, double* out)
{
    QXI_GRAPH(graph);
    // `out` must hold two doubles: the x tick interval, then the y tick interval.
    if (out) {
        out[0] = g.ax[0].tick_each;
        out[1] = g.ax[1].tick_each;
    }
    return 0;
}

int QXIGetGraphDisplayRect(QXGRAPH graph, RECT* out)
{
    QXI_GRAPH(graph);
    // This is the stored plot area, not a freshly computed one.
    if (out)
        *out = g.area;
    return 0;
}

int QXIGetWindowRect(QXGRAPH graph, RECT* out)
{
    QXI_GRAPH(graph);
    // The client rectangle of the graph's window is returned.
    if (out)
        GetClientRect(g.window, out);
    return 0;
}

int QXIIsGraphSetExist(QXGRAPH graph, int set_id)
{
    // The graph is looked up directly, so an unknown handle gives 0 rather than taking the
    // QXI_GRAPH path.
    GraphRecord* g = graph_from_handle(graph);
    return g && find_set(*g, set_id) ? 1 : 0;
}

int QXIGetGraphSetID(QXGRAPH graph, const char* name, int* set_id)
{
    QXI_GRAPH(graph);
    if (!set_id)
        return 0;
    *set_id = 0;
    if (!name)
        return 0;
    // Names compare without regard to case, and the first match in set order wins.
    for (auto& s : g.sets)
        if (strcasecmp(s->name, name) == 0) {
            *set_id = s->id;
            break;
        }
    return 0;
}

// ---- errors ---------------------------------------------------------------------------------

GRAPH_MODE(QXISetRunMode, run_mode)

int QXIGetLastError(QXGRAPH graph)
{
    QXI_GRAPH(graph);
    // The last error is kept until QXIClearError clears it.
    return g.last_error;
}

int QXIGetLastErrorMsg(QXGRAPH graph, char* buffer)
{
    QXI_GRAPH(graph);
    // `buffer` must hold at least QX_ERROR_TEXT_SIZE bytes.
    if (buffer)
        copy_cut(buffer, QX_ERROR_TEXT_SIZE, g.last_error_text);
    return 0;
}

int QXIClearError(QXGRAPH graph)
{
    QXI_GRAPH(graph);
    g.last_error = 0;
    g.last_error_text[0] = 0;
    return 0;
}

// ---- tracer settings ------------------------------------------------------------------------

#define TRACER_SETTING(name, type, field)     \
    int name(QXGRAPH graph, type value)       \
    {                                         \
        QXI_GRAPH(graph);                     \
        g.field = value;                      \
        tracer_rebuild(g);                    \
        return 0;                             \
    }

// Each tracer setting is stored as given, and then the tracer is rebuilt.
TRACER_SETTING(QXISetTracerLineVisible, int, tr_line_visible)
TRACER_SETTING(QXISetTracerLineActive, int, tr_line_active)
TRACER_SETTING(QXISetTracerLineType, int, tr_line_type)
TRACER_SETTING(QXISetTracerLineColor, COLORREF, tr_line_colour)
TRACER_SETTING(QXISetTracerValVisible, int, tr_val_visible)
TRACER_SETTING(QXISetTracerValActive, int, tr_val_active)
TRACER_SETTING(QXISetTracerValType, int, tr_val_type)
TRACER_SETTING(QXISetTracerValColor, COLORREF, tr_val_colour)
TRACER_SETTING(QXISetTracerValBkColor, COLORREF, tr_val_bk)

int QXISetTracerLineWidth(QXGRAPH graph, int width)
{
    QXI_GRAPH(graph);
    // Width is clamped to 0..1000 before the rebuild.
    g.tr_line_width = std::clamp(width, 0, 1000);
    tracer_rebuild(g);
    return 0;
}

int QXISetTracerValFont(QXGRAPH graph, HFONT font)
{
    QXI_GRAPH(graph);
    // The flag records whether the caller supplied a font; a null handle restores the default
    // font.
    g.tr_val_font_given = font != 0;
    g.tr_val_font = font ? font_from_handle(font) : default_font();
    tracer_rebuild(g);
    return 0;
}

} // extern "C"
