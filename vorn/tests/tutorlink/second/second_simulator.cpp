// The second simulator of the two-simulator test: the assembled program,
// its link joined as the program's own start joins it, in the data folder
// named by its argument. It plays the same part as the test process (Help's
// tutorial, then the browser's first Purchasing policy) and says on its
// standard output, each line starting "second: ", where it is ("welcome",
// "browser": then it waits for a byte on its standard input), the dialogs
// its browser's choice opened ("dialogs 123") and each fault; it ends 0
// when nothing went wrong.
#include "../simulator_round.h"
#include "../../../../app/gui/tests/support/sample_program.h"
#include "appgui/tutor.h"
#include "appgui/vorn_gui.h"
#include "plat/config.h"
#include "plat/link.h"
#include "plat/testing.h"
#include "vorn/assembly.h"
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

using namespace plat;

namespace {

void say(const std::string& line)
{
    std::printf("second: %s\n", line.c_str());
    std::fflush(stdout);
}

// Waits for the test process's byte, serving our queue meanwhile.
bool go_on()
{
    for (int i = 0; i < 6000; ++i) {
        pollfd p{0, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char c;
            return ::read(0, &c, 1) == 1;
        }
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    InitGui(argc, argv);
    ScriptedHost host;
    host.Answer(IDOK, ""); // every box answered, and told as a fault
    // Not joined, it plays on unlinked, as the program would.
    const bool joined = JoinTutorLink();
    if (!joined)
        say("fault: the link was not joined" + (host.boxes().empty() ? "" : ": " + host.boxes().front().text));
    SetLinkReplyTimeout(20000);
    register_vorn_resources();
    if (::chdir(folder.c_str()) != 0)
        return 2;
    setenv("VORN_DATA_DIR", folder.c_str(), 1);
    auto app = std::make_unique<CVornApp>();
    app->about_at_start = false;
    app->assembly = assemble_departments;
    host.OnDialog(IDD_BACKGROUND,
                  [](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    vorn_test::answer_decision_windows(host);
    if (!app->InitInstance()) {
        say("fault: the program did not start");
        return 3;
    }
    bool lost = false;
    simulator_round::Round round{host, *app->window(), folder, [&](const char* point) {
                                     say(point);
                                     lost = lost || !go_on();
                                 }};
    if (round.tutorial()) {
        std::string dialogs = "dialogs";
        for (int id : round.browser(2))
            dialogs += " " + std::to_string(id);
        say(dialogs);
    }
    if (lost)
        round.faults.push_back("the test process did not meet us");
    for (const std::string& f : round.faults)
        say("fault: " + f);
    vorn_test::end_program(host, app);
    return joined && round.faults.empty() ? 0 : 1;
}
