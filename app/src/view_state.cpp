// The session's state files: the header file with the view's, the clock's
// and the Reputation pane's records, and one file per department.
#include "app/view.h"
#include "app/state_names.h"
#include "load_guard_p.h"
#include "foundation/binfile.h"
#include "foundation/file_steps.h"
#include "foundation/record_fields.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/path.h"
#include "plat/replace.h"
#include "plat/uihost.h"
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <array>
#include <vector>

static constexpr int32_t CORE_MARKER = 2314;
// Working minutes since the session start: two thousand years of them, so that no run from a
// loaded count reaches the end of 32 bits.
static constexpr int32_t MAX_TICKS = 1 << 30;

// The header's figures a load takes: a tick count within reach, no time left below zero. A
// save asks the same of the figures it is about to write.
static bool valid_core_figures(int32_t ticks, int32_t remaining)
{
    return ticks >= 0 && ticks <= MAX_TICKS && remaining >= 0;
}

// The core's fields in the files' tails. A file's tail is the department's
// part (save_tail) first, then these, in this order; a field for every file
// of a set names them all. Sealing rows come last: they are written once
// every file of the set holds its body.
namespace {
constexpr unsigned in_file(StateFile f) { return 1u << static_cast<unsigned>(f); }
constexpr unsigned EVERY_FILE = in_file(StateFile::Header) | in_file(StateFile::Purchasing) |
                                in_file(StateFile::Marketing) | in_file(StateFile::Production) |
                                in_file(StateFile::Finance);

struct CoreTailField {
    unsigned files;
    bool sealing;
    int32_t bytes;
    void (*save)(const CVornView& view, BinFile& f, uint32_t set_serial);
    bool (*load)(CVornView& view, BinFile& f, StateFile which, uint32_t& set_serial);
    // The first layout whose files hold the field.
    LayoutVersion since = BG_1038;
};

// The generator's state: a resumed session draws on where the saved one stopped.
void save_generator(const CVornView& view, BinFile& f, uint32_t)
{
    f.WriteI32(static_cast<int32_t>(view.rand_state()));
}
bool load_generator(CVornView& view, BinFile& f, StateFile, uint32_t&)
{
    const uint32_t state = static_cast<uint32_t>(f.ReadI32());
    if (f.Failed())
        return false;
    view.srand(state);
    return true;
}

// The set's serial: every file of one save carries the same, so a set whose
// files come from two saves (a save cut off between its renames, files
// copied by hand) is refused and never run as one session.
void save_serial(const CVornView&, BinFile& f, uint32_t set_serial) { f.WriteI32(static_cast<int32_t>(set_serial)); }
bool load_serial(CVornView&, BinFile& f, StateFile which, uint32_t& set_serial)
{
    const uint32_t serial = static_cast<uint32_t>(f.ReadI32());
    if (f.Failed())
        return false;
    if (which == StateFile::Header)
        set_serial = serial;
    return serial == set_serial;
}

// The shift mode of the scenario the session was saved under. The scenario
// is read again when the session is opened (its file may have been edited
// since): a session whose scenario now runs other shifts is not the one
// saved, and its plant and clock would run on working days it never had.
void save_shift_mode(const CVornView& view, BinFile& f, uint32_t) { f.WriteI16(view.clock.scenario_shift_mode); }
bool load_shift_mode(CVornView& view, BinFile& f, StateFile, uint32_t&)
{
    const int16_t mode = f.ReadI16();
    return !f.Failed() && mode == view.clock.scenario_shift_mode;
}

constexpr CoreTailField CORE_TAIL[] = {
    {in_file(StateFile::Header), false, 4, save_generator, load_generator},
    {in_file(StateFile::Header), false, 2, save_shift_mode, load_shift_mode, BG_1040},
    {EVERY_FILE, true, 4, save_serial, load_serial},
};

// The bytes of the core's rows at the end of a file of the set, in the layout
// of the file being read or written.
int32_t core_tail_bytes(const CVornView& view, StateFile which)
{
    int32_t n = 0;
    for (const CoreTailField& field : CORE_TAIL)
        if ((field.files & in_file(which)) && view.CheckVersionId(field.since.text()) != 0)
            n += field.bytes;
    return n;
}

// The bytes of the header file at its largest: the core's figures, the
// clock's and the Reputation pane's records, the tail of the current layout
// (older layouts are shorter). A larger file is refused before it is read.
int32_t header_max_bytes()
{
    int32_t n = 8 + 4 + 4 + 4 + 2 + CClockPane::StateBytes() + CReputationPane::StateBytes();
    for (const CoreTailField& field : CORE_TAIL)
        if (field.files & in_file(StateFile::Header))
            n += field.bytes;
    return n;
}

// The most bytes of a department's file: the department's part at its largest, then the
// core's rows for that file in the current layout (older layouts hold fewer). A longer
// file is no file a save wrote, and is refused before it is read.
int64_t department_file_max_bytes(const CDepartmentWnd& department, StateFile which)
{
    int64_t n = department.largest_state_bytes();
    for (const CoreTailField& field : CORE_TAIL)
        if (field.files & in_file(which))
            n += field.bytes;
    return n;
}

// The serial sits in the last four bytes of every file of a set.
constexpr int32_t SERIAL_BYTES = 4;
static_assert(CORE_TAIL[std::size(CORE_TAIL) - 1].sealing && CORE_TAIL[std::size(CORE_TAIL) - 1].files == EVERY_FILE);
} // namespace

static bool exists(const std::string& name)
{
    std::string resolved = plat::ResolvePath(name.c_str());
    struct stat st{};
    return !resolved.empty() && ::stat(resolved.c_str(), &st) == 0;
}

static std::string canonical(const std::string& name)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(plat::ResolvePath(name.c_str()), ec);
    return ec ? name : p.string();
}

// One byte more than the record holds means the file is not this record.
// The probe at the end marks the stream as short, so the caller judges the
// file by this answer and not by the result of Close.
static bool at_end(BinFile& f)
{
    char extra = 0;
    return !f.Failed() && f.Read(&extra, 1) == 0;
}

// The layout a file of this id has: every id before the first distinct one
// has the oldest's, and no file older than that is read or written.
static VersionId layout_of(std::string_view id)
{
    return compare_version_ids(id, FIRST_DISTINCT_VERSION_ID) < 0 ? make_version_id(OLDEST_VERSION_ID)
                                                                    : make_version_id(id);
}

void CVornView::SaveCoreState(BinFile& f, std::string_view version) const
{
    VersionId id = make_version_id(version);
    f.WriteChars(id.data(), 8);
    f.WriteI32(tick_count);
    f.WriteI32(CORE_MARKER);
    f.WriteI32(timer.remaining);
    f.WriteI16(CTimerPane::RoundForSave(static_cast<int16_t>(timer.remaining & 0xFFFF), timer.initial));
}

bool CVornView::LoadCoreState(BinFile& f)
{
    VersionId id{};
    f.ReadChars(id.data(), 8);
    id[7] = 0;
    if (f.Failed() || !is_well_formed_version_id(id) ||
        compare_version_ids(version_text(id), CURRENT_VERSION_ID) > 0)
        return false;
    if (!CheckOldStateFiles(id))
        return false;
    int32_t ticks = f.ReadI32();
    int32_t marker = f.ReadI32();
    int32_t remaining = f.ReadI32();
    int16_t rounded = f.ReadI16();
    // The time left is never below zero: the marker's whole seconds, or else the rounded value
    // that may take their place.
    if (f.Failed() || !valid_core_figures(ticks, marker == CORE_MARKER ? remaining : rounded))
        return false;
    tick_count = ticks;
    if (marker == CORE_MARKER)
        timer.remaining = remaining;
    else if (rounded < timer.remaining)
        timer.remaining = rounded;
    return true;
}

bool CVornView::CheckOldStateFiles(const VersionId& id)
{
    std::string_view text = version_text(id);
    if (compare_version_ids(text, OLDEST_VERSION_ID) < 0) {
        char box[1200];
        std::snprintf(box, sizeof box, "\nOld version of %s state files - program aborted", session_path.c_str());
        lang_message_box(0, box, config_.title.c_str(), plat::MB_OK | plat::MB_ICONSTOP);
        // The program ends here, not only this load: the box says so.
        exit_past_load_guard(0);
    }
    state_version = layout_of(text);
    return true;
}

BOOL16 CVornView::CheckVersionId(std::string_view id) const
{
    if (compare_version_ids(id, OLDEST_VERSION_ID) < 0) {
        lang_message_box(0, "Invalid version ID", config_.title.c_str(), plat::MB_OK | plat::MB_ICONSTOP);
        // A loader asking about a version no file can have: the program ends, as for an old header.
        exit_past_load_guard(0);
    }
    return compare_version_ids(id, version_text(state_version)) <= 0 ? 1 : 0;
}

BOOL16 CVornView::IsOldestStateVersion() const
{
    return version_text(state_version) == OLDEST_VERSION_ID ? 1 : 0;
}

bool CVornView::HasStateTail() const { return CheckVersionId(BG_1038.text()) != 0; }

void CVornView::save_core_tail(BinFile& f, StateFile which, bool sealing, uint32_t set_serial) const
{
    for (const CoreTailField& field : CORE_TAIL)
        if ((field.files & in_file(which)) && field.sealing == sealing && CheckVersionId(field.since.text()) != 0)
            field.save(*this, f, set_serial);
}

bool CVornView::load_core_tail(BinFile& f, StateFile which, uint32_t& set_serial)
{
    for (const CoreTailField& field : CORE_TAIL)
        if ((field.files & in_file(which)) && CheckVersionId(field.since.text()) != 0 &&
            !field.load(*this, f, which, set_serial))
            return false;
    return true;
}

// The clock must be one the run can go on from: not before the scenario's start (a run may go
// on past the end one working day at a time, so no date after it is out of reach), its
// counters agreeing with the dates (the working day is checked by inside_working_day).
static bool valid_clock_record(const CClockPane& c)
{
    const SimDateTime& d = c.current;
    if (!(d.year >= CALENDAR_FIRST_YEAR && d.year <= CALENDAR_LAST_YEAR && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= month_length(d.month, d.year) &&
          d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 && c.stored_month >= 1 &&
          c.stored_month <= 12 && c.month_of_year >= 1 && c.month_of_year <= 12 && c.years_elapsed >= 0 &&
          c.months_elapsed >= 0 && c.work_days_this_year >= 0 && c.work_days_this_month >= 0 &&
          c.work_days_last_month >= 0))
        return false;
    SimDateTime first = c.start_date;
    first.hour = 0;
    first.minute = 0;
    if (compare_dates(d, first) == DateOrder::Earlier)
        return false;
    // Work days are counted one a started day: a month holds at most 31 of them, a year 366,
    // and no more than the days gone by in them; the month's are counted in the year's too.
    int32_t day_of_year = d.day;
    for (int16_t m = 1; m < d.month; ++m)
        day_of_year += month_length(m, d.year);
    if (c.work_days_this_month > 31 || c.work_days_last_month > 31 || c.work_days_this_year > 366 ||
        c.work_days_this_month > d.day || c.work_days_this_year > day_of_year ||
        c.work_days_this_month > c.work_days_this_year)
        return false;
    // The new-year and new-month checks run in the tick that moves the date, so a saved clock
    // has seen its own year and month, and its year and month counters follow from the dates
    // (a new year empties the month count, the new month then starts it at one). A clock that
    // disagrees would count a month twice or not at all and save one that is refused.
    const int32_t years = d.year - c.start_date.year;
    const int32_t months = years * 12 + d.month - c.start_date.month;
    if (c.stored_year != d.year || c.stored_month != d.month || c.years_elapsed != years ||
        c.months_elapsed != months || c.month_of_year != (years == 0 ? months + 1 : d.month))
        return false;
    // The hour follows from the hours into the day, counted from the day's start at 08:00 (two
    // shifts and more pass midnight): a clock at 11:00 with seven hours gone would end its day at
    // 12:00.
    return c.hours_into_day >= 0 && c.hours_into_day < 24 && d.hour == (8 + c.hours_into_day) % 24;
}

// The day ends when the hours reach the day's working hours; past them it never would. The
// hours come from the shift the plant runs today, which the Production file gives back (an
// extra shift), so this is checked once the department files are in.
static bool inside_working_day(const CClockPane& c)
{
    const int16_t day_hours = c.work_hours[static_cast<size_t>(weekday_of(c.current))];
    return c.hours_into_day == 0 || c.hours_into_day < day_hours;
}

namespace {
// A department's name, which a refused figure of its file is named within ("Finance: cash").
const char* department_title(StateFile which)
{
    switch (which) {
    case StateFile::Purchasing: return "Purchasing";
    case StateFile::Marketing: return "Marketing";
    case StateFile::Production: return "Production";
    case StateFile::Finance: return "Finance";
    default: return "";
    }
}

// What the last refused record could not keep, in words: the figure the reader named (its
// item, value and limit), the byte of its record where it was unnamed, empty when none refused.
std::string refused_figure()
{
    const RecordRefusal& why = last_record_refusal();
    return !why.set                ? std::string()
           : !why.figure.empty()   ? why.figure
                                   : "the figure read at byte " + std::to_string(why.offset) + " of its record";
}

// A box's text with the figure's words taken as they stand (a '%' in a name kept).
std::string escaped(const std::string& text)
{
    std::string kept;
    for (char c : text)
        kept += c == '%' ? std::string("%%") : std::string(1, c);
    return kept;
}
} // namespace

void CVornView::refuse_state_file(const std::string& name, const std::string& figure)
{
    char box[1200];
    std::snprintf(box, sizeof box,
                  figure.empty() ? "Damaged session state file: '%s'\nThe session was not opened."
                                 : ("Damaged session state file: '%s'\nIt holds " + escaped(figure) +
                                    ".\nThe session was not opened.").c_str(),
                  name.c_str());
    lang_message_box(0, box, "Open Session", plat::MB_OK | plat::MB_ICONSTOP);
}

bool CVornView::load_department_file(const std::string& name, StateFile which, CDepartmentWnd* department,
                                     uint32_t& set_serial)
{
    BinFile f;
    if (!f.Open(name.c_str()) || department == nullptr || f.Length() > department_file_max_bytes(*department, which)) {
        refuse_state_file(name);
        return false;
    }
    // A figure the department's reader refuses is named within the department.
    last_record_refusal() = RecordRefusal{};
    const RecordScope scope(std::string(department_title(which)) + ":");
    // A department reads its state and its tail up to the core's rows, which follow them.
    const bool tails = HasStateTail();
    const int32_t department_end = tails ? f.Length() - core_tail_bytes(*this, which) : -1;
    bool ok = !tails || (department_end >= 0 && f.EndAt(department_end));
    ok = ok && department->load_state(f);
    if (ok && tails)
        ok = department->load_tail(f) && f.Tell() == department_end && f.EndAt(-1) &&
             load_core_tail(f, which, set_serial);
    ok = ok && at_end(f);
    f.Close();
    if (!ok)
        refuse_state_file(name, last_record_refusal().set && !last_record_refusal().figure.empty() ? refused_figure()
                                                                                                    : std::string());
    return ok;
}

namespace {
// The department files in the order a save writes them and a load reads them.
struct DepartmentFile {
    const char* ext;
    StateFile which;
    CDepartmentWnd* CVornView::*department;
};
constexpr std::array<DepartmentFile, 4> department_files()
{
    return {{{"PRC", StateFile::Purchasing, &CVornView::purchasing},
             {"MRK", StateFile::Marketing, &CVornView::marketing},
             {"PRD", StateFile::Production, &CVornView::production},
             {"FNC", StateFile::Finance, &CVornView::finance}}};
}
} // namespace

bool CVornView::LoadSessionFiles(const std::string& path)
{
    std::string mgr = state_file_name(path, "MGR");
    if (!exists(mgr))
        return true;
    BinFile f;
    if (!f.Open(mgr.c_str()) || f.Length() > header_max_bytes()) {
        refuse_state_file(mgr);
        return false;
    }
    uint32_t set_serial = 0;
    bool ok = LoadCoreState(f);
    if (ok) {
        ok = clock.LoadState(f) && reputation.LoadState(f) && !f.Failed() && valid_clock_record(clock);
        if (ok && HasStateTail())
            ok = load_core_tail(f, StateFile::Header, set_serial);
        ok = ok && at_end(f);
    }
    f.Close();
    if (!ok) {
        refuse_state_file(mgr);
        return false;
    }
    for (const DepartmentFile& file : department_files()) {
        std::string name = state_file_name(path, file.ext);
        if (!exists(name))
            break;
        if (!load_department_file(name, file.which, this->*file.department, set_serial))
            return false;
    }
    if (!inside_working_day(clock)) {
        refuse_state_file(mgr);
        return false;
    }
    if (HasStateTail())
        kept_set_serial = set_serial;
    return true;
}

namespace {
// The serial a file of a set ends with; false when it has none to read.
bool serial_of(const std::string& name, uint32_t& serial)
{
    BinFile f;
    if (!f.Open(name.c_str()))
        return false;
    const int32_t length = f.Length();
    bool ok = length >= SERIAL_BYTES && f.SeekTo(length - SERIAL_BYTES);
    serial = ok ? static_cast<uint32_t>(f.ReadI32()) : 0;
    ok = ok && !f.Failed();
    f.Close();
    return ok;
}

std::string temp_of(const std::string& target) { return target + ".tmp"; }
} // namespace

// Whether the loaders would take the set just written: the header's records as they stand in
// memory (the same checks a load makes of them), each department's file read back. A set they
// would refuse is never put in place, so no save leaves a session that does not open again.
bool CVornView::saved_set_would_load(const std::string& q, std::string& file, std::string& figure)
{
    file = state_file_name(q, "MGR");
    if (!valid_core_figures(tick_count, timer.remaining)) {
        figure = "the run's tick count " + std::to_string(tick_count) + " or its time left " +
                 std::to_string(timer.remaining);
        return false;
    }
    if (!valid_clock_record(clock) || !inside_working_day(clock)) {
        figure = "the clock's date and time";
        return false;
    }
    if (!reputation.IsValidRecord()) {
        figure = "the reputation figures";
        return false;
    }
    const bool tails = HasStateTail();
    for (const DepartmentFile& each : department_files()) {
        CDepartmentWnd* department = this->*each.department;
        if (department == nullptr)
            continue;
        file = state_file_name(q, each.ext);
        BinFile f;
        if (!f.Open(temp_of(file).c_str()) || f.Length() > department_file_max_bytes(*department, each.which)) {
            figure.clear();
            return false;
        }
        last_record_refusal() = RecordRefusal{};
        const RecordScope scope(std::string(department_title(each.which)) + ":");
        const int32_t department_end = tails ? f.Length() - core_tail_bytes(*this, each.which) : -1;
        const bool ok = (!tails || (department_end >= 0 && f.EndAt(department_end))) && department->state_would_load(f);
        f.Close();
        if (!ok) {
            figure = refused_figure();
            if (!last_record_refusal().set || last_record_refusal().figure.empty())
                figure = std::string(department_title(each.which)) + ": " + (figure.empty() ? "a figure" : figure);
            return false;
        }
    }
    return true;
}

// A save moves its files into place only once every one of them is on the
// disk beside its target, and moves the header last. A save cut off while
// moving them (the program killed, a rename refused) leaves its whole set
// there, part moved and part waiting; the waiting part is moved now, so the
// session opens as that save wrote it. A set not wholly written leaves the
// old files alone. False when a whole set still waits (a move refused
// again), naming its first waiting file in `stuck`.
bool CVornView::finish_interrupted_save(const std::string& path, std::string* stuck)
{
    const std::string mgr = state_file_name(path, "MGR");
    uint32_t serial = 0;
    if (!serial_of(temp_of(mgr), serial))
        return true;
    std::vector<std::string> waiting;
    for (const DepartmentFile& file : department_files()) {
        const std::string name = state_file_name(path, file.ext);
        uint32_t s = 0;
        if (serial_of(temp_of(name), s) && s == serial)
            waiting.push_back(name);
        else if (!serial_of(name, s) || s != serial)
            return true;
    }
    waiting.push_back(mgr);
    for (const std::string& name : waiting) {
        // A move that went through is done, even when its folder did not sync.
        bool moved = false;
        if (!rename_file(temp_of(name), name, &moved) && !moved) {
            if (stuck != nullptr)
                *stuck = name;
            return false;
        }
    }
    return true;
}

namespace {
// The savers ask the version gate the loaders ask: for this save, the gate
// answers for the file being written. The session's own id (the one it was
// read from) comes back after it.
struct WrittenVersion {
    VersionId& gate;
    VersionId kept;
    WrittenVersion(VersionId& g, std::string_view v) : gate(g), kept(g) { gate = layout_of(v); }
    ~WrittenVersion() { gate = kept; }
};

// The save's refusal: one box naming the file, and false.
bool refuse_save(const char* format, const std::string& name)
{
    char box[1200];
    std::snprintf(box, sizeof box, format, name.c_str());
    lang_message_box(0, box, "Save Session", plat::MB_OK | plat::MB_ICONSTOP);
    return false;
}
} // namespace

// The files of one save: the header first, then the departments in their
// order, each written to its temporary beside its target and moved into
// place only when the whole set is on the disk. One job a step.
struct CVornView::SaveSet {
    struct Member {
        std::string target;
        StateFile which = StateFile::Header;
        CDepartmentWnd* department = nullptr;
        BinFile file;
        bool created = false;
    };
    CVornView& view;
    std::string path;
    bool tails = false;
    // Saved under another name: the scenario file goes beside the set.
    bool copy = false;
    // The waiting set of an earlier save could not be put in place.
    bool earlier_set_waits = false;
    // The first file that could not be written or moved.
    std::string failed;
    uint32_t serial = 0;
    Member members[1 + department_files().size()];

    // The members named after the session's file, each department's bound to it.
    SaveSet(CVornView& v, const std::string& q) : view(v), path(q), tails(v.HasStateTail())
    {
        constexpr auto departments = department_files();
        members[0].target = state_file_name(q, "MGR");
        for (size_t i = 0; i < departments.size(); ++i) {
            const DepartmentFile& file = departments[i];
            members[i + 1].target = state_file_name(q, file.ext);
            members[i + 1].which = file.which;
            members[i + 1].department = v.*file.department;
        }
    }

    void prepare()
    {
        // The waiting set of an earlier save whose moves were refused bears the
        // names this save writes its temporaries under: it is put in place first,
        // or this save is refused and the set keeps waiting.
        earlier_set_waits = !view.finish_interrupted_save(path, &failed);
        copy = canonical(path) != canonical(view.session_path);
        // A link at any name of the set, final or waiting, refuses the save
        // before anything is written: no file of it is put beside a link.
        std::vector<std::string> names;
        if (copy)
            names.push_back(path);
        for (const Member& m : members)
            names.push_back(m.target);
        for (const std::string& name : names) {
            if (!failed.empty())
                break;
            const std::string resolved = plat::ResolvePath(name.c_str());
            const std::string waiting = plat::ResolvePath(temp_of(name).c_str());
            if (!resolved.empty() && (!plat::RefuseLink(resolved) || (!waiting.empty() && !plat::RefuseLink(waiting))))
                failed = name;
        }
        if (failed.empty() && copy && !plat::CopyFile(view.session_path.c_str(), temp_of(path).c_str(), 0))
            failed = path;
    }

    void write(std::string_view version)
    {
        for (Member& m : members) {
            if (!failed.empty())
                return;
            if (!m.file.Create(temp_of(m.target).c_str())) {
                failed = m.target;
                return;
            }
            m.created = true;
            if (m.which == StateFile::Header) {
                view.SaveCoreState(m.file, version);
                view.clock.SaveState(m.file);
                view.reputation.SaveState(m.file);
            } else if (m.department != nullptr) {
                m.department->save_state(m.file);
                if (tails)
                    m.department->save_tail(m.file);
            }
            if (tails)
                view.save_core_tail(m.file, m.which, false, 0);
        }
    }

    void seal()
    {
        // The serial is a digest of the whole set: the same session saved twice
        // gives the same bytes, two different saves (almost surely) differ.
        serial = 2166136261u;
        for (const Member& m : members)
            for (int shift = 0; shift < 32; shift += 8)
                serial = (serial ^ ((m.file.WrittenDigest() >> shift) & 0xFFu)) * 16777619u;
        // Each file checked, flushed and on the disk before any is moved.
        for (Member& m : members) {
            if (!m.created)
                continue;
            if (failed.empty() && tails)
                view.save_core_tail(m.file, m.which, true, serial);
            if (m.file.Close() != 0 && failed.empty())
                failed = m.target;
        }
    }

    // The copy first, then the departments, the header last (see
    // finish_interrupted_save). Answers how many files reached their place.
    int move()
    {
        int moved = 0;
        if (failed.empty() && copy && !rename_file(temp_of(path), path))
            failed = path;
        for (size_t i = 1; i <= std::size(members) && failed.empty(); ++i) {
            const Member& m = members[i % std::size(members)];
            // A file that reached its place counts as moved, even when its
            // folder did not sync: the set is then finished, never thrown away.
            bool went = false;
            if (!rename_file(temp_of(m.target), m.target, &went))
                failed = m.target;
            if (went)
                ++moved;
        }
        return moved;
    }

    void discard_written() const
    {
        plat::DeleteFile(temp_of(path).c_str());
        for (const Member& m : members)
            plat::DeleteFile(temp_of(m.target).c_str());
    }

    // A set that did not wholly reach its place: one box, and false.
    bool refuse_unplaced(int moved) const
    {
        if (moved > 0)
            return refuse_save("Unable to put the session file in place: '%s'\nThe session is not wholly saved: "
                               "its new files wait beside it and are put in place when it is next opened.",
                               failed);
        // A set that still waits from an earlier save keeps its files.
        if (!earlier_set_waits)
            discard_written();
        return refuse_save("Unable to save the session file: '%s'\nThe session was not saved.", failed);
    }

    // The session now stands as saved: its run and its set kept, and the box
    // that says so when asked (never in a learn session).
    void note_saved(bool show_message) const
    {
        view.kept_tick_count = view.tick_count;
        view.kept_set_serial.reset();
        if (tails)
            view.kept_set_serial = serial;
        if (show_message && !view.learn_session) {
            char box[1200];
            std::snprintf(box, sizeof box, "Session was saved successfully as: '%s'", path.c_str());
            lang_message_box(0, box, "Save Session", plat::MB_OK | plat::MB_ICONINFORMATION);
        }
    }
};

namespace {
// A set its own loaders would refuse: the file and the figure it cannot keep, in the
// user's words with its value and limit (a figure the reader could not name: the file alone).
bool refuse_unloadable_set(const std::string& file, const std::string& figure)
{
    if (figure.empty())
        return refuse_save("Unable to save the session file: '%s'\nThe session was not saved.", file);
    return refuse_save(
        ("Unable to save the session file: '%s'\nIt cannot keep " + escaped(figure) + ".\nThe session was not saved.")
            .c_str(),
        file);
}
} // namespace

bool CVornView::SaveSession(const std::string& q, bool show_message, std::string_view version)
{
    WrittenVersion written(state_version, version);
    SaveSet set(*this, q);
    set.prepare();
    set.write(version);
    set.seal();
    // A set its own loaders would refuse stays where it is written and is
    // thrown away: the old files are kept.
    std::string refused_file, figure;
    if (set.failed.empty() && !saved_set_would_load(q, refused_file, figure)) {
        set.discard_written();
        return refuse_unloadable_set(refused_file, figure);
    }
    const int moved = set.move();
    if (!set.failed.empty())
        return set.refuse_unplaced(moved);
    set.note_saved(show_message);
    return true;
}
