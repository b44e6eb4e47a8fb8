// The department interface's defaults and the menu options.
#include "app/department.h"
#include "foundation/binfile.h"
#include "foundation/datafile.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/scenario_items.h"
#include "plat/window.h"
#include <cstdio>
#include <cstring>

CDepartmentWnd::CDepartmentWnd() = default;
CDepartmentWnd::~CDepartmentWnd() = default;

void CDepartmentWnd::show()
{
    // visible_ is set whether or not a window is attached; the window, when there is one, is told
    // as well.
    visible_ = 1;
    if (window_)
        window_->show(true);
}

void CDepartmentWnd::hide()
{
    visible_ = 0;
    if (window_)
        window_->show(false);
}

void CDepartmentWnd::ShowLinkButton(int show, int kind)
{
    if (window_)
        window_->show_link_button(show, kind);
}

// Takes ownership of the window; a window already held is destroyed when it is replaced.
void CDepartmentWnd::set_window(std::unique_ptr<DepartmentWindow> window) { window_ = std::move(window); }

void CDepartmentWnd::invalidate(const plat::RECT* area, bool erase)
{
    // With no window handle (0) nothing is invalidated; erase is passed as the 1 or 0 that the
    // platform call takes.
    if (const plat::HWND w = window_handle(); w != 0)
        plat::InvalidateRect(w, area, erase ? 1 : 0);
}
void CDepartmentWnd::scroll(int bar, int code, int thumb)
{
    // content_ scrolls and reports whether its position changed; content_moved runs only when it
    // did.
    if (content_.bar(window_handle(), bar, code, thumb))
        content_moved();
}

bool CDepartmentWnd::key_down(plat::UINT key)
{
    bool moved = false;
    // Whether the key was taken and whether the content moved are separate answers: a key can be
    // handled without moving anything, and only a move calls content_moved.
    const bool taken = content_.key(window_handle(), key, moved);
    if (moved)
        content_moved();
    return taken;
}

void CDepartmentWnd::wheel(int delta)
{
    if (content_.wheel(window_handle(), delta))
        content_moved();
}

// Defaults for a department that keeps no state of its own: the day step succeeds, saves write
// nothing, loads read nothing and succeed, figures are zero and lists stay empty.
BOOL16 CDepartmentWnd::daily_step(RestartCode) { return 1; }
void CDepartmentWnd::build_menus(DepartmentMenus&) {}
void CDepartmentWnd::save_state(BinFile&) {}
bool CDepartmentWnd::load_state(BinFile&) { return true; }
void CDepartmentWnd::save_tail(BinFile&) {}
bool CDepartmentWnd::load_tail(BinFile&) { return true; }

bool CDepartmentWnd::state_would_load(BinFile&) { return true; }
// No limit of its own: any state size up to INT32_MAX bytes is accepted.
int64_t CDepartmentWnd::largest_state_bytes() const { return INT32_MAX; }
void CDepartmentWnd::on_menu_command(int) {}
void CDepartmentWnd::on_hour(int) {}
void CDepartmentWnd::hold_entered(bool) {}
bool CDepartmentWnd::profit_figures(char, ProfitFigures&) { return false; }
int64_t CDepartmentWnd::net_profit(char) { return 0; }
void CDepartmentWnd::product_marks(std::vector<ProductMark>&) {}
void CDepartmentWnd::finished_goods(std::vector<FinishedGoodsRow>&) {}
int64_t CDepartmentWnd::unit_added_value(int16_t, int16_t) { return 0; }
int64_t CDepartmentWnd::fg_value(bool) { return 0; }
void CDepartmentWnd::write_policies(RecordWriter&) {}
void CDepartmentWnd::read_policies(RecordReader&) {}
bool CDepartmentWnd::policies_acceptable(RecordReader& in)
{
    // Even the base, which reads no policies, needs policies_size bytes to be present; running
    // short marks the reader failed and the record is refused.
    in.skip(policies_size());
    return !in.failed();
}

void CDepartmentWnd::set_names(const std::string& name, const std::string& title)
{
    name_ = name;
    title_ = title;
}

static void menu_item_error(int16_t record, int16_t item, const std::string& words)
{
    // Menu errors are reported as topic 1 of the section, at the given record and item.
    DataFilePosition& pos = data_file_position();
    pos.topic = 1;
    pos.record = record;
    pos.item = item;
    data_load_error(LOAD_ITEM, words);
}

void CDepartmentWnd::LoadMenuOptions(DataFile& file)
{
    // Only the information menu's count is cleared first: when the section is absent, the other
    // two menus keep whatever options they held.
    options_[MENU_INFORMATION].count = 0;
    std::string section_name = name_ + " Menus";
    std::string text;
    if (!find_section(file, section_name.c_str(), text, 0))
        return;

    // The texts the options index: the department's full lists.
    DepartmentMenus scratch;
    // build_menus fills the department's full text tables; each option number is checked against
    // the count of its own menu's table.
    build_menus(scratch);

    static const char* const menu_names[3] = {"Information menu", "Actions menu", "Policies menu"};
    const RecordScope department(title_.empty() ? name_ + ":" : title_ + ":");
    for (int menu = MENU_INFORMATION; menu <= MENU_POLICIES; ++menu) {
        const RecordScope menu_scope(menu_names[menu - MENU_INFORMATION]);
        // Each menu reads record menu + 1: item 1 is the number of options, from 0 to
        // MAX_MENU_OPTIONS, and items 2 to n + 1 are the option numbers.
        int16_t record = static_cast<int16_t>(menu + 1);
        std::string rec;
        get_record(1, record, text, rec);
        constexpr ScenarioItem count = whole_item(1, "number of options", 0, MAX_MENU_OPTIONS);
        name_next_item(count.words);
        int32_t n = get_item_int(1, rec);
        if (!count.holds(n))
            menu_item_error(record, 1, item_refusal(count, n));
        MenuOptionList list;
        for (int i = 1; i <= n; ++i) {
            int16_t item = static_cast<int16_t>(i + 1);
            const std::string words = "option " + std::to_string(i);
            name_next_item(words.c_str());
            int32_t option = get_item_int(item, rec);
            // An option beyond the texts would show one text and run another.
            // A department without texts of its own (the base standing in
            // for one not built yet) shows nothing whatever the options say.
            int16_t texts = scratch.tables[menu].count;
            // With texts present an option must lie in 1..texts; with 4 texts, for example, an
            // option of 5 is refused.
            const ScenarioItem it = {item, words.c_str(), 1, texts > 0 ? static_cast<double>(texts) : INT32_MAX};
            if (!it.holds(option))
                menu_item_error(record, item, item_refusal(it, option));
            // Entries are stored from index 1, matching the 1-based option positions; index 0 is
            // not used.
            list.entries[i] = static_cast<int16_t>(option);
        }
        list.count = static_cast<int16_t>(n);
        options_[menu] = list;
    }
}

void fill_menu_table(MenuTable& table, const char* const* texts, int count)
{
    int i = 0;
    // Texts go into slots 1 upward, capped at MENU_TABLE_TEXTS - 1; for example, 3 texts fill
    // slots 1 to 3 and the count becomes 3.
    for (; i < count && i + 1 < MENU_TABLE_TEXTS; ++i)
        table.texts[static_cast<size_t>(i + 1)] = lang_translate(texts[i]);
    table.count = static_cast<int16_t>(i);
}

void CDepartmentWnd::SelectMenuTexts(DepartmentMenus& menus) const
{
    for (int menu = MENU_INFORMATION; menu <= MENU_POLICIES; ++menu) {
        MenuTable& table = menus.tables[menu];
        // The copy is needed because options are written into the same table they select from:
        // with options 3 then 1, slot 1 becomes old text 3, and slot 2 must get old text 1, not
        // the text slot 1 now holds.
        const MenuTable snapshot = table;
        const MenuOptionList& list = options_[menu];
        int16_t taken = 0;
        for (int i = 1; i <= list.count; ++i) {
            int16_t o = list.entries[i];
            // An option outside the full table is left out and not counted.
            if (o >= 1 && o <= snapshot.count && o < MENU_TABLE_TEXTS) {
                table.texts[i] = snapshot.texts[o];
                ++taken;
            }
        }
        table.count = taken;
    }
}

int CDepartmentWnd::translate_menu_options(int command_id) const
{
    // A command id is class * 100 + position, with classes 3, 4 and 5 for the three menus; 402
    // looks up option 2 of options_[1], and if that entry is 5 the result is 405.
    int cls = command_id / 100;
    int position = command_id % 100;
    if (cls < 3 || cls > 5 || position < 1 || position > MAX_MENU_OPTIONS)
        fatal_error("Invalid ret val in translate_menu_options");
    const MenuOptionList& list = options_[cls - 3];
    return cls * 100 + list.entries[position];
}
