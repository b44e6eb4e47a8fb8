// The drawing primitives of the plant's diagrams: a job's, a material's and a product's box, a number's label.
#include "production/production_wnd.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

// Only colours 12 to 14 become the box's fill, and any other colour passes -1. With selection[2]
// equal to 1 the box is 25 high and leaves out the time row; otherwise it is 35 high.
void CProductionWnd::draw_job_box(int x, int y, int j, int colour)
{
    Painter* p = ui->painter();
    const RJob* jb = job(j);
    if (!p || !jb)
        return;
    const int32_t fill = (colour >= 12 && colour <= 14) ? colour : -1;
    const bool compact = selection[2] == 1;
    p->rect(x, y, 30, compact ? 25 : 35, fill, true);
    // A three-character name starts at x+4 instead of x+7.
    p->text(std::strlen(jb->name) == 3 ? x + 4 : x + 7, y + 1, jb->name, 0);
    p->text(x + 7, y + 11, jb->machine ? jb->machine->name : "", 0);
    if (!compact) {
        char t[16];
        const int len = std::snprintf(t, sizeof t, "%d", jb->time);
        // Each digit counts as 8 wide, so the time centres on x+15: a time of 120 gives len 3 and
        // starts at x+3.
        p->text(x + 15 - 4 * len, y + 21, t, 0);
    }
}

void CProductionWnd::draw_material_box(int x, int y, int material, int colour)
{
    Painter* p = ui->painter();
    if (!p || material < 0 || static_cast<size_t>(material) >= Raw_Ms.size())
        return;
    p->rect(x, y, 30, 25, colour, true);
    p->text(x + 7, y + 7, Raw_Ms[static_cast<size_t>(material)].code, 0);
}

void CProductionWnd::draw_product_box(int x, int y, int prod, int colour)
{
    Painter* p = ui->painter();
    const RProduct* pr = product(prod);
    if (!p || !pr)
        return;
    p->rect(x, y, 30, 25, colour, true);
    p->text(x + 7, y + 7, pr->code, 0);
}

void CProductionWnd::draw_number_label(int x, int y, int64_t value, bool right_aligned, int colour)
{
    Painter* p = ui->painter();
    if (!p)
        return;
    char t[24];
    std::snprintf(t, sizeof t, "%lld", static_cast<long long>(value));
    // The box is 6 wider than the text. When right-aligned it ends at x; otherwise it is centred,
    // so a width of 20 starts at x-10.
    const int w = p->text_width(t) + 6;
    const int left = right_aligned ? x - w : x - w / 2;
    p->rect(left, y - 5, w, 13, colour, false);
    p->text(left + 2, y - 5, t, 0);
}
