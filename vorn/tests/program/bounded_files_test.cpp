// Files the program reads are taken only as what they should be, and only up
// to what they can hold, through the windowed program as the student opens
// them: a story that is not a regular file is refused with the story's box
// and never waited on; a state file larger than its layout is refused before
// it is read; a session whose scenario was edited to run other shifts since
// the save is refused. A refused session leaves the program where it was.
#include "app/state_names.h"
#include "appgui/vorn_gui.h"
#include "plat/config.h"
#include "plat/testing.h"
#include "support/sample_program.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

// The process's peak resident size so far, in kilobytes.
long peak_kb()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The bytes this process has read through read calls so far (a sparse file's
// holes included), or -1 when the system does not count them.
long long bytes_read()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

std::string text_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The boxes seen since `from`, as "caption|text".
std::vector<std::string> boxes_since(const ScriptedHost& host, size_t from)
{
    std::vector<std::string> out;
    for (size_t i = from; i < host.boxes().size(); ++i)
        out.push_back(host.boxes()[i].caption + "|" + host.boxes()[i].text);
    return out;
}

// The open sample saved under SAVED.VNB through Save, as the student saves.
std::string save_sample(vorn_test::SampleProgram& p)
{
    const std::string saved = p.folder + "/SAVED.VNB";
    p.host.Answer(IDOK, "Save Session", "saved successfully");
    p.host.ChoosePath(saved);
    p.view->ExecuteCommand(ID_SAVE);
    for (const char* ext : {"MGR", "PRC", "MRK", "PRD", "FNC"})
        EXPECT_TRUE(fs::exists(state_file_name(saved, ext))) << ext;
    return saved;
}

// Opens the file as the student does; the session shown afterwards.
CVornView* open_file(vorn_test::SampleProgram& p, const std::string& path)
{
    p.host.ChoosePath(path);
    p.view->ExecuteCommand(ID_OPEN);
    return p.view->session();
}

} // namespace

// The sample's story.txt made a named pipe that no program writes, a folder,
// or the zero device: the sample opens, and the story is refused with its box
// at once instead of being waited on or shown empty.
TEST(BoundedFiles, AStoryThatIsNoRegularFileIsRefusedWithItsBox)
{
    vorn_test::SampleProgram p("vorn-work", "bounded-");
    ASSERT_NE(p.session, nullptr);
    const std::string story = p.folder + "/story.txt";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(story.c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directory(story); }},
        {"a device", [&] { fs::create_symlink("/dev/zero", story); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(story);
        c.make();
        int stories = 0;
        p.host.OnDialog(IDD_BACKGROUND, [&](HWND d) {
            ++stories;
            SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, IDOK)));
        });
        p.host.Answer(IDOK, "Background story", "Unable to open file: story.txt", ScriptedHost::Match::Exact);
        const size_t before = p.host.boxes().size();
        CVornView* opened = open_file(p, p.folder + "/SAMPLE.VNB");
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(boxes_since(p.host, before),
                  std::vector<std::string>{"Background story|Unable to open file: story.txt"});
        EXPECT_EQ(stories, 0) << "no story shown";
        EXPECT_EQ(opened->clock.current.day, 2) << "the sample opened all the same";
        // The story's command tries again, with the same answer.
        p.view->ExecuteCommand(ID_BACKGROUND_STORY);
        EXPECT_EQ(p.host.boxes().size(), before + 2);
        EXPECT_EQ(stories, 0);
    }
}

// Each file of a saved set made two gigabytes (sparse: its own bytes, then
// zeros), more than the layout's 32-bit offsets can hold: the session is
// refused with the damaged-file box naming that file, the open session stays,
// and the file's size was never taken into memory. The header one byte over
// its fixed layout, and the Purchasing, Marketing and Finance files one byte
// over the most their departments' layouts can hold (with the set's serial
// after them), are refused the same way, without being read. A Production
// file within the two gigabytes its plant's lists may fill, its records
// followed by a gigabyte of zeros, is refused once its records are read:
// the rest is neither read nor taken into memory.
TEST(BoundedFiles, AStateFileLargerThanItsLayoutIsRefusedUnread)
{
    vorn_test::SampleProgram p("vorn-work", "bounded-");
    CVornView* sample = p.session;
    ASSERT_NE(sample, nullptr);
    const std::string saved = save_sample(p);
    struct Case {
        const char* ext;
        uintmax_t size;
        const char* what;
    };
    const uintmax_t two_gigabytes = uintmax_t{1} << 31;
    // A department's file at its largest: its part, then the set's serial.
    constexpr uintmax_t SERIAL_BYTES = 4;
    auto past_largest = [&](const CDepartmentWnd* department) {
        return static_cast<uintmax_t>(department->largest_state_bytes()) + SERIAL_BYTES + 1;
    };
    const Case cases[] = {
        {"MGR", two_gigabytes, "of two gigabytes"},
        {"PRC", two_gigabytes, "of two gigabytes"},
        {"MRK", two_gigabytes, "of two gigabytes"},
        {"PRD", two_gigabytes, "of two gigabytes"},
        {"FNC", two_gigabytes, "of two gigabytes"},
        {"MGR", 0, "one byte over its layout"},
        {"PRC", past_largest(sample->purchasing), "one byte over its layout"},
        {"MRK", past_largest(sample->marketing), "one byte over its layout"},
        {"FNC", past_largest(sample->finance), "one byte over its layout"},
        // The plant's lists may make a Production file of up to two gigabytes: one of a gigabyte
        // (its own bytes, then zeros) is refused from its records, without its rest being read.
        {"PRD", uintmax_t{1} << 30, "of a gigabyte, its records followed by zeros"},
    };
    for (const Case& c : cases) {
        const std::string name = state_file_name(saved, c.ext);
        const std::string kept = text_of(name);
        SCOPED_TRACE(std::string(c.ext) + " " + c.what + " (" + std::to_string(c.size) + " bytes)");
        if (c.size == 0) {
            write_text(name, kept + '\0');
        } else {
            ASSERT_GT(c.size, kept.size()) << "the saved file is within its layout";
            fs::resize_file(name, c.size);
        }
        const std::string box = "Open Session|Damaged session state file: '" + name + "'\nThe session was not opened.";
        p.host.Answer(IDOK, "Open Session", "Damaged session state file", ScriptedHost::Match::Substring, 1);
        const size_t before = p.host.boxes().size();
        const long peak_before = peak_kb();
        const long long read_before = bytes_read();
        EXPECT_EQ(open_file(p, saved), sample) << "the sample stays open";
        EXPECT_EQ(boxes_since(p.host, before), std::vector<std::string>{box});
        EXPECT_LT(peak_kb() - peak_before, 256L * 1024) << "the file was read into memory";
        // The bytes read to open the set (the scenario, the files before this one) stay far
        // below the file's size: the file itself was not read.
        ASSERT_GE(read_before, 0) << "the system counts the bytes a process reads";
        if (c.size != 0) {
            EXPECT_LT(bytes_read() - read_before, static_cast<long long>(c.size / 2)) << "the file was read";
        }
        write_text(name, kept);
    }
    // The set as saved opens, in place of the sample.
    CVornView* resumed = open_file(p, saved);
    ASSERT_NE(resumed, nullptr);
    EXPECT_NE(resumed, sample);
    EXPECT_TRUE(resumed->resumed());
}

// The saved session's own scenario file edited after the save to run two
// shifts in place of one: the files were saved under one shift, so the
// session is refused with the damaged-file box and the sample stays open.
// Put back to one shift, the same files open.
TEST(BoundedFiles, ASessionWhoseScenarioNowRunsOtherShiftsIsRefused)
{
    vorn_test::SampleProgram p("vorn-work", "bounded-");
    CVornView* sample = p.session;
    ASSERT_NE(sample, nullptr);
    const std::string saved = save_sample(p);
    const std::string scenario = text_of(saved);
    const std::string one_shift = "[TIME]\n^020195^1^";
    const size_t at = scenario.find(one_shift);
    ASSERT_NE(at, std::string::npos);
    for (const char* code : {"3", "2"}) {
        SCOPED_TRACE(std::string("shift code ") + code);
        std::string edited = scenario;
        edited.replace(at + one_shift.size() - 2, 1, code);
        write_text(saved, edited);
        p.host.Answer(IDOK, "Open Session", "Damaged session state file", ScriptedHost::Match::Substring, 1);
        const size_t before = p.host.boxes().size();
        EXPECT_EQ(open_file(p, saved), sample) << "the sample stays open";
        EXPECT_EQ(boxes_since(p.host, before),
                  std::vector<std::string>{"Open Session|Damaged session state file: '" +
                                           state_file_name(saved, "MGR") + "'\nThe session was not opened."});
        EXPECT_EQ(p.view->session()->clock.shift_mode, SHIFT_ONE);
    }
    write_text(saved, scenario);
    CVornView* resumed = open_file(p, saved);
    ASSERT_NE(resumed, nullptr);
    EXPECT_NE(resumed, sample);
    EXPECT_TRUE(resumed->resumed());
    EXPECT_EQ(resumed->clock.shift_mode, SHIFT_ONE);
}
