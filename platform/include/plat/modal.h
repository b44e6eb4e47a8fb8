// Modal depth: any modal loop (box, dialog, popup menu, prompt) raises it,
// and the idle pump does nothing while it is above 0.
#pragma once

namespace plat {

int ModalDepth();

// Depth +1 for its lifetime; pending drawing is flushed on entry, at the
// display's pace (FlushPaced).
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// The window layer registers the function that puts pending drawing on the
// screen; it is called at every flush point. Returns the previous one.
using FlushHandler = void (*)();
FlushHandler SetFlushHandler(FlushHandler handler);
void FlushNow();
// The flush of a point that can come many times a second (a busy wait's
// clock reads, UpdateWindow): at the display's pace, now when the last flush
// is a frame ago, else by the flush already due within the frame. Without a
// paced handler it is FlushNow. Returns the previous one.
FlushHandler SetPacedFlushHandler(FlushHandler handler);
void FlushPaced();

} // namespace plat
