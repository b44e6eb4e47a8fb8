// The windowed program over a course's folder, driven as a student drives it:
// Open through the Open Session dialog, runs through the Run dialog, Save
// through its file prompt, each level's end through the Simulation Over
// dialog. Shared by the course tests and the second simulator they start.
#pragma once
#include "../../../app/gui/tests/support/sample_program.h"
#include "app/learn_file.h"
#include "appgui/vorn_gui.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "vorn/assembly.h"
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace course_program {

namespace fs = std::filesystem;

inline const fs::path kData = fs::path(VORN_BINARY_DIR) / "data";

// A course in `dir`: the learn file `learn` and `levels` levels
// (LEVEL1.VNB ...), each the sample ending on the first working day of its
// second year (Monday 1 January 1996), its story and tables beside them.
inline void write_course(const fs::path& dir, const std::string& learn, int levels)
{
    fs::create_directories(dir);
    for (const char* f : {"story.txt", "bgtables.tbl"})
        if (fs::exists(kData / f))
            fs::copy_file(kData / f, dir / f, fs::copy_options::overwrite_existing);
    std::ifstream in(kData / "SAMPLE.VNB", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string sample = text.str();
    const std::string section = "[NEW_FEATURES]\n^-1^";
    const size_t at = sample.find(section);
    if (at != std::string::npos)
        sample.replace(at, section.size(), "[NEW_FEATURES]\n^010196^");
    for (int level = 1; level <= levels; ++level)
        std::ofstream(dir / ("LEVEL" + std::to_string(level) + ".VNB"), std::ios::binary) << sample;
    std::ofstream(dir / "VORN.LRN", std::ios::binary) << learn;
}

inline void click(plat::HWND d, int id)
{
    plat::SendMessage(d, plat::WM_COMMAND, plat::MAKEWPARAM(id, plat::BN_CLICKED),
                      static_cast<plat::LPARAM>(plat::GetDlgItem(d, id)));
}

inline void command(CVornApp& app, int id)
{
    plat::SendMessage(app.frame()->m_hWnd, plat::WM_COMMAND, plat::MAKEWPARAM(id, 0), 0);
}

// The program started over the course's folder, as a student starts it
// (no About box): decisions and the story answered in their windows.
inline std::unique_ptr<CVornApp> start_program(plat::ScriptedHost& host, const fs::path& dir)
{
    plat::InitGui();
    register_vorn_resources();
    setenv("VORN_DATA_DIR", dir.c_str(), 1);
    host.OnDialog(IDD_BACKGROUND, [](plat::HWND d) { click(d, plat::IDOK); });
    vorn_test::answer_decision_windows(host);
    auto app = std::make_unique<CVornApp>();
    app->about_at_start = false;
    app->assembly = assemble_departments;
    if (!app->InitInstance())
        return nullptr;
    return app;
}

// Open through the Open Session dialog with its button `choice` (a level,
// or the last session after them): whether each button could be chosen.
inline std::vector<bool> open_choice(plat::ScriptedHost& host, CVornApp& app, int choice)
{
    std::vector<bool> offered;
    host.OnDialog(IDD_OPEN_SESSION, [&offered, choice](plat::HWND d) {
        for (int id = 100; plat::GetDlgItem(d, id) != 0; ++id)
            offered.push_back(plat::IsWindowEnabled(plat::GetDlgItem(d, id)) != plat::FALSE);
        if (choice < static_cast<int>(offered.size()) && offered[static_cast<size_t>(choice)]) {
            plat::SendMessage(plat::GetDlgItem(d, 100 + choice), plat::BM_CLICK, 0, 0);
            click(d, plat::IDOK);
        } else {
            click(d, plat::IDCANCEL);
        }
    });
    command(app, ID_OPEN);
    return offered;
}

// Run through the Run dialog with its choice `button` (IDC_RUN_MONTH,
// IDC_RUN_NEXT_YEAR), in idle time as the loop runs it, each HOLD restored, until
// the run stops or the session is over.
inline void run_through_dialog(plat::ScriptedHost& host, CVornApp& app, int button)
{
    host.OnDialog(IDD_RUN, [button](plat::HWND d) {
        plat::CheckDlgButton(d, IDC_RUN_DAY, plat::BST_UNCHECKED);
        plat::CheckDlgButton(d, button, plat::BST_CHECKED);
        click(d, plat::IDOK);
    });
    command(app, ID_RUN);
    CVornView* v = app.window()->session();
    for (long i = 0; i < 5000000 && v->run_state != RUN_STOPPED && v->run_state != RUN_OVER; ++i) {
        if (v->run_state == RUN_HOLD)
            command(app, ID_RESTORE_HOLD);
        app.OnIdle(i);
    }
}

// The session run to its end with "Next year" (each new-year stop run on);
// the Simulation Over dialog's profit line, "" when it did not come.
inline std::string play_to_the_end(plat::ScriptedHost& host, CVornApp& app)
{
    std::string profit;
    host.OnDialog(IDD_SIMULATION_OVER, [&profit](plat::HWND d) {
        char text[64] = {};
        plat::GetDlgItemText(d, IDC_OVER_PROFIT, text, sizeof text);
        profit = text;
        click(d, plat::IDOK);
    });
    CVornView* v = app.window()->session();
    for (int run = 0; run < 3 && v != nullptr && v->run_state != RUN_OVER; ++run)
        run_through_dialog(host, app, IDC_RUN_NEXT_YEAR);
    return profit;
}

// Session > Save with the name the course proposes.
inline void save_last_session(plat::ScriptedHost& host, CVornApp& app, const fs::path& dir)
{
    host.ChoosePath((dir / LAST_LEARN_SESSION).string());
    command(app, ID_SAVE);
}

inline std::vector<uint8_t> file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The serial a saved set ends with (the last four bytes of each file).
inline uint32_t set_serial_of(const fs::path& file)
{
    const std::vector<uint8_t> bytes = file_bytes(file);
    uint32_t serial = 0;
    if (bytes.size() >= 4)
        std::memcpy(&serial, bytes.data() + bytes.size() - 4, 4);
    return serial;
}

} // namespace course_program
