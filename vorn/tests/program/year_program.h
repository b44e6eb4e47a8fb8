// The windowed program over a working copy of the sample's folder with the
// program's configuration, opening the sample on one shift or on two: the
// program tests that run a year of it.
#pragma once
#include "appgui/vorn_gui.h"
#include "plat/config.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "support/sample_program.h"
#include "support/scenario.h"
#include "vorn/assembly.h"
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace year_program {

using namespace plat;
namespace fs = std::filesystem;

// The scenario of the case, written into the folder.
inline std::string write_scenario(const std::string& folder, const std::string& which)
{
    const std::vector<uint8_t> bytes = read_bytes(folder + "/SAMPLE.VNB");
    ScenarioBuilder b = ScenarioBuilder::from_text(std::string(bytes.begin(), bytes.end()));
    if (which == "two")
        b.set("TIME", "^020195^3^1^0^@\n$\n");
    // The sample with its session's end at the new year.
    if (which == "end")
        b.set("NEW_FEATURES", "^010196^0^story.txt^12345^-1^-1^@\n$\n");
    // The sample with $400,000 of management and general expenses a month: January's
    // closing takes the cash under the bankruptcy limit of -$50,000.
    if (which == "bankrupt")
        b.set("FINANCE", "^300000^-50000^0^10^0.01^0.05^0.10^0.85^@\n^4000^2000^1000^400000^100000^210000^@\n$\n");
    const char* name = which == "two"        ? "TWOSHIFT.VNB"
                       : which == "end"      ? "ENDING.VNB"
                       : which == "bankrupt" ? "BANKRUPT.VNB"
                                             : "ONESHIFT.VNB";
    return b.write(fs::path(folder) / name);
}

// The windowed program as it starts, over a working copy of the sample's
// folder with the program's configuration (no timer: the Timer pane would
// count the wall clock's seconds into the files), the case's scenario open.
struct Program {
    ScriptedHost host;
    std::unique_ptr<CVornApp> app;
    CVornWindow* view = nullptr;
    CVornView* session = nullptr;
    std::string folder;

    Program(const std::string& scenario, const std::string& prefix)
    {
        InitGui();
        register_vorn_resources();
        host.OnDialog(IDD_BACKGROUND, [](HWND d) {
            SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, IDOK)));
        });
        vorn_test::answer_decision_windows(host);
        host.Answer(IDOK, "Save Session", "saved successfully");
        // The sample's blanket job has no route the plant runs: said, and the run goes on.
        host.Answer(IDOK, "", "Not implemented yet");
        // Two shifts ship faster than the sample's contracts allow for: one runs past its period.
        host.Answer(IDOK, "Contract Canceled");
        folder = vorn_test::sample_work_folder("vorn-work", prefix);
        fs::copy_file(fs::path(VORN_BINARY_DIR) / "data" / "VORN.CFG", fs::path(folder) / "VORN.CFG");
        setenv("VORN_DATA_DIR", folder.c_str(), 1);
        app = std::make_unique<CVornApp>();
        app->about_at_start = false;
        app->assembly = assemble_departments;
        if (!app->InitInstance())
            throw std::runtime_error("the program did not start");
        view = app->window();
        host.ChoosePath(write_scenario(folder, scenario));
        view->ExecuteCommand(ID_OPEN);
        session = view->session();
        PumpEvents();
    }
    ~Program() { vorn_test::end_program(host, app); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
};

// The program's session, the departments' own.
inline CVornView& session_of(Program& p) { return *p.view->session(); }

} // namespace year_program
