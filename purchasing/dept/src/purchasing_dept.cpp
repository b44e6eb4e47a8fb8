// The Purchasing department in a session and its headless screen services.
#include "purchasing/purchasing_dept.h"
#include "purchasing/purchasing_dialogs.h"
#include "purchasing_session.h"
#include "purchasing_host.h"
#include "app/view.h"
#include "foundation/binfile.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/help.h"
#include "plat/uihost.h"
#include <iterator>

// Connects the engine's user-facing calls to the department. Each call goes to the matching hook
// on the department when that hook is set, and otherwise to the windowed dialog or message box.
class PurchasingDepartment::SessionUi : public PurchasingUi {
public:
    explicit SessionUi(PurchasingDepartment& dept) : dept_(dept) {}
    // Nothing is redrawn while the department is hidden. When it is visible, the redraw hook is
    // called in addition to the department's own redraw, not in place of it.
    void redraw_material(int kind, int family, int material) override
    {
        if (!dept_.visible())
            return;
        if (dept_.redraw_hook)
            dept_.redraw_hook(kind, family, material);
        dept_.redraw_material(kind, family, material);
    }
    // A hook's answer is returned unchanged. ask_contract_end_dialog gives 0 when the department
    // has no window, and that 0 becomes CONTRACT_RENEW, so a session with neither a hook nor a
    // window renews the contract.
    int ask_contract_end(const PurchaseContract& contract) override
    {
        if (dept_.contract_end_hook)
            return dept_.contract_end_hook(contract);
        const int choice = ask_contract_end_dialog(dept_, contract);
        return choice != 0 ? choice : CONTRACT_RENEW;
    }
    // The message hook replaces the box completely. The texts are copied into std::string because
    // a string_view need not end in a null, and c_str does.
    void box(std::string_view text, std::string_view caption) override
    {
        if (dept_.message_hook) {
            dept_.message_hook(text, caption);
            return;
        }
        lang_message_box(0, std::string(text).c_str(), std::string(caption).c_str(), plat::MB_OK | plat::MB_ICONSTOP);
    }

private:
    PurchasingDepartment& dept_;
};

// engine_ is built from references to *host_ and *ui_, so it needs both of them to exist already.
PurchasingDepartment::PurchasingDepartment(CVornView& view)
    : host_(std::make_unique<ViewPurchasingHost>(view)),
      ui_(std::make_unique<SessionUi>(*this)),
      engine_(std::make_unique<CPurchasingWnd>(*host_, *ui_))
{
    // The stored view is what load_data, check_drawn_figures and build_menus read through view_.
    set_view(&view);
}

PurchasingDepartment::~PurchasingDepartment() = default;

// With no data file nothing is loaded. Otherwise the engine reads through a DataFilePurchasingData
// wrapped around the file.
void PurchasingDepartment::load_data()
{
    DataFile* file = view_->data_file();
    if (file == nullptr)
        return;
    DataFilePurchasingData data(*file);
    engine_->load_data(data);
}

// Every vendor order draws its lead time from this table.
void PurchasingDepartment::needed_rand_tables(std::vector<const char*>& names) const { names.push_back("SUPPLIER_PLT"); }

// Uses the same guard and the same wrapper as load_data: without a data file the check is skipped.
void PurchasingDepartment::check_drawn_figures()
{
    DataFile* file = view_->data_file();
    if (file == nullptr)
        return;
    DataFilePurchasingData data(*file);
    engine_->refuse_leads_past_draw(data);
}

void PurchasingDepartment::on_new_month() { engine_->on_new_month(); }
// The engine's bool becomes exactly 1 or 0 for the BOOL16 interface.
BOOL16 PurchasingDepartment::daily_step(RestartCode restart_code) { return engine_->daily_step(restart_code) ? 1 : 0; }
void PurchasingDepartment::resume_step() { engine_->resume_step(); }

void PurchasingDepartment::build_menus(DepartmentMenus& menus)
{
    static const char* const information[] = {
        "&Material information", "&Red line statistics", "&Packages list", "C&onsumed units graph",
        "&Suppliers average lead time", "Purchasing &forecast Ctrl+F", "Co&nsumption summary",
        "M&easurements summary", "O&pen orders from vendors", "MRP &list", "&Unsupplied units",
        "U&nsupplied units history",
    };
    static const char* const actions[] = {"&Order", "&Packages", "&Suppliers"};
    static const char* const policies[] = {"&Material parameters", "&Purchasing policy"};
    // A state of the oldest version knows the first nine reports and one policy.
    const bool oldest = view_ != nullptr && view_->session_open && view_->IsOldestStateVersion() != 0;
    // Example: of the 12 report entries, an oldest-version state gets the first 9, up to "O&pen
    // orders from vendors". The policies menu likewise keeps only "&Material parameters".
    fill_menu_table(menus.tables[MENU_INFORMATION], information, oldest ? 9 : static_cast<int>(std::size(information)));
    fill_menu_table(menus.tables[MENU_ACTIONS], actions, static_cast<int>(std::size(actions)));
    fill_menu_table(menus.tables[MENU_POLICIES], policies, oldest ? 1 : static_cast<int>(std::size(policies)));
}

void PurchasingDepartment::save_state(BinFile& file)
{
    // The engine's state is written as one buffer with no length in front of it. An empty buffer
    // writes nothing at all.
    const std::vector<uint8_t> bytes = engine_->save_state_bytes();
    // A short write leaves the file's error set; its Close reports it.
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool PurchasingDepartment::load_state(BinFile& file)
{
    // The engine rebuilds its state from the bytes that read_rest supplies. The position argument
    // is not used.
    return read_rest(file, [&](const std::vector<uint8_t>& bytes, size_t&) { return engine_->load_state_bytes(bytes); });
}

bool PurchasingDepartment::state_would_load(BinFile& file)
{
    // Reads the same way as load_state, but only asks the engine whether those bytes would load.
    return read_rest(file, [&](const std::vector<uint8_t>& bytes, size_t&) { return engine_->state_loads(bytes); });
}

// This is the block size that read_policies and policies_acceptable take from the record stream.
int32_t PurchasingDepartment::policies_size() { return engine_->policies_size(); }
void PurchasingDepartment::write_policies(RecordWriter& out) { engine_->write_policies(out); }

// A block the department cannot hold is passed over whole.
void PurchasingDepartment::read_policies(RecordReader& in)
{
    std::vector<uint8_t> block(static_cast<size_t>(engine_->policies_size()));
    in.raw(block.data(), block.size());
    // The engine reads from a reader bounded to the copied block. However much of it the engine
    // consumes, `in` has already moved past exactly policies_size() bytes.
    RecordReader mine(block.data(), block.size());
    engine_->read_policies(mine);
}

bool PurchasingDepartment::policies_acceptable(RecordReader& in)
{
    std::vector<uint8_t> block(static_cast<size_t>(engine_->policies_size()));
    in.raw(block.data(), block.size());
    RecordReader mine(block.data(), block.size());
    // A short read on the outer stream fails the check before the engine is asked. The engine's
    // read is called with false here, unlike in read_policies.
    return !in.failed() && engine_->read_policies(mine, false);
}

void PurchasingDepartment::apply_loaded_policies() { engine_->apply_purchasing_policy(); }

// Information reports get the first chance at a command; anything they don't claim goes to the
// dialog commands. Ids that neither recognizes are dropped.
void PurchasingDepartment::on_menu_command(int command_id)
{
    if (run_information_command(command_id))
        return;
    run_purchasing_dialog_command(*this, command_id);
}

// The Legend opens the window's own page, as every department's does.
void PurchasingDepartment::show_help()
{
    plat::WinHelp(window_handle(), "vorn.hlp", plat::HELP_CONTEXT, HELP_PRC_WINDOW);
}

// Only POLICY_MATERIAL_PARAMETERS opens a dialog here; any other value does nothing.
void PurchasingDepartment::edit_policy(int which)
{
    if (which == POLICY_MATERIAL_PARAMETERS)
        edit_material_parameters(*this);
}
