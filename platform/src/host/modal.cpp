// Modal depth and the flush hook.
#include "plat/modal.h"
#include "core/core_p.h"

namespace plat {

namespace {
int g_depth = 0;
FlushHandler g_flush = nullptr;
FlushHandler g_pacedFlush = nullptr;
} // namespace

int ModalDepth() { return g_depth; }

ModalScope::ModalScope()
{
    // A running session can open boxes many times a second (a script
    // answering them, a key held on a dialog's button): what was drawn
    // reaches the screen at the display's pace, which the box's own loop
    // keeps, not with a full flush at every box.
    FlushPaced();
    ++g_depth;
}

ModalScope::~ModalScope()
{
    if (--g_depth == 0)
        core::ResumeHeldIdle();
}

FlushHandler SetFlushHandler(FlushHandler handler)
{
    FlushHandler old = g_flush;
    g_flush = handler;
    return old;
}

void FlushNow()
{
    if (g_flush)
        g_flush();
}

FlushHandler SetPacedFlushHandler(FlushHandler handler)
{
    FlushHandler old = g_pacedFlush;
    g_pacedFlush = handler;
    return old;
}

void FlushPaced()
{
    if (g_pacedFlush)
        g_pacedFlush();
    else
        FlushNow();
}

} // namespace plat
