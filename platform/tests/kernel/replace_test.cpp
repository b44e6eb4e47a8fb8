// Files replaced whole: a temporary file of the writer's own (new, exclusive,
// 0600), never through a link at the target or at the temporary's name; the
// configuration file and the file copies written the same way.
#include "kernel_fixture.h"
#include "plat/config.h"
#include "plat/path.h"
#include "plat/profile.h"
#include "plat/replace.h"
#include "plat/testing.h"
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Another user's program in the same folder: at the moment a temporary file
// for the armed target is about to be made, it puts its own entry at exactly
// that name (a link to its victim, or a file of its own).
struct SecondWriter {
    static inline std::string prefix, victim, planted;
    static inline bool as_link = true;
    static void probe(const std::string& temp)
    {
        if (!planted.empty() || temp.rfind(prefix, 0) != 0)
            return;
        std::error_code ec;
        if (as_link)
            fs::create_symlink(victim, temp, ec);
        else
            std::ofstream(temp, std::ios::binary) << "the other program's own file";
        if (!ec)
            planted = temp;
    }
    SecondWriter(const std::string& target, const std::string& to, bool link)
    {
        prefix = target + ".tmp";
        victim = to;
        as_link = link;
        planted.clear();
        SetReplacementProbe(probe);
    }
    ~SecondWriter() { SetReplacementProbe(nullptr); }
};

class Replacing : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        saved_config = old ? old : "";
        ::setenv("XDG_CONFIG_HOME", at("config").c_str(), 1);
        mask = ::umask(022);
        host.Answer(IDOK, "");
    }
    void TearDown() override
    {
        ::umask(mask);
        ::setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
        ScratchDir::TearDown();
    }
    // The boxes refusing a link, by the name each gives.
    std::vector<std::string> links_refused() const
    {
        std::vector<std::string> out;
        for (const BoxRecord& b : host.boxes())
            if (b.caption == LINK_REFUSED_CAPTION) {
                const size_t open = b.text.find('\''), close = b.text.find('\'', open + 1);
                out.push_back(b.text.substr(open + 1, close - open - 1));
            }
        return out;
    }
    unsigned mode_of(const std::string& path) const
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0u;
    }
    ScriptedHost host;
    std::string saved_config;
    mode_t mask = 0;
};

struct Writer {
    const char* what;
    std::string target;                 // the file it replaces
    std::function<bool()> write;        // true when it says it wrote
    std::string written;                // what the target holds after a write
    bool has_temporary = true;  // false: a file moved as it is, with its own mode
};

} // namespace

// Each of the layer's writers, with a link planted at its target and, by a
// second writer at the very moment, at its temporary file: the linked file
// is untouched, the write is refused with a box naming the link, and the
// link is still a link. Without a link the write goes through and leaves a
// file only its user can read, whatever the umask.
TEST_F(Replacing, NoWriterFollowsALinkAtItsTargetOrItsTemporary)
{
    put("source.bin", "copied bytes");
    const std::string config = ProfileDir() + "/vorn.ini";
    const std::vector<Writer> writers = {
        {"replace", at("whole.bin"), [&] { return ReplaceFileWith(at("whole.bin"), "new bytes", 9); }, "new bytes"},
        {"configuration", config,
         [&] { return WritePrivateProfileString("General", "Key", "1", config.c_str()) != FALSE; },
         "[General]\r\nKey=1\r\n"},
        {"copy", at("copy.bin"), [&] { return CopyFile(at("source.bin").c_str(), at("copy.bin").c_str(), FALSE) != FALSE; },
         "copied bytes"},
        {"move", at("moved.bin"),
         [&] {
             put("to-move.bin", "moved bytes");
             return MoveFile(at("to-move.bin").c_str(), at("moved.bin").c_str()) != FALSE;
         },
         "moved bytes", false},
    };
    int n = 0;
    for (const Writer& w : writers) {
        for (const bool at_temporary : {false, true}) {
            if (at_temporary && !w.has_temporary)
                continue;
            SCOPED_TRACE(std::string(w.what) + (at_temporary ? ": link at its temporary" : ": link at its target"));
            const std::string victim = at("victim" + std::to_string(++n));
            put("victim" + std::to_string(n), "another user's file");
            host.clear_records();
            std::string link;
            bool wrote = false;
            if (at_temporary) {
                SecondWriter second(w.target, victim, true);
                wrote = w.write();
                link = SecondWriter::planted;
                ASSERT_FALSE(link.empty()) << "no temporary file was made for the target";
            } else {
                fs::create_symlink(victim, w.target);
                link = w.target;
                wrote = w.write();
            }
            EXPECT_FALSE(wrote);
            EXPECT_EQ(links_refused(), std::vector<std::string>{link});
            EXPECT_EQ(get("victim" + std::to_string(n)), "another user's file");
            EXPECT_TRUE(fs::is_symlink(link));
            fs::remove(link);

            host.clear_records();
            ASSERT_TRUE(w.write());
            EXPECT_TRUE(host.boxes().empty());
            std::ifstream in(w.target, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), w.written);
            if (w.has_temporary) {
                EXPECT_EQ(mode_of(w.target), 0600u);
            }
            fs::remove(w.target);
        }
    }
}

// A file left at a temporary's name (a crash's, or another program's) is
// never opened, truncated or renamed: the writer makes a name of its own.
// Two writes of one target make two different temporaries, and none is left.
TEST_F(Replacing, AFileAtTheTemporarysNameIsPassedOverAndLeftAsItIs)
{
    const std::string target = at("data.bin");
    {
        SecondWriter other(target, "", false);
        ASSERT_TRUE(ReplaceFileWith(target, "mine", 4));
        ASSERT_FALSE(SecondWriter::planted.empty());
        EXPECT_EQ(get(fs::path(SecondWriter::planted).filename().string()), "the other program's own file");
        fs::remove(SecondWriter::planted);
    }
    EXPECT_EQ(get("data.bin"), "mine");
    EXPECT_TRUE(host.boxes().empty());

    std::vector<std::string> temps;
    for (int i = 0; i < 2; ++i) {
        std::string temp;
        const int fd = OpenReplacement(target, temp);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(mode_of(temp), 0600u);
        temps.push_back(temp);
        ::close(fd);
        ::unlink(temp.c_str());
    }
    EXPECT_NE(temps[0], temps[1]);
    EXPECT_EQ(temps[0].rfind(target + ".tmp", 0), 0u);
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "only the target is left";
}

// A folder at the target's name, or a folder the writer cannot write: the
// write fails, nothing is left behind, and no box speaks of a link.
TEST_F(Replacing, AWriteThatCannotBeDoneLeavesTheTargetAsItWas)
{
    fs::create_directory(at("folder.bin"));
    EXPECT_FALSE(ReplaceFileWith(at("folder.bin"), "x", 1));
    EXPECT_TRUE(fs::is_directory(at("folder.bin")));
    EXPECT_FALSE(ReplaceFileWith(at("missing/file.bin"), "x", 1));
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
    EXPECT_TRUE(links_refused().empty());
}
