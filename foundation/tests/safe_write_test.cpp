// The foundation's writers over plat/replace.h: a state or policies file
// (BinFile), a file written whole (the decision menu, the link's record, the
// user's copies), a copy, a file coded in place and a set's rename. None of
// them writes through a link at its target or at its temporary file.
#include "foundation/binfile.h"
#include "foundation/coder.h"
#include "foundation/file_steps.h"
#include "foundation/replace_file.h"
#include "foundation/utils.h"
#include "plat/replace.h"
#include "support/support.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Another user's program: a link of its own appears at the temporary's name
// the moment the writer is about to make it.
struct SecondWriter {
    // probe is a static member function, so it can read only static state. planted stays empty
    // until a link succeeds, so at most one temporary is taken.
    static inline std::string prefix, victim, planted;
    static void probe(const std::string& temp)
    {
        std::error_code ec;
        // Only a name starting with the target's ".tmp" prefix is taken, and only once.
        if (planted.empty() && temp.rfind(prefix, 0) == 0) {
            // If the link cannot be made, planted stays empty, and the test reports that no
            // temporary file was made.
            fs::create_symlink(victim, temp, ec);
            if (!ec)
                planted = temp;
        }
    }
    SecondWriter(const std::string& target, const std::string& to)
    {
        prefix = target + ".tmp";
        victim = to;
        planted.clear();
        plat::SetReplacementProbe(probe);
    }
    // Removing the probe on destruction keeps it from firing during the clean rewrite that follows
    // in the same loop pass.
    ~SecondWriter() { plat::SetReplacementProbe(nullptr); }
};

struct Writer {
    const char* what;
    std::string target;
    std::function<bool()> write;
    std::string written;
    // This is false for a writer that makes no temporary of its own, such as the rename, so only
    // the link-at-target case runs for it.
    bool has_temporary = true;
};

std::vector<std::string> links_named(const BoxCapture& boxes)
{
    std::vector<std::string> out;
    for (const ShownBox& b : boxes.boxes())
        if (b.caption == plat::LINK_REFUSED_CAPTION) {
            // The link's path is taken from between the first two single quotes in the box text.
            const size_t open = b.text.find('\''), close = b.text.find('\'', open + 1);
            out.push_back(b.text.substr(open + 1, close - open - 1));
        }
    return out;
}

} // namespace

TEST(SafeWrites, NoFoundationWriterFollowsALinkAtItsTargetOrItsTemporary)
{
    ScratchDir dir;
    write_file(dir.file("source.txt"), "plain text");
    write_file(dir.file("coded.txt"), "plain text");
    const std::vector<Writer> writers = {
        {"state file", dir.file("s.MRK"),
         [&] {
             BinFile f;
             if (!f.Create(dir.file("s.MRK").c_str()))
                 return false;
             f.Write("state", 5);
             // Close returning 0 means success, so a refused link has to make this lambda return
             // false.
             return f.Close() == 0;
         },
         "state"},
        {"whole file", dir.file("vorndec.mnu"), [&] { return replace_file(dir.file("vorndec.mnu"), "menu", 4); }, "menu"},
        {"copy", dir.file("copy.txt"),
         [&] { return copy_file(dir.file("source.txt").c_str(), dir.file("copy.txt").c_str()) != plat::FALSE; },
         "plain text"},
        {"set's rename", dir.file("s.PRD"),
         [&] {
             // The temporary is written again on every call because a rename that succeeds uses it
             // up.
             write_file(dir.file("s.PRD.tmp"), "waiting");
             return rename_file(dir.file("s.PRD.tmp"), dir.file("s.PRD"));
         },
         "waiting", false},
    };
    int n = 0;
    for (const Writer& w : writers) {
        // Each writer runs twice: once with a link already at its target, and once with a link
        // planted at its temporary during the write.
        for (const bool at_temporary : {false, true}) {
            if (at_temporary && !w.has_temporary)
                continue;
            SCOPED_TRACE(std::string(w.what) + (at_temporary ? ": link at its temporary" : ": link at its target"));
            // Each run gets a fresh victim, so one run's outcome cannot hide another's.
            const std::string victim = dir.file("victim" + std::to_string(++n));
            write_file(victim, "another user's file");
            std::string link;
            bool wrote = false;
            {
                BoxCapture boxes;
                if (at_temporary) {
                    SecondWriter second(w.target, victim);
                    wrote = w.write();
                    link = SecondWriter::planted;
                    ASSERT_FALSE(link.empty()) << "no temporary file was made";
                } else {
                    fs::create_symlink(victim, w.target);
                    link = w.target;
                    wrote = w.write();
                }
                EXPECT_FALSE(wrote);
                // Exactly one refusal box is expected, and it must name the link.
                EXPECT_EQ(links_named(boxes), std::vector<std::string>{link});
            }
            EXPECT_EQ(read_file(victim), "another user's file");
            // The link itself must be left in place rather than replaced by a file, and it is then
            // removed so the same writer can run cleanly.
            EXPECT_TRUE(fs::is_symlink(link));
            fs::remove(link);

            BoxCapture clean;
            // With the link gone, the same writer must succeed with no box at all, which shows
            // that the refusal came from the link.
            ASSERT_TRUE(w.write());
            EXPECT_TRUE(clean.boxes().empty());
            EXPECT_EQ(read_file(w.target), w.written);
            fs::remove(w.target);
        }
    }

    // Coding a file in place: a link at it is refused; so is one planted at its temporary.
    const std::string victim = dir.file("coded-victim");
    write_file(victim, "another user's file");
    fs::create_symlink(victim, dir.file("linked.txt"));
    {
        BoxCapture boxes;
        EXPECT_FALSE(code_file_quiet(dir.file("linked.txt").c_str(), true));
        EXPECT_EQ(links_named(boxes), std::vector<std::string>{dir.file("linked.txt")});
    }
    {
        BoxCapture boxes;
        SecondWriter second(dir.file("coded.txt"), victim);
        EXPECT_FALSE(code_file_quiet(dir.file("coded.txt").c_str(), true));
        EXPECT_EQ(links_named(boxes), std::vector<std::string>{SecondWriter::planted});
    }
    EXPECT_EQ(read_file(victim), "another user's file");
    // The coded file keeps its plain text because the coding was refused.
    EXPECT_EQ(read_file(dir.file("coded.txt")), "plain text");
}
