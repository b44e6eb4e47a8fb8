// vorn: the simulator, with the assembled departments.
#include "appgui/tutor.h"
#include "appgui/vorn_gui.h"
#include "plat/config.h"
#include "vorn/assembly.h"

int main(int argc, char** argv)
{
    plat::InitGui(argc, argv);
    // The tutorial player finds our windows through a link of our own and
    // rebuilds our main window's handle from 16 bits: we are its host. Its
    // start waits until it is ready, so its window can be found at once.
    JoinTutorLink();
    register_vorn_resources();
    CVornApp app;
    app.assembly = assemble_departments;
    return app.WinMain(argc, argv);
}
