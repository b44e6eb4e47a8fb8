// The session lifecycle: the scenario's sections in their fixed order, the
// seed, the resume offer and the first tick; closing.
#include "app/tutor_link.h"
#include "app/view.h"
#include "app/commands.h"
#include "app/run_log.h"
#include "app/state_names.h"
#include "foundation/datafile.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/randtables.h"
#include "foundation/scenario_items.h"
#include "load_guard_p.h"
#include "plat/fw/app.h"
#include "plat/window.h"
#include "plat/config.h"
#include "plat/crt.h"
#include "plat/module.h"
#include "plat/path.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// Read at call time by each service install_view_services sets up; null when no view is active.
static CVornView* g_active_view = nullptr;

// What the foundation asks of the running session: the view itself, the
// clock's shift mode and working days, the screen scale, and the session's
// generator for every draw (the named tables' included).
static void install_view_services()
{
    // The services are set up once; their lambdas read g_active_view on each call, so switching
    // views needs no reinstall. With no view they fall back to shift mode 0, a draw of -1 and
    // plain calendar days.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    set_view_accessor([] { return g_active_view; });
    set_shift_mode_source([] { return g_active_view != nullptr ? static_cast<int>(g_active_view->clock.shift_mode) : 0; });
    set_random_source([] { return g_active_view != nullptr ? g_active_view->rand() : -1; });
    set_add_work_days([](const SimDateTime& date, int n) {
        return g_active_view != nullptr ? g_active_view->clock.AddWorkDays(date, n) : add_days(date, n);
    });
}

CVornView* set_active_view(CVornView* view)
{
    install_view_services();
    CVornView* old = g_active_view;
    g_active_view = view;
    // Clearing the active view leaves the screen scale as the last view set it; the previous view
    // goes back to the caller, which is how ActiveDuring restores it.
    if (view != nullptr)
        set_screen_scale(view->scale_x, view->scale_y);
    return old;
}

CVornView* active_view() { return g_active_view; }

Departments base_departments(CVornView&)
{
    // Management stays empty; attach_panels and LoadSession skip a null department.
    Departments d;
    d.marketing = std::make_unique<CDepartmentWnd>();
    d.production = std::make_unique<CDepartmentWnd>();
    d.purchasing = std::make_unique<CDepartmentWnd>();
    d.finance = std::make_unique<CDepartmentWnd>();
    return d;
}

void attach_panels(Departments& departments, const PanelMaker& panels)
{
    // An empty maker leaves every department without a window; otherwise each present one gets the
    // window the maker builds for it.
    if (!panels)
        return;
    for (std::unique_ptr<CDepartmentWnd>* d : {&departments.marketing, &departments.production,
                                               &departments.purchasing, &departments.finance,
                                               &departments.management})
        if (*d)
            (*d)->set_window(panels(**d));
}

CVornView::CVornView(const Configuration& config, DepartmentFactory factory)
    : config_(config), factory_(std::move(factory))
{
    state_version = make_version_id(CURRENT_VERSION_ID);
    plat::SIZE desk = plat::DesktopSize();
    // Scale is against a 640 by 480 screen: a 1280 by 960 desktop gives 2.0 on each axis, and any
    // width over 640 marks a large screen.
    scale_x = static_cast<float>(desk.cx) / 640.0f;
    scale_y = static_cast<float>(desk.cy) / 480.0f;
    large_screen = desk.cx > 640 ? 1 : 0;
    hide_sales_graph = config.hide_sales_graph ? 1 : 0;
    month_start_hook = config.month_start_hook ? 1 : 0;
    if (plat::HINSTANCE resources = plat::AfxGetResourceHandle())
        hand_cursor = plat::LoadCursor(resources, HAND_CURSOR_ID);
}

CVornView::~CVornView()
{
    // Cleared only when this view is the active one, so the services then fall back to their
    // defaults instead of reaching this view.
    if (g_active_view == this)
        g_active_view = nullptr;
}

int64_t CVornView::wall_now() const
{
    // The time seeds and the timer's start come from here, so an installed wall clock fixes them.
    return wall_clock_ ? wall_clock_() : plat::crt_time();
}

static bool file_exists(const std::string& name)
{
    std::string resolved = plat::ResolvePath(name.c_str());
    struct stat st{};
    // Only a regular file counts, so a folder carrying a state file's name is no saved state.
    return !resolved.empty() && ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}


namespace {
// GetView answers the session being loaded while its loaders run.
struct ActiveDuring {
    // Restores the previous view on every way out of LoadSession, the early return and the caught
    // refusal included.
    explicit ActiveDuring(CVornView* v) : old(set_active_view(v)) {}
    ~ActiveDuring() { set_active_view(old); }
    CVornView* old;
};
}

bool CVornView::LoadSession(const std::string& path, const StartOptions& options)
{
    ActiveDuring active(this);
    LoadGuard guard;
    try {
        // Starts at -1 so that a NEW_FEATURES seed, or options.seed, can replace it before the
        // seed choice below.
        random_seed = -1;
        first_department_command = 0;
        tick_count = -1;
        run_state = RUN_STOPPED;
        held_department = HELD_NONE;
        learn_session = options.learn ? 1 : 0;
        // A translator's new lines count from this session on.
        lang_load(-1);

        // The factory's departments live in owned_; the raw pointers below borrow from it and are
        // nulled before CloseSession resets it.
        owned_ = factory_(*this);
        marketing = owned_.marketing.get();
        production = owned_.production.get();
        purchasing = owned_.purchasing.get();
        finance = owned_.finance.get();
        management = owned_.management.get();
        const std::pair<CDepartmentWnd*, const char*> names[] = {
            {marketing, "Marketing View"}, {production, "Production View"},
            {purchasing, "Purchasing View"}, {finance, "Finance View"}};
        // Only the four listed departments are told their view and names; management is not.
        for (const auto& [d, name] : names) {
            if (d == nullptr)
                continue;
            d->set_view(this);
            d->set_names(name, name);
        }

        // Set before the data file opens, since ResumeLastSession and the run log build state file
        // names from it.
        session_path = path;
        DataFile file;
        if (!file.Open(path.c_str())) {
            lang_message_box(0, "Unable to open paramters file", "Application Error",
                             plat::MB_OK | plat::MB_ICONSTOP);
            return false;
        }
        data_file_coded = file.IsCoded() ? 1 : 0;
        LoadData(file);

        // Two numbers for the run log from a time seed, then the session's own seed.
        int64_t now = wall_now();
        // The two log seeds come from a generator seeded with the time, before the session's own
        // seed replaces that state, so they follow the time whatever seed the session uses.
        rng.seed(static_cast<uint32_t>(now));
        log_seeds[0] = rng.next();
        log_seeds[1] = rng.next();
        if (options.seed)
            random_seed = *options.seed;
        // -1 means no seed was given and 0 asks for one: both take the time as seed, and only 0
        // lets the UI offer a change. With 0 and a chosen 1234 the generator is reseeded with 1234
        // and seed_set marks it; a declined offer keeps the time seed. Any other value seeds the
        // generator as given.
        if (random_seed == -1 || random_seed == 0) {
            bool show = random_seed == 0;
            random_seed = static_cast<int32_t>(now);
            rng.seed(static_cast<uint32_t>(random_seed));
            if (show && ui_ != nullptr) {
                if (std::optional<int32_t> chosen = ui_->change_seed(random_seed)) {
                    random_seed = *chosen;
                    rng.seed(static_cast<uint32_t>(random_seed));
                    seed_set = 1;
                }
            }
        } else {
            rng.seed(static_cast<uint32_t>(random_seed));
        }

        // It can throw LoadRefused, which makes LoadSession return false; only that exception is
        // caught here.
        resumed_ = ResumeLastSession(options);
    } catch (const LoadRefused&) {
        return false;
    }
    return true;
}

void CVornView::LoadData(DataFile& file)
{
    // data_file_ points at the file only while LoadData runs; Clear nulls it on every exit, a
    // thrown one too.
    data_file_ = &file;
    struct Clear {
        DataFile*& f;
        ~Clear() { f = nullptr; }
    } clear{data_file_};

    // load_new_features reads the clock's start date and date order, so this section must come
    // before it.
    clock.LoadTimeSection(file);
    // The teacher is told what the TIME section gives that changes nothing; the load goes on.
    for (const std::string& warning : clock.scenario_warnings())
        lang_message_box(0, warning.c_str(), "Scenario warning", plat::MB_OK | plat::MB_ICONEXCLAMATION);
    reputation.LoadStatusSection(file);
    timer.LoadTimerSection(file);
    for (CDepartmentWnd* d : {purchasing, marketing, production, finance})
        if (d != nullptr)
            d->load_data();
    // Runs after every department has loaded, since the departments report the tables they need.
    check_rand_tables();
    for (CDepartmentWnd* d : {purchasing, marketing, production, finance})
        if (d != nullptr)
            d->check_drawn_figures();
    load_debug_section(file);
    load_new_features(file);
    for (CDepartmentWnd* d : {purchasing, marketing, production, finance})
        if (d != nullptr)
            d->LoadMenuOptions(file);
    // The file is closed before after_load, which runs for marketing, finance and production only.
    file.Close();
    for (CDepartmentWnd* d : {marketing, finance, production})
        if (d != nullptr)
            d->after_load();
}

void CVornView::check_rand_tables()
{
    std::vector<const char*> names;
    for (CDepartmentWnd* d : {purchasing, marketing, production, finance})
        if (d != nullptr)
            d->needed_rand_tables(names);
    for (const char* name : names)
        if (!rand_table_loaded(name)) {
            char text[160];
            // %.120s cuts a long table name so the message fits its 160 bytes.
            std::snprintf(text, sizeof text, "Rand table not found %.120s", name);
            fatal_error(text);
        }
}

void CVornView::load_debug_section(DataFile& file)
{
    const RecordScope scope("Session:");
    std::string text, rec;
    find_section(file, "DEBUG", text, 1);
    get_record(1, 1, text, rec);
    // Five values, each named "debug value 1" to "debug value 5" for the error message and refused
    // outside the int16 range.
    for (int i = 0; i < 5; ++i) {
        const std::string words = "debug value " + std::to_string(i + 1);
        const ScenarioItem it = {static_cast<int16_t>(i + 1), words.c_str(), INT16_MIN, INT16_MAX};
        name_next_item(it.words);
        const int32_t v = get_item_int(it.n, rec);
        if (!it.holds(v))
            data_load_error(LOAD_ITEM, item_refusal(it, v));
        debug_values[i] = static_cast<int16_t>(v);
    }
}

// "-1" in an item means it is not set.
static bool item_set(const std::string& record, int16_t n, std::string& out)
{
    get_item(n, record, out);
    return out != "-1";
}

void CVornView::load_new_features(DataFile& file)
{
    const RecordScope scope("Session:");
    std::string text, rec, item;
    // The section is optional; without it new_features_present is left as it was.
    if (!find_section(file, "NEW_FEATURES", text, 0))
        return;
    new_features_present = 1;
    int16_t count = get_record(1, 1, text, rec);
    name_next_item("session end");
    if (item_set(rec, 1, item)) {
        SimDateTime end{};
        // Exactly six digits read as ddmmyy, with the month and day checked against the calendar:
        // 311295 passes, 310295 fails on February's length. Any other text goes through the
        // clock's date order.
        bool six_digits = item.size() == 6 && item.find_first_not_of("0123456789") == std::string::npos;
        bool ok = false;
        if (six_digits) {
            end = parse_ddmmyy(item.c_str());
            ok = end.month >= 1 && end.month <= 12 && end.day >= 1 &&
                 end.day <= month_length(end.month, end.year);
        } else {
            ok = parse_date_text(item.c_str(), clock.date_order, end) == 1;
        }
        if (!ok) {
            data_file_position().item = 1;
            data_load_error(LOAD_ITEM, item_refusal("session end", item, "a day of the calendar written ddmmyy (311295)"));
        }
        // A session that ends before its first working day would be over at its first tick.
        if (compare_dates(end, clock.start_date) != DateOrder::Later) {
            data_file_position().item = 1;
            data_load_error(LOAD_ITEM, item_refusal("session end", item,
                                                    "a day after the start, " + date_text(clock.start_date, 0)));
        }
        clock.session_end = end;
    }
    name_next_item("first department");
    if (item_set(rec, 2, item)) {
        constexpr ScenarioItem first = whole_item(2, "first department", 0, 4);
        int32_t n = get_item_int(2, rec);
        if (!first.holds(n)) {
            data_file_position().item = 2;
            data_load_error(LOAD_ITEM, item_refusal(first, n));
        }
        // Items 0 to 4 give offsets from ID_MARKETING, with 4 folding back to 0: 2 gives
        // ID_MARKETING + 2, 4 gives ID_MARKETING itself.
        first_department_command = ID_MARKETING + (n == 4 ? 0 : n);
    }
    name_next_item("story file");
    if (item_set(rec, 3, item))
        story_file = item;
    // Items 4 to 6 are read only when the record has that many; item 4 is the scenario's seed,
    // which LoadSession's seed choice then sees.
    if (count > 3 && item_set(rec, 4, item))
        random_seed = get_item_int(4, rec);
    if (count > 4 && item_set(rec, 5, item))
        new_features_item5 = get_item_int(5, rec);
    if (count > 5 && item_set(rec, 6, item))
        new_features_item6 = get_item_int(6, rec);
}

bool CVornView::ResumeLastSession(const StartOptions& options)
{
    // A save whose files could not all be put in place left them waiting;
    // when they still cannot be, the session is neither opened as the files
    // before that save nor started afresh: the student is told which file.
    std::string stuck;
    if (!finish_interrupted_save(session_path, &stuck)) {
        char box[1200];
        std::snprintf(box, sizeof box,
                      "Missing session state file: '%s'\nIts saved copy could not be put in place.\nThe session could "
                      "not be opened.",
                      stuck.c_str());
        lang_message_box(0, box, "Open Session", plat::MB_OK | plat::MB_ICONSTOP);
        throw LoadRefused{};
    }
    // All five state files must exist as regular files; if any one is missing the session starts
    // afresh instead of resuming.
    for (const char* ext : {"MGR", "MRK", "PRD", "PRC", "FNC"})
        if (!file_exists(state_file_name(session_path, ext)))
            return false;
    // options.ask_resume overrides the profile setting, which defaults to 0: no question, resume
    // straight away.
    int ask = 0;
    if (options.ask_resume)
        ask = *options.ask_resume;
    else if (const plat::CWinApp* app = plat::AfxGetApp())
        ask = app->GetProfileInt("General", "AskResumeSession", 0);
    if (ask != 0 &&
        lang_message_box(0, "Resume last session?", "Open Session",
                         plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return false;
    // Once the student agreed or was not asked, a failed read refuses the session rather than
    // starting it fresh.
    if (!LoadSessionFiles(session_path))
        throw LoadRefused{};
    return true;
}

void CVornView::BeginSession()
{
    // A session saved at or after its end resumes finished, as it was left:
    // it shows its result and never runs on.
    const bool finished = resumed_ && clock.IsDayStart() && past_session_end();
    // Finished needs all three: a resumed session, at the start of a day, past its end.
    SetRunState(finished ? RUN_OVER : RUN_STOPPED);
    saved_run_state = RUN_STOPPED;
    timer.last_count = wall_now();
    // The student sees the new session, its first department and its story
    // before the first tick, whose first morning may already ask a decision
    // (a contract offered on day one): a question over the previous
    // session's window, or before the story that explains it, misleads.
    session_end_pane = clock.session_end;
    SwitchDepartment(first_department_command == 0 ? ID_MARKETING : first_department_command);
    if (ui_ != nullptr)
        ui_->session_shown();
    if (!story_file.empty() && ui_ != nullptr)
        ui_->show_story(story_file);
    // Only a fresh session gets this first tick; a resumed one starts from the clock as loaded.
    if (!resumed_)
        SimulationTick(RESTART_NONE);
    // Taken after the tick, so the session start is the clock after the first tick.
    run_until = clock.current;
    clock.session_start = clock.current;
    session_open = 1;
    kept_tick_count = tick_count;
    if (logging) {
        // Each open starts a new RunLog, so a new log file name and its own summary flag.
        run_log = std::make_unique<RunLog>();
        run_log->open(*this);
    }
    // Offered when Compare would find the program it starts.
    compare_available = plat::FindProgram(COMPARE_PROGRAM).empty() ? 0 : 1;
    if (config_.decision_menu)
        WriteDecisionMenu(*this);
}

void CVornView::ChangeSeed(int32_t seed)
{
    // Only the session generator is reseeded; the run log's two seeds stay as drawn.
    random_seed = seed;
    rng.seed(static_cast<uint32_t>(seed));
    seed_set = 1;
}

void CVornView::ToggleLogging()
{
    // Turning logging on in an open session starts a fresh log file; turning it off keeps run_log,
    // but log_decision, log_summary and log_part_sum check logging first, so nothing more is
    // written.
    logging = logging ? 0 : 1;
    if (logging) {
        lang_message_box(0, "Logging ON", config_.title.c_str(), plat::MB_OK);
        if (session_open) {
            run_log = std::make_unique<RunLog>();
            run_log->open(*this);
        }
    } else {
        lang_message_box(0, "Logging OFF", config_.title.c_str(), plat::MB_OK);
    }
}

void CVornView::log_decision(const char* department, const char* key, const std::string& item,
                             const std::string& old_value, const std::string& new_value, int kind, int action)
{
    // The hook sees every decision, whether or not logging is on.
    if (decision_hook)
        decision_hook(department, key, item, old_value, new_value, kind, action);
    if (logging && run_log)
        run_log->decision(*this, department, key, item, old_value, new_value, action);
}

void CVornView::log_summary()
{
    if (logging && run_log)
        run_log->summary(*this);
}

void CVornView::CloseSession()
{
    if (!session_open)
        return;
    // Closing leaves even a finished session's state.
    run_state = RUN_STOPPED;
    if (ui_ != nullptr)
        ui_->run_state_changed(RUN_STOPPED);
    // The summary is written while the departments still exist, since it reads finance and
    // marketing through this view.
    log_summary();
    current_department = nullptr;
    // The raw pointers are nulled before owned_ releases the departments they borrow from.
    marketing = production = purchasing = finance = management = nullptr;
    owned_ = Departments{};
    story_file.clear();
    session_open = 0;
}
