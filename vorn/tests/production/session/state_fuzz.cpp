// The session-file fuzz entry: the bytes stand in for one file of a saved session of the sample.
#include "session/state_fuzz.h"
#include "app/view.h"
#include "support/bundled_data.h"
#include "support/driver.h"
#include "support/scenario.h"
#include "vorn/assembly.h"
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

const std::string data_dir = bundled_data_copy();

DriverOptions options()
{
    DriverOptions o;
    o.seed = 3;
    o.workdir = data_dir;
    o.config.timer_enabled = false;
    o.factory = department_assembly();
    return o;
}

std::vector<uint8_t> slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const std::filesystem::path& p, const uint8_t* data, size_t size, const std::vector<uint8_t>& tail = {})
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
}

const char* const EXTS[] = {"MGR", "PRC", "MRK", "PRD", "FNC"};

// A saved session of the sample after the given ticks: each state file
// without the set's serial (its last four bytes), the serial apart.
struct SavedSession {
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<uint8_t> serial;
};

SavedSession save_sample_after(int ticks, const TempDir& dir, const std::function<void(CVornView&)>& setup = {})
{
    SavedSession saved;
    const std::string session = dir / "base.vnb";
    SessionDriver d;
    // Further into the run the departments' notices and stops come up; each is taken and the
    // run goes on.
    DriverOptions o = options();
    o.continue_on_stop = true;
    if (!d.start(data_dir + "/SAMPLE.VNB", o))
        std::abort();
    d.host().Answer(plat::IDOK, "");
    if (setup)
        setup(d.view());
    if (d.runTicks(ticks) != ticks)
        std::abort();
    if (!d.save(session))
        std::abort();
    saved.files["vnb"] = slurp(session);
    for (const char* ext : EXTS) {
        std::vector<uint8_t> bytes = slurp(dir / (std::string("base.") + ext));
        if (bytes.size() < 4)
            std::abort();
        saved.serial.assign(bytes.end() - 4, bytes.end());
        bytes.resize(bytes.size() - 4);
        saved.files[ext] = bytes;
    }
    return saved;
}

// The saved session every input is laid over: the sample a day and a half in.
// Each state file is kept without the set's serial, which every file laid
// down gets back: the inputs stand for a file's contents, so kept inputs stay
// valid when the base session's bytes change.
struct Base {
    TempDir dir;
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<uint8_t> serial;
    Base()
    {
        SavedSession saved = save_sample_after(480 + 240, dir);
        files = std::move(saved.files);
        serial = std::move(saved.serial);
    }
};

// What loads runs, what runs saves, what saves reopens: the session runs ten working days and
// is saved; the saved set opens again and, saved once more, gives the same bytes.
void runs_saves_and_reopens(SessionDriver& d, const TempDir& dir)
{
    d.runTicks(10 * 480);
    const std::string again = dir / "again.vnb", twice = dir / "twice.vnb";
    if (!d.save(again)) {
        std::fprintf(stderr, "the run's save was refused: %s\n", d.prompts().empty() ? "" : d.prompts().back().c_str());
        std::abort();
    }
    SessionDriver reopen;
    if (!reopen.start(data_dir + "/SAMPLE.VNB", options()))
        std::abort();
    reopen.host().Answer(plat::IDOK, "");
    if (!reopen.sessions().StartSession(again, {.seed = 1})) {
        std::fprintf(stderr, "the saved session did not open: %s\n",
                     reopen.prompts().empty() ? "" : reopen.prompts().back().c_str());
        std::abort();
    }
    if (!reopen.save(twice))
        std::abort();
    for (const char* ext : EXTS)
        if (slurp(dir / (std::string("again.") + ext)) != slurp(dir / (std::string("twice.") + ext))) {
            std::fprintf(stderr, "saved, opened and saved again, the %s file differs\n", ext);
            std::abort();
        }
}

} // namespace

static Base& base()
{
    static Base b;
    return b;
}

const std::vector<uint8_t>& base_session_file(const char* ext) { return base().files[ext]; }

std::vector<uint8_t> later_session_file(const char* ext, int ticks)
{
    TempDir dir;
    return save_sample_after(ticks, dir).files[ext];
}

std::vector<uint8_t> session_file_with(const char* ext, int ticks, const std::function<void(CVornView&)>& setup)
{
    TempDir dir;
    return save_sample_after(ticks, dir, setup).files[ext];
}

SessionFileOutcome fuzz_session_file(const char* ext, const uint8_t* data, size_t size, std::string* box_shown)
{
    Base& b = base();
    TempDir dir;
    const std::string session = dir / "s.vnb";
    spit(session, b.files["vnb"].data(), b.files["vnb"].size());
    for (const char* e : EXTS) {
        const auto& bytes = b.files[e];
        const std::filesystem::path p = dir / (std::string("s.") + e);
        if (std::string(e) == ext)
            spit(p, data, size, b.serial);
        else
            spit(p, bytes.data(), bytes.size(), b.serial);
    }
    SessionDriver d;
    if (!d.start(data_dir + "/SAMPLE.VNB", options()))
        std::abort();
    d.host().Answer(plat::IDOK, "");
    // The open session as it stands, to hold a refusal to it.
    if (!d.save(dir / "open0.vnb"))
        std::abort();
    const size_t boxes = d.prompts().size();
    bool started = false;
    try {
        started = d.sessions().StartSession(session, {.seed = 1});
    } catch (const plat::ExitRequest& e) {
        // Only the header's version can end the program: code 0, after the old-version box.
        const std::vector<std::string> shown = d.prompts();
        if (std::string(ext) != "MGR" || e.code != 0 || e.kind != plat::ExitKind::Normal || shown.size() != boxes + 1 ||
            shown.back().find("Old version of") == std::string::npos)
            std::abort();
        if (box_shown != nullptr)
            *box_shown = shown.back();
        return SessionFileOutcome::Ended;
    }
    if (!started) {
        // Refused: with the damaged-session box (or, for the header, the invalid-version one),
        // the open session kept.
        const std::vector<std::string> shown = d.prompts();
        if (shown.size() == boxes || d.view().session_open != 1)
            std::abort();
        const std::string& box = shown.back();
        const bool damaged = box.find("Damaged session state file: '") != std::string::npos;
        const bool invalid_id = std::string(ext) == "MGR" && box.find("Invalid version ID") != std::string::npos;
        if (!damaged && !invalid_id) {
            std::fprintf(stderr, "refused with another box: %s\n", box.c_str());
            std::abort();
        }
        // The open session is the one it was, to its last byte.
        if (!d.save(dir / "open1.vnb"))
            std::abort();
        for (const char* e : EXTS)
            if (slurp(dir / (std::string("open0.") + e)) != slurp(dir / (std::string("open1.") + e))) {
                std::fprintf(stderr, "refused, the open session's %s file changed\n", e);
                std::abort();
            }
        if (box_shown != nullptr)
            *box_shown = box;
        return SessionFileOutcome::Refused;
    }
    runs_saves_and_reopens(d, dir);
    return SessionFileOutcome::Loaded;
}

SessionFileOutcome fuzz_scenario(const uint8_t* data, size_t size, std::string* box_shown)
{
    // Beside the bundled scenarios, whose story and random tables it may name.
    static int serial = 0;
    const std::string path = data_dir + "/FUZZ" + std::to_string(serial++ % 1000) + ".VNB";
    spit(path, data, size);
    struct Gone {
        std::string path;
        ~Gone() { std::filesystem::remove(path); }
    } gone{path};
    TempDir dir;
    SessionDriver d;
    DriverOptions o = options();
    o.continue_on_stop = true;
    // Every box is taken: a refused scenario says why in its box.
    o.script = [](plat::ScriptedHost& h) { h.Answer(plat::IDOK, ""); };
    bool started = false;
    try {
        started = d.start(path, o);
    } catch (const plat::ExitRequest&) {
        return SessionFileOutcome::Ended;
    }
    if (!started) {
        // Refused with a box that says why.
        if (d.prompts().empty())
            std::abort();
        if (box_shown != nullptr)
            *box_shown = d.prompts().back();
        return SessionFileOutcome::Refused;
    }
    d.host().Answer(plat::IDOK, "");
    runs_saves_and_reopens(d, dir);
    return SessionFileOutcome::Loaded;
}

