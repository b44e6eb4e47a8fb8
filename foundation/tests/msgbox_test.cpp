/*
 * Checks the foundation's fatal exits, message boxes, beeps, view access, shift-mode calendar,
 * screen scaling and line helper. Exits are tested as gtest death tests, which run the call in a
 * child process and match its stderr against a regular expression. Boxes and beeps are recorded by
 * BoxCapture or the scripted host rather than shown. Tests that install a source or accessor set
 * it back to nullptr or to the defaults before returning, so later tests see the default
 * behaviour.
 */
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "support/support.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include "plat/testing.h"

class CVornView {};

TEST(Fatal, CheckIndexPassesBelowTheLimitOnly)
{
    // An index one below the limit passes both checks, and the test goes on running only because
    // neither check ends the process.
    check_index(4, 5, "MAX_FAMILYS");
    check_index_beep(4, 5, "MAX_FAMILYS");
    EXPECT_EXIT(check_index(5, 5, "MAX_FAMILYS"), testing::ExitedWithCode(1),
                "Index Overflow MAX_FAMILYS - Press ENTER To Terminate");
    // The beep variant words its prompt differently, and \\( and \\) escape the parentheses
    // because the expected text is a regular expression.
    EXPECT_EXIT(check_index_beep(7, 5, "EXP_MAX_OPEN_ORDERS"), testing::ExitedWithCode(1),
                "Index Overflow EXP_MAX_OPEN_ORDERS - Terminate \\(CR\\)");
}

TEST(Fatal, FatalErrorsEndWithCodeOne)
{
    EXPECT_EXIT(fatal_error("NOT ENOUGH MEMORY var :FileIndex,load_parameters_file"), testing::ExitedWithCode(1),
                "NOT ENOUGH MEMORY var :FileIndex,load_parameters_file");
    EXPECT_EXIT(fatal_error_now("Rand table not found X"), testing::ExitedWithCode(1), "Rand table not found X");
}

TEST(Boxes, NotImplementedAndTranslatedBoxes)
{
    ScratchDir dir;
    // The translated texts contain a non-ASCII byte, so the comparisons below check that the bytes
    // come through unchanged.
    write_file(dir.file("vorn.lng"), "Font==\nNot saved=Pas sauv\xe9=\nError=Erreur=\n");
    lang_set_folder(dir.path());
    ASSERT_EQ(lang_load(0), 1);
    BoxCapture boxes;
    not_implemented("dlg_financial_status");
    lang_message_box(0, "Not saved", "Error", 0);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].caption, "dlg_financial_status");
    EXPECT_EQ(boxes.boxes()[0].text, "Not implemented yet");
    EXPECT_EQ(boxes.boxes()[1].caption, "Erreur");
    EXPECT_EQ(boxes.boxes()[1].text, "Pas sauv\xe9");
    lang_init();
}

TEST(Boxes, BeepSoundsWhateverItsArguments)
{
    BoxCapture boxes;
    beep(500, 100);
    beep(1000, 30);
    EXPECT_EQ(boxes.beeps(), 2);
}

TEST(Fatal, OverflowWithBeepsUnderTheScriptedHost)
{
    // Under the scripted host the exit arrives as a thrown plat::ExitRequest instead of ending the
    // process, so its code, caption, text and the two beeps can be checked here.
    plat::ScriptedHost host;
    try {
        check_index_beep(3, 3, "MAX_LOADED_CONTRACTS");
        FAIL() << "no exit";
    } catch (const plat::ExitRequest& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.caption, "Application Error");
        EXPECT_EQ(e.text, "Index Overflow MAX_LOADED_CONTRACTS - Terminate (CR)");
    }
    EXPECT_EQ(host.beeps().size(), 2u);
}

// The foundation's code reaches the running session through GetView: it sees
// nothing before the application has one to give, and afterwards whatever
// session runs at the moment it asks (one closed and another opened between
// two calls included), never one it saw earlier.
TEST(ViewAccess, NoViewUntilTheApplicationSetsIt)
{
    EXPECT_EQ(GetView(), nullptr) << "nothing set: no view";
    // These are static so the captureless lambda can read them, and it reads them on every call,
    // which is why later changes show through without setting the accessor again.
    static bool started;
    static CVornView* running;
    started = false;
    CVornView first, second;
    running = &first;
    // As the application does: no view until it has started, then the session that runs.
    set_view_accessor([] { return started ? running : nullptr; });
    EXPECT_EQ(GetView(), nullptr) << "a session exists but the application has not started";
    started = true;
    EXPECT_EQ(GetView(), &first);
    running = nullptr;
    EXPECT_EQ(GetView(), nullptr) << "the session closed";
    running = &second;
    EXPECT_EQ(GetView(), &second) << "the next session, without setting anything again";
    // Clearing the accessor makes GetView report nullptr once more.
    set_view_accessor(nullptr);
    EXPECT_EQ(GetView(), nullptr);
}

TEST(Calendar, ShiftModesAndScaling)
{
    static int mode = 0;
    set_shift_mode_source([] { return mode; });
    struct Case {
        int mode, days, hours;
    };
    // Each mode maps to a fixed pair of days and hours, and mode 3 is expected to give zero for
    // both.
    for (Case c : {Case{0, 22, 8}, Case{1, 30, 24}, Case{2, 22, 16}, Case{3, 0, 0}}) {
        SCOPED_TRACE(c.mode);
        mode = c.mode;
        EXPECT_EQ(work_days_per_month(), c.days);
        EXPECT_EQ(work_hours_per_day(), c.hours);
    }
    set_shift_mode_source(nullptr);
    set_screen_scale(1.6f, 1.5f);
    EXPECT_EQ(scale_x(100), 160);
    // Scaling truncates toward zero: 3 × 1.5 = 4.5 gives 4, and -4.5 gives -4, not -5.
    EXPECT_EQ(scale_y(3), 4);  // 4.5 truncated
    EXPECT_EQ(scale_y(-3), -4);
    set_screen_scale(1.0f, 1.0f);
}

TEST(Lines, MakeLineAppendsHeapCopies)
{
    RList lines(2, 2, 1, "txt - dlg_production_forecast()");
    std::string text = "first";
    // The text is changed after this call, so "first" surviving at index 0 shows that make_line
    // stored its own copy and not the caller's pointer.
    make_line(lines, text.c_str());
    text = "changed";
    // An empty string still adds a line of its own.
    make_line(lines, "");
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_STREQ(static_cast<const char*>(lines.GetAt(0)), "first");
    EXPECT_STREQ(static_cast<const char*>(lines.GetAt(1)), "");
}
