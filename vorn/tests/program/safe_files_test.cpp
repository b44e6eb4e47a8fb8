// The student's files in the windowed program: no write goes through a link
// that another user planted at one of its names (the target, or the
// temporary file it is written to first), and a save whose files cannot all
// be put in place says so and is never opened afresh in their stead.
#include "app/learn_file.h"
#include "app/run_log.h"
#include "app/state_names.h"
#include "app/tutor_link.h"
#include "appgui/vorn_gui.h"
#include "plat/replace.h"
#include "plat/testing.h"
#include "support/sample_program.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace plat;
namespace fs = std::filesystem;

namespace {

std::string text_of(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> boxes_since(const ScriptedHost& host, size_t from)
{
    std::vector<std::string> out;
    for (size_t i = from; i < host.boxes().size(); ++i)
        out.push_back(host.boxes()[i].caption + "|" + host.boxes()[i].text);
    return out;
}

bool any_box_holds(const std::vector<std::string>& boxes, const std::string& text)
{
    for (const std::string& b : boxes)
        if (b.find(text) != std::string::npos)
            return true;
    return false;
}

// A second writer in the same folder: the moment the program is about to make
// a temporary file for the armed target, a link of its own appears at exactly
// that name, pointing at the victim.
struct SecondWriter {
    static inline std::string prefix;
    static inline std::string victim;
    static inline std::string planted;
    static void probe(const std::string& temp)
    {
        if (!planted.empty() || prefix.empty() || temp.rfind(prefix, 0) != 0)
            return;
        std::error_code ec;
        fs::create_symlink(victim, temp, ec);
        if (!ec)
            planted = temp;
    }
    explicit SecondWriter(const std::string& target, const std::string& to)
    {
        prefix = target + ".tmp";
        victim = to;
        planted.clear();
        SetReplacementProbe(probe);
    }
    ~SecondWriter()
    {
        SetReplacementProbe(nullptr);
        prefix.clear();
    }
};

std::string link_box(const std::string& link)
{
    return std::string(LINK_REFUSED_CAPTION) + "|Not written: '" + link + "' is a link to another file.";
}

} // namespace

// Every kind of file the program replaces, each with a link planted at its
// target and, by a second writer at the moment it is made, at its temporary
// file: the file the link points at is never touched (nor made, for a link
// that points nowhere yet), the write is refused with a box naming the link,
// and nothing says the file was saved. Without the link the same write goes
// through, and the file it leaves is the student's alone (0600).
TEST(SafeFiles, NoWriteFollowsALinkPlantedAtItsTargetOrItsTemporaryFile)
{
    vorn_test::SampleProgram p("safe-files", "links-");
    ASSERT_NE(p.session, nullptr);
    const fs::path folder = p.folder;
    const fs::path elsewhere = folder.parent_path() / (folder.filename().string() + "-elsewhere");
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    fs::copy_file(fs::path(VORN_BINARY_DIR) / "data" / "VORN.LRN", folder / "VORN.LRN");
    p.host.Answer(IDOK, "", "", ScriptedHost::Match::Substring);

    const std::string saved = (folder / "SAVED.VNB").string();
    auto save = [&] {
        const size_t from = p.host.boxes().size();
        p.host.ChoosePath(saved);
        p.view->ExecuteCommand(ID_SAVE);
        return any_box_holds(boxes_since(p.host, from), "Session was saved successfully");
    };
    auto log_name = [&] { return p.session->run_log != nullptr ? p.session->run_log->name() : std::string(); };

    struct Writer {
        const char* what;
        std::string target;
        std::function<bool()> write;
        bool has_temporary = true;
        // A link to a file that exists is passed over by the writer (the log
        // takes the next free number): the planted link points nowhere yet.
        bool dangling = false;
        std::function<void()> before = [] {};
    };
    std::vector<Writer> writers;
    for (const char* ext : {"VNB", "MGR", "PRC", "MRK", "PRD", "FNC"}) {
        const std::string target = std::string(ext) == "VNB" ? saved : state_file_name(saved, ext);
        writers.push_back({ext, target, save});
        // The waiting name a save writes each file under before the set is moved.
        writers.push_back({ext, target + ".tmp", save, false});
    }
    writers.push_back({"policies file", (folder / "P.PLC").string(),
                       [&] { return p.session->SavePolicies((folder / "P.PLC").string()); }});
    writers.push_back({"decision menu", (folder / "vorndec.mnu").string(),
                       [&] { return WriteDecisionMenu(*p.session, (folder / "vorndec.mnu").string()); }});
    writers.push_back({"learn file", (folder / "VORN.LRN").string(),
                       [&] { return update_learn_file(folder.string(), [](LearnRecord&) { return true; }); }});
    writers.push_back({"run log", (folder / "SAMPLE.000").string(),
                       [&] {
                           p.session->logging = 0;
                           p.view->ExecuteCommand(ID_LOGGING);
                           const bool made = fs::is_regular_file(fs::symlink_status(folder / "SAMPLE.000"));
                           p.view->ExecuteCommand(ID_LOGGING);
                           return made;
                       },
                       false, true, [&] { fs::remove(folder / "SAMPLE.000"); }});
    writers.push_back({"run log record", (folder / "SAMPLE.000").string(),
                       [&] {
                           const std::string before = text_of(folder / "SAMPLE.000");
                           p.session->log_decision("Mrk", "Price", "A1", "1", "2", 0, 0);
                           return text_of(folder / "SAMPLE.000").size() > before.size();
                       },
                       false, false, [&] {
                           fs::remove(folder / "SAMPLE.000");
                           p.session->logging = 0;
                           p.view->ExecuteCommand(ID_LOGGING);
                           ASSERT_EQ(log_name(), (folder / "SAMPLE.000").string());
                       }});
    writers.push_back({"best results", (folder / "SAMPLE.0bs").string(), [&] {
                           write_text(folder / "SAMPLE.LOG", "a log");
                           return copy_file((folder / "SAMPLE.LOG").string(), (folder / "SAMPLE.0bs").string());
                       }});

    int n = 0;
    for (const Writer& w : writers) {
        for (const bool at_temporary : {false, true}) {
            if (at_temporary && !w.has_temporary)
                continue;
            SCOPED_TRACE(std::string(w.what) + " " + w.target + (at_temporary ? ": link at its temporary" : ": link at it"));
            w.before();
            // The victim holds what the target holds, so a writer that reads its file first
            // reads it whole and comes to the write.
            const fs::path victim = elsewhere / ("victim-" + std::to_string(++n));
            const bool had_target = fs::is_regular_file(w.target);
            const std::string victim_text = had_target ? text_of(w.target) : std::string("another user's file");
            if (!w.dangling)
                write_text(victim, victim_text);
            std::string link;
            const size_t before = p.host.boxes().size();
            bool wrote = false;
            if (at_temporary) {
                SecondWriter second(w.target, victim.string());
                wrote = w.write();
                link = SecondWriter::planted;
                ASSERT_FALSE(link.empty()) << "the writer made no temporary file for its target";
            } else {
                fs::remove(w.target);
                fs::create_symlink(victim, w.target);
                link = w.target;
                wrote = w.write();
            }
            const std::vector<std::string> boxes = boxes_since(p.host, before);
            EXPECT_FALSE(wrote);
            EXPECT_TRUE(any_box_holds(boxes, link_box(link))) << ::testing::PrintToString(boxes);
            EXPECT_FALSE(any_box_holds(boxes, "saved successfully")) << ::testing::PrintToString(boxes);
            if (w.dangling)
                EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << "a file was made through the link";
            else
                EXPECT_EQ(text_of(victim), victim_text);
            // The link is left, or taken away as a stale name of the writer's own; never replaced
            // by what the writer wrote.
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(link))) << "the link was replaced";
            fs::remove(link);
            if (!at_temporary && had_target)
                write_text(w.target, victim_text);  // the target as it was before the link took its name

            // Without the link the same write goes through, private.
            w.before();
            const size_t clean = p.host.boxes().size();
            EXPECT_TRUE(w.write());
            EXPECT_FALSE(any_box_holds(boxes_since(p.host, clean), LINK_REFUSED_CAPTION));
            // A waiting name is moved on by the save itself: only a file still there is looked at.
            struct stat st {};
            if (::lstat(w.target.c_str(), &st) == 0) {
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(st.st_mode & 0777, 0600u);
            }
        }
    }
    fs::remove_all(elsewhere);
}

// Saved as c.vnb while c.MRK is a folder: the Marketing file cannot be put in
// its place. The box says so, names that file and does not call the session
// saved. Opening c.vnb then says which file is missing and that the session
// could not be opened; the open session stays, and nothing starts the
// scenario afresh. With the folder gone, the next opening puts the waiting
// files in place and resumes the save where it was made.
TEST(SafeFiles, ASaveWhoseFileCannotBePutInPlaceIsNeverOpenedAfresh)
{
    vorn_test::SampleProgram p("safe-files", "unplaced-");
    CVornView* sample = p.session;
    ASSERT_NE(sample, nullptr);
    sample->SimulationTick(RESTART_NONE);
    sample->SimulationTick(RESTART_NONE);
    const int32_t ticks = sample->tick_count;
    ASSERT_GT(ticks, 0);
    const std::string c = p.folder + "/c.vnb";
    const std::string mrk = state_file_name(c, "MRK");
    fs::create_directory(mrk);

    p.host.Answer(IDOK, "Save Session", "", ScriptedHost::Match::Substring, 1);
    size_t before = p.host.boxes().size();
    p.host.ChoosePath(c);
    p.view->ExecuteCommand(ID_SAVE);
    EXPECT_EQ(boxes_since(p.host, before),
              std::vector<std::string>{"Save Session|Unable to put the session file in place: '" + mrk +
                                       "'\nThe session is not wholly saved: its new files wait beside it and are "
                                       "put in place when it is next opened."});

    // The play since the last whole save is not saved again here.
    p.host.Answer(IDNO, "Open Session", "has run since it was last saved");
    p.host.Answer(IDOK, "Open Session", "Missing session state file", ScriptedHost::Match::Substring, 1);
    before = p.host.boxes().size();
    p.host.ChoosePath(c);
    p.view->ExecuteCommand(ID_OPEN);
    const std::vector<std::string> opening = boxes_since(p.host, before);
    ASSERT_FALSE(opening.empty());
    EXPECT_EQ(opening.back(), "Open Session|Missing session state file: '" + mrk +
                                  "'\nIts saved copy could not be put in place.\nThe session could not be opened.");
    EXPECT_FALSE(any_box_holds(opening, "saved successfully"));
    EXPECT_EQ(p.view->session(), sample) << "the open session stays";
    EXPECT_TRUE(fs::is_directory(mrk));

    fs::remove(mrk);
    p.host.ChoosePath(c);
    p.view->ExecuteCommand(ID_OPEN);
    CVornView* resumed = p.view->session();
    ASSERT_NE(resumed, nullptr);
    ASSERT_NE(resumed, sample);
    EXPECT_TRUE(resumed->resumed());
    EXPECT_EQ(resumed->tick_count, ticks);
    for (const char* ext : {"MGR", "PRC", "MRK", "PRD", "FNC"}) {
        EXPECT_TRUE(fs::is_regular_file(state_file_name(c, ext))) << ext;
        EXPECT_FALSE(fs::exists(state_file_name(c, ext) + ".tmp")) << ext;
    }
}
