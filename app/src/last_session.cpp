// The course's last-session slot: what it holds, and the question before a
// save replaces it with another game.
#include "app/last_session.h"
#include "app/state_names.h"
#include "app/version_id.h"
#include "app/view.h"
#include "foundation/binfile.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/path.h"
#include "plat/uihost.h"
#include <cstdio>
#include <sys/stat.h>

namespace {

bool regular(const std::string& name)
{
    const std::string resolved = plat::ResolvePath(name.c_str());
    struct stat st{};
    return !resolved.empty() && ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string in_folder(const LearnRecord& r, const char* name)
{
    return r.folder.empty() ? std::string(name) : r.folder + "/" + name;
}

// The header file of a saved set opens with its version id, the tick count,
// a marker, the time left and its rounded copy (22 bytes), then the clock,
// whose date comes first; every file of a set of the tails' layout ends
// with the set's serial. Only those are read here: whether the set loads
// is the Open's to find.
bool read_header(const std::string& name, SimDateTime& date, std::optional<uint32_t>& serial)
{
    BinFile f;
    if (!f.Open(name.c_str()))
        return false;
    VersionId id{};
    f.ReadChars(id.data(), 8);
    id[7] = 0;
    bool ok = !f.Failed() && is_well_formed_version_id(id) && f.SeekTo(22);
    uint8_t bytes[10] = {};
    ok = ok && f.Read(bytes, sizeof bytes) == static_cast<int32_t>(sizeof bytes);
    if (ok) {
        RecordReader r(bytes, sizeof bytes);
        date = get_date(r);
        ok = !r.failed() && real_date(date);
    }
    if (ok && compare_version_ids(version_text(id), BG_1038.text()) >= 0) {
        const int32_t length = f.Length();
        ok = length >= 4 && f.SeekTo(length - 4);
        const uint32_t s = static_cast<uint32_t>(f.ReadI32());
        ok = ok && !f.Failed();
        if (ok)
            serial = s;
    }
    f.Close();
    return ok;
}

int level_of(const LearnRecord& r, int index)
{
    return index >= 0 && index < static_cast<int>(r.levels.size()) ? index : -1;
}

} // namespace

std::optional<LastSessionHeld> last_session_held(const LearnRecord& record)
{
    const std::string with_extension = in_folder(record, LAST_LEARN_SESSION);
    const std::string session = regular(with_extension) ? with_extension : in_folder(record, "LASTLRN");
    if (!regular(session))
        return std::nullopt;
    LastSessionHeld held;
    if (!read_header(state_file_name(session, "MGR"), held.date, held.serial))
        return std::nullopt;
    // The note as the learn file holds it now: a save since this record
    // was read (another simulator's) may have changed it.
    LearnRecord now;
    const LearnRecord& noted = read_learn_file_quietly(now, record.folder) == 1 ? now : record;
    if (held.serial && noted.last_level >= 0 && noted.last_serial == *held.serial)
        held.level = level_of(noted, noted.last_level);
    return held;
}

std::string held_words(const LearnRecord& record, int level, const SimDateTime& date)
{
    char day[40];
    std::snprintf(day, sizeof day, "%d %s %d", date.day, lang_translate(month_name(date.month, 1)),
                  1900 + date.year);
    const std::string what = level_of(record, level) >= 0 ? record.levels[static_cast<size_t>(level)].title
                                                          : std::string(lang_translate("a game of no level"));
    return what + ", " + day;
}

bool may_replace_last_session(const CVornView& view, const LearnRecord& record)
{
    const std::optional<LastSessionHeld> held = last_session_held(record);
    if (!held)
        return true;
    // This game's own last save: replacing it is the game going on.
    if (held->serial && view.kept_set_serial && *held->serial == *view.kept_set_serial)
        return true;
    const int level = level_of(record, record.chosen_level);
    const SimDateTime& now = view.clock.current;
    const bool same_day = held->date.year == now.year && held->date.month == now.month && held->date.day == now.day;
    if (held->level == level && same_day)
        return true;
    char box[800];
    std::snprintf(box, sizeof box,
                  "The last session holds %s.\nSaving replaces it with %s.\nDo you want to replace it?",
                  held_words(record, held->level, held->date).c_str(), held_words(record, level, now).c_str());
    return lang_message_box(0, box, "Save Session", plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
}
