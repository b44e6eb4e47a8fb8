// Private to chartlib/src/exports. The handle check every export starts with.
#pragma once
#include "core.h"
#include "qxi32/qxi32.h"
#include <cstddef>
#include <cstring>

namespace qxi {

// A graph handle that is not live changes nothing and answers 0x80001.
#define QXI_GRAPH(handle)                                   \
    GraphRecord* graph_ptr_ = graph_from_handle(handle);     \
    if (!graph_ptr_)                                         \
        return ERR_INVALID_GRAPH;                            \
    GraphRecord& g = *graph_ptr_

void redraw_all(GraphRecord& g, int redraw);
void redraw_if_visible(GraphRecord& g, int redraw);
void redraw_area(GraphRecord& g, int redraw);
// A setting that enters the layout: re-laid out (auto location) or rescaled.
void layout_setting(GraphRecord& g, int redraw);
void copy_cut(char* dest, size_t size, const char* text);
// Fixed text fields keep at most `keep` characters and are zero to their end,
// so a shorter text leaves nothing of the one before.
template <size_t N>
void keep_text(char (&dest)[N], const char* text, size_t keep)
{
    static_assert(N > 0);
    std::memset(dest, 0, N);
    if (text)
        std::strncpy(dest, text, keep < N ? keep : N - 1);
}

} // namespace qxi
