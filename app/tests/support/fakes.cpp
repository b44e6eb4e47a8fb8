// Recording departments.
#include "support/fakes.h"
#include "foundation/binfile.h"
#include <cstdio>

std::vector<std::string> Trace::lines(bool with_minutes) const
{
    std::vector<std::string> out;
    for (const HookCall& c : calls) {
        // Minute hooks are left out unless asked for, so a test can compare the coarser hooks
        // without them.
        if (!with_minutes && c.hook == "on_minute")
            continue;
        char line[120];
        // Each line reads like "12 Mkt daily_step 0"; the 120-byte buffer cuts off any longer
        // line.
        std::snprintf(line, sizeof line, "%d %s %s %d", c.tick, c.dept.c_str(), c.hook.c_str(), c.code);
        out.push_back(line);
    }
    return out;
}

int Trace::count(const std::string& dept, const std::string& hook) const
{
    int n = 0;
    for (const HookCall& c : calls)
        n += c.dept == dept && c.hook == hook;
    return n;
}

void RecordingDepartment::record(const char* hook, int code)
{
    // A department with no view yet records tick -99. All departments of a set share one trace
    // through the trace_ reference, so their calls interleave in call order.
    trace_.calls.push_back({view() != nullptr ? view()->tick_count : -99, tag_, hook, code});
}

BOOL16 RecordingDepartment::daily_step(RestartCode code)
{
    record("daily_step", code);
    // With no script set, each daily step answers 1.
    return on_daily ? on_daily(code) : 1;
}

void RecordingDepartment::resume_step()
{
    record("resume_step", 0);
    if (on_resume)
        on_resume();
}

void RecordingDepartment::build_menus(DepartmentMenus& menus)
{
    static const char* kinds[] = {"info", "action", "policy"};
    for (int m = 0; m < 3; ++m) {
        // Entries 1 to menu_texts[m] are filled and entry 0 is left as is. For example, menu_texts
        // {2,0,0} on "Mkt" gives "Mkt info 1" and "Mkt info 2", with the info table's count set to
        // 2.
        for (int k = 1; k <= menu_texts[m]; ++k)
            menus.tables[m].texts[k] = tag_ + " " + kinds[m] + " " + std::to_string(k);
        menus.tables[m].count = menu_texts[m];
    }
}

void RecordingDepartment::save_state(BinFile& file)
{
    // An empty state writes nothing, which matches read_exactly reading nothing for an empty
    // vector.
    if (!state.empty())
        file.Write(state.data(), static_cast<int32_t>(state.size()));
}

static bool read_exactly(BinFile& file, std::vector<uint8_t>& bytes)
{
    // It reads exactly as many bytes as the vector already holds. The vector is replaced only
    // after a full read, so a short read leaves it unchanged and returns false.
    std::vector<uint8_t> in(bytes.size());
    if (!in.empty() && file.Read(in.data(), static_cast<int32_t>(in.size())) != static_cast<int32_t>(in.size()))
        return false;
    bytes = in;
    return true;
}

bool RecordingDepartment::load_state(BinFile& file)
{
    if (on_load)
        on_load();
    return read_exactly(file, state);
}

void RecordingDepartment::save_tail(BinFile& file)
{
    if (!tail.empty())
        file.Write(tail.data(), static_cast<int32_t>(tail.size()));
}

bool RecordingDepartment::load_tail(BinFile& file)
{
    // The count includes reads that fail.
    ++tails_read;
    return read_exactly(file, tail);
}

void RecordingDepartment::write_policies(RecordWriter& out)
{
    // Each setting takes two bytes, which matches policies_size().
    for (int16_t v : settings)
        out.i16(v);
}

bool RecordingDepartment::policies_acceptable(RecordReader& in)
{
    bool good = true;
    for (size_t i = 0; i < settings.size(); ++i)
        good = in.i16() >= 0 && good;
    // failed() catches a block shorter than the settings.
    return good && !in.failed();
}

void RecordingDepartment::read_policies(RecordReader& in)
{
    for (int16_t& v : settings)
        v = in.i16();
    record("read_policies", 0);
}

DepartmentFactory RecordingSet::factory()
{
    // The lambda holds this, so the set must outlive the factory. Each call points the four
    // members at the newest session's departments. The pointers stay valid after the unique_ptrs
    // move into d.
    return [this](CVornView&) {
        Departments d;
        auto mk = std::make_unique<RecordingDepartment>("Mkt", trace);
        auto pd = std::make_unique<RecordingDepartment>("Prd", trace);
        auto pc = std::make_unique<RecordingDepartment>("Prc", trace);
        auto fn = std::make_unique<RecordingDepartment>("Fin", trace);
        marketing = mk.get();
        production = pd.get();
        purchasing = pc.get();
        finance = fn.get();
        if (configure)
            configure(*this);
        d.marketing = std::move(mk);
        d.production = std::move(pd);
        d.purchasing = std::move(pc);
        d.finance = std::move(fn);
        return d;
    };
}
