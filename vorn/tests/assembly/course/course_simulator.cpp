// The second simulator of the course tests: the assembled program over the
// course folder named by its argument, driven by the lines of its standard
// input as a student drives it ("open N": the Open Session dialog's button
// N; "month": a month through the Run dialog; "save": Session > Save with
// the name the course proposes; "end": Next year until the session is
// over; "quit"). After each it says on its standard output, in a line
// starting "course: ", what it sees; a box that says the learn file was not
// written is told as a fault. It ends 0 when nothing went wrong.
#include "assembly/course_program.h"
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace course_program;

namespace {

void say(const std::string& line)
{
    std::printf("course: %s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    plat::InitGui(argc, argv);
    plat::ScriptedHost host;
    host.Answer(plat::IDNO, "", "has run since it was last saved");
    host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
    // The notices of a year's trade are read and closed.
    host.Answer(plat::IDOK, "");
    if (::chdir(folder.c_str()) != 0)
        return 2;
    std::unique_ptr<CVornApp> app = start_program(host, folder);
    if (app == nullptr) {
        say("fault: the program did not start");
        return 3;
    }
    say("ready");
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
        CVornView* v = app->window()->session();
        if (line.rfind("open ", 0) == 0) {
            open_choice(host, *app, std::stoi(line.substr(5)));
            v = app->window()->session();
            say(v != nullptr ? "opened " + fs::path(v->session_path).filename().string() : "opened nothing");
        } else if (line == "month" && v != nullptr) {
            run_through_dialog(host, *app, IDC_RUN_MONTH);
            say(v->run_state == RUN_STOPPED ? "stopped" : "not stopped");
        } else if (line == "save" && v != nullptr) {
            save_last_session(host, *app, folder);
            say(v->RunSinceKept() ? "not saved" : "saved");
        } else if (line == "end" && v != nullptr) {
            const std::string over = play_to_the_end(host, *app);
            say(v->run_state == RUN_OVER ? "over " + over : "not over");
        } else {
            say("fault: cannot " + line);
        }
    }
    bool faults = false;
    for (const plat::BoxRecord& b : host.boxes())
        if (b.caption == "Debug" || b.text.find("not recorded") != std::string::npos) {
            say("fault: box " + b.text);
            faults = true;
        }
    vorn_test::end_program(host, app);
    return faults ? 1 : 0;
}
