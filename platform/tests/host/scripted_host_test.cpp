// Boxes, prompts, beeps and exits through the scripted host.
#include "plat/modal.h"
#include "plat/testing.h"
#include "plat/uihost.h"
#include <gtest/gtest.h>

using namespace plat;

namespace {

// Holds the modal depth seen at each flush, in call order, so a test can check both how many
// flushes happened and that they came before a box raised the depth.
std::vector<int> g_depthAtFlush;
void record_flush() { g_depthAtFlush.push_back(ModalDepth()); }

// Each test gets a fresh ScriptedHost member, and the ScriptedHostInstall test below shows that
// building one installs it as the UI host and destroying it puts the previous host back, so every
// box, prompt, beep and exit in a test reaches this host.
class Scripted : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The vector is global and outlives each test, so it is emptied here or earlier tests'
        // flushes would be counted.
        g_depthAtFlush.clear();
        // Both kinds of flush point are watched: a window test run before in
        // the same program leaves the layer's own paced handler in place.
        oldFlush = SetFlushHandler(record_flush);
        oldPaced = SetPacedFlushHandler(record_flush);
    }
    void TearDown() override
    {
        // Both handlers are put back so later tests in the same program see what they saw before
        // this fixture.
        SetFlushHandler(oldFlush);
        SetPacedFlushHandler(oldPaced);
    }
    ScriptedHost host;
    FlushHandler oldFlush = nullptr;
    FlushHandler oldPaced = nullptr;
};

} // namespace

TEST_F(Scripted, AnswerAndRecord)
{
    // Answer takes the reply, then a caption and a text to look for; here "Save" is found in the
    // caption "Save session" and "changes" in the text.
    host.Answer(IDNO, "Save", "changes");
    EXPECT_EQ(ModalDepth(), 0);
    EXPECT_EQ(MessageBox(0x42, "Save changes to TEST?", "Save session", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ModalDepth(), 0);
    ASSERT_EQ(host.boxes().size(), 1u);
    const BoxRecord& b = host.boxes()[0];
    EXPECT_EQ(b.owner, 0x42u);
    EXPECT_EQ(b.text, "Save changes to TEST?");
    EXPECT_EQ(b.caption, "Save session");
    EXPECT_EQ(b.type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(b.answer, IDNO);
    // The record keeps the depth inside the box (1) while the checks around the call see 0, so the
    // depth is raised only for the box's duration.
    EXPECT_EQ(b.modalDepth, 1) << "the depth is raised while the box is open";
    EXPECT_EQ(g_depthAtFlush, std::vector<int>{0}) << "drawing flushed before the box";
}

TEST_F(Scripted, MatchingRules)
{
    using M = ScriptedHost::Match;
    // Rules are tried in the order added. The exact rule needs the whole caption. The retry rule
    // looks for "disk" in the text and is used up after one answer. The last rule has empty
    // strings, matches anything and answers every case the first two miss: "Exact caption!", the
    // second disk box and the NULL caption.
    host.Answer(IDCANCEL, "Exact caption", "", M::Exact)
        .Answer(IDRETRY, "", "disk", M::Substring, 1)
        .Answer(IDYES, "", "", M::Substring);
    struct Case {
        const char* text;
        const char* caption;
        int answer;
        const char* why;
    };
    const Case cases[] = {
        {"anything", "Exact caption", IDCANCEL, "exact caption"},
        {"anything", "Exact caption!", IDYES, "exact does not match a longer caption"},
        {"the disk is full", "Vorn", IDRETRY, "text substring, used once"},
        {"the disk is full", "Vorn", IDYES, "then gone: the catch-all answers"},
        {"x", nullptr, IDYES, "NULL caption"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(MessageBox(0, c.text, c.caption, MB_OK), c.answer);
    }
    EXPECT_EQ(host.boxes().back().caption, "Error") << "a NULL caption shows \"Error\"";
}

TEST_F(Scripted, UnscriptedBoxFailsTheTest)
{
    host.Answer(IDOK, "Known");
    // No rule matches "Unknown"/"Surprise", so the box throws; it is still recorded, and the depth
    // raised for it is back to 0 after the throw.
    EXPECT_THROW(MessageBox(0, "Surprise", "Unknown", MB_OK), UnexpectedBox);
    EXPECT_EQ(ModalDepth(), 0) << "unwound";
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].text, "Surprise");
}

TEST_F(Scripted, FatalBecomesExitRequest)
{
    try {
        Fatal("Index Overflow MAX_FAMILYS - Press ENTER To Terminate");
        FAIL() << "Fatal returned";
    } catch (const ExitRequest& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.kind, ExitKind::Fatal);
        EXPECT_EQ(e.text, "Index Overflow MAX_FAMILYS - Press ENTER To Terminate");
        // With no caption given, Fatal shows "Application Error"; a NULL caption passed explicitly
        // shows "Error" instead (exits()[3] below).
        EXPECT_EQ(e.caption, "Application Error");
    }
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].type, MB_ICONSTOP | MB_TASKMODAL);
    EXPECT_EQ(host.boxes()[0].modalDepth, 1);
    EXPECT_EQ(ModalDepth(), 0);

    struct Case {
        void (*call)();
        int code;
        ExitKind kind;
    };
    // Fatal with code 0 still ends with code 1, while 9 is kept as given.
    const Case exits[] = {
        {[] { crt_exit(3); }, 3, ExitKind::Normal},
        {[] { crt_exit_now(4); }, 4, ExitKind::Immediate},
        {[] { Fatal("x", nullptr, 9); }, 9, ExitKind::Fatal},
        {[] { Fatal("x", "y", 0); }, 1, ExitKind::Fatal},
    };
    for (const Case& c : exits) {
        try {
            c.call();
            ADD_FAILURE() << "returned";
        } catch (const ExitRequest& e) {
            EXPECT_EQ(e.code, c.code);
            EXPECT_EQ(e.kind, c.kind);
        }
    }
    // Five exits: the Fatal above plus the four in the table, so index 3 is Fatal("x", nullptr,
    // 9).
    ASSERT_EQ(host.exits().size(), 5u);
    EXPECT_EQ(host.exits()[3].caption, "Error");
}

TEST_F(Scripted, BeepsAreCountedAndFlush)
{
    MessageBeep(MB_ICONEXCLAMATION);
    Beep(440, 100);
    MessageBeep(BEEP_SIMPLE);
    ASSERT_EQ(host.beeps().size(), 3u);
    EXPECT_EQ(host.beeps()[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(host.beeps()[1].freq, 440u);
    EXPECT_EQ(host.beeps()[1].ms, 100u);
    EXPECT_EQ(host.beeps()[2].type, BEEP_SIMPLE);
    // Each of the three beep calls reaches a flush point once.
    EXPECT_EQ(g_depthAtFlush.size(), 3u);
}

TEST_F(Scripted, PromptsAndDialogs)
{
    // Queued in order: the first prompt gets the path, the second is cancelled (false), and the
    // third has nothing left and throws like an unscripted box; all three are recorded.
    host.ChoosePath("/tmp/run1.VNB").CancelPrompt();
    FilePrompt p;
    p.title = "Save session";
    p.filters = {{"Vorns files (*.VNB)", "*.VNB"}};
    EXPECT_TRUE(PromptFileName(p));
    EXPECT_EQ(p.fileName, "/tmp/run1.VNB");
    EXPECT_FALSE(PromptFileName(p));
    EXPECT_THROW(PromptFileName(p), UnexpectedBox);
    ASSERT_EQ(host.prompts().size(), 3u);
    EXPECT_EQ(host.prompts()[0].title, "Save session");

    HWND acted = 0;
    // The action runs only for dialog id 130, but every DialogShown call is recorded, including
    // the unmatched 131.
    host.OnDialog(130, [&](HWND h) { acted = h; });
    DialogShown(0x55, 131);
    EXPECT_EQ(acted, 0u);
    DialogShown(0x56, 130);
    EXPECT_EQ(acted, 0x56u);
    EXPECT_EQ(host.dialogs().size(), 2u);
}

TEST(ScriptedHostInstall, RestoresThePreviousHost)
{
    UiHost* before = GetUiHost();
    {
        ScriptedHost outer;
        EXPECT_EQ(GetUiHost(), &outer);
        EXPECT_TRUE(UiHostIsExplicit());
        {
            ScriptedHost inner;
            EXPECT_EQ(GetUiHost(), &inner);
        }
        EXPECT_EQ(GetUiHost(), &outer);
    }
    EXPECT_EQ(GetUiHost(), before);
    // Assumes no host was installed explicitly before this test.
    EXPECT_FALSE(UiHostIsExplicit());
}

TEST(ModalDepth, ScopesNest)
{
    EXPECT_EQ(ModalDepth(), 0);
    {
        ModalScope a;
        // Each scope raises the depth by one and lowers it again when it ends, so nested scopes
        // add up.
        ModalScope b;
        EXPECT_EQ(ModalDepth(), 2);
    }
    EXPECT_EQ(ModalDepth(), 0);
}
