/*
 * Converts the decision menu between its in-memory form and the fixed 14036-byte image, and reads
 * and writes that image as a file. The encoder starts from an all-zero buffer and fills each field
 * at its fixed offset, so unused bytes and text terminators are zero. The decoder reads the same
 * offsets back and clamps list counts, so any input of the right size yields a menu. Numbers are
 * 4-byte little-endian. Writes go through replace_file; reads accept only a file holding exactly
 * one image.
 */
#include "tutorproto/decision_menu.h"
#include "plat/crt.h"
#include "plat/path.h"
#include "foundation/replace_file.h"
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <cstring>

namespace {

// Copies at most field-1 bytes and stops at an inner NUL, so the field's last byte keeps the
// buffer's zero. For example, a 45-character group name in the 40-byte name field keeps its first
// 39 characters.
void put_text(DecisionMenuBytes& out, size_t at, size_t field, const std::string& text)
{
    const size_t n = std::min({text.size(), field - 1, std::strlen(text.c_str())});
    std::memcpy(out.data() + at, text.data(), n);
}

// Little-endian through the unsigned value, so negatives keep their bits: -1 becomes FF FF FF FF
// and 0x01020304 becomes 04 03 02 01.
void put_int(DecisionMenuBytes& out, size_t at, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string get_text(const uint8_t* data, size_t at, size_t field)
{
    const char* p = reinterpret_cast<const char*>(data + at);
    // strnlen caps the text at field-1 bytes, so even an unterminated field ends before its last
    // byte; for entries that byte is the greyed flag.
    return std::string(p, ::strnlen(p, field - 1));
}

int32_t get_int(const uint8_t* data, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(data[at + i]) << (8 * i);
    // Inverse of put_int; the signed cast restores negatives, so FF FF FF FF reads as -1.
    return static_cast<int32_t>(v);
}

void put_entries(DecisionMenuBytes& out, size_t at, size_t count_at, const std::vector<DecisionEntry>& list)
{
    // Lists past 20 entries lose their tail, and the stored count is the number actually written.
    const size_t n = std::min(list.size(), DECISION_ENTRIES);
    for (size_t i = 0; i < n; ++i) {
        // Each entry is 84 bytes: text in 0..78, greyed flag at 79, id at 80..83. Group 1's third
        // action starts at 404 + 3408 + 40 + 2*84 = 4020.
        const size_t e = at + i * DECISION_ENTRY_SIZE;
        put_text(out, e, DECISION_ENTRY_TEXT_FIELD, list[i].text);
        // The flag shares the text field's last byte, which put_text never writes.
        out[e + DECISION_ENTRY_GREYED_AT] = list[i].greyed ? 1 : 0;
        put_int(out, e + DECISION_ENTRY_TEXT_FIELD, list[i].id);
    }
    put_int(out, count_at, static_cast<int32_t>(n));
}

std::vector<DecisionEntry> get_entries(const uint8_t* data, size_t at, size_t count_at)
{
    // A stored count outside 0..20 is clamped, so 25 reads 20 entries and -3 reads none. Entry
    // bytes past the count are ignored.
    const int32_t count = std::clamp<int32_t>(get_int(data, count_at), 0, static_cast<int32_t>(DECISION_ENTRIES));
    std::vector<DecisionEntry> list;
    for (int32_t i = 0; i < count; ++i) {
        const size_t e = at + static_cast<size_t>(i) * DECISION_ENTRY_SIZE;
        list.push_back({get_text(data, e, DECISION_ENTRY_TEXT_FIELD), get_int(data, e + DECISION_ENTRY_TEXT_FIELD),
                        data[e + DECISION_ENTRY_GREYED_AT] != 0});
    }
    return list;
}

} // namespace

DecisionMenuBytes encode_decision_menu(const DecisionMenu& menu)
{
    // Zero-filled first, so every byte no field writes is zero in the image, including text
    // terminators and unused entries.
    DecisionMenuBytes out(DECISION_MENU_SIZE, 0);
    put_text(out, DECISION_TITLE_AT, DECISION_TEXT_FIELD, menu.title);
    put_text(out, DECISION_CLOSE_AT, DECISION_TEXT_FIELD, menu.close_caption);
    put_text(out, DECISION_ACTIONS_LABEL_AT, DECISION_TEXT_FIELD, menu.actions_label);
    put_text(out, DECISION_POLICIES_LABEL_AT, DECISION_TEXT_FIELD, menu.policies_label);
    for (size_t g = 0; g < DECISION_GROUPS; ++g) {
        // Group g starts at 404 + g*3408, e.g. group 3 at 10628.
        const size_t at = DECISION_GROUPS_AT + g * DECISION_GROUP_SIZE;
        const DecisionGroup& group = menu.groups[g];
        put_text(out, at, DECISION_NAME_FIELD, group.name);
        put_entries(out, at + DECISION_ACTIONS_AT, at + DECISION_ACTION_COUNT_AT, group.actions);
        put_entries(out, at + DECISION_POLICIES_AT, at + DECISION_POLICY_COUNT_AT, group.policies);
    }
    return out;
}

bool decode_decision_menu(const uint8_t* data, size_t size, DecisionMenu& out)
{
    // Only an exact 14036-byte buffer is accepted. Shorter or longer input returns false before
    // out is touched.
    if (data == nullptr || size != DECISION_MENU_SIZE)
        return false;
    DecisionMenu menu;
    menu.title = get_text(data, DECISION_TITLE_AT, DECISION_TEXT_FIELD);
    menu.close_caption = get_text(data, DECISION_CLOSE_AT, DECISION_TEXT_FIELD);
    menu.actions_label = get_text(data, DECISION_ACTIONS_LABEL_AT, DECISION_TEXT_FIELD);
    menu.policies_label = get_text(data, DECISION_POLICIES_LABEL_AT, DECISION_TEXT_FIELD);
    for (size_t g = 0; g < DECISION_GROUPS; ++g) {
        const size_t at = DECISION_GROUPS_AT + g * DECISION_GROUP_SIZE;
        DecisionGroup& group = menu.groups[g];
        group.name = get_text(data, at, DECISION_NAME_FIELD);
        group.actions = get_entries(data, at + DECISION_ACTIONS_AT, at + DECISION_ACTION_COUNT_AT);
        group.policies = get_entries(data, at + DECISION_POLICIES_AT, at + DECISION_POLICY_COUNT_AT);
    }
    // The menu is built in a local, so out is replaced whole, in one move.
    out = std::move(menu);
    return true;
}

bool write_decision_menu_file(const std::string& path, const DecisionMenu& menu)
{
    const DecisionMenuBytes bytes = encode_decision_menu(menu);
    // replace_file gets the full image, and its result is the only success report.
    return replace_file(path, bytes.data(), bytes.size());
}

bool read_decision_menu_file(const std::string& path, DecisionMenu& out)
{
    std::string target;
    if (!plat::ResolvePath(path.c_str(), target))
        return false;
    // The menu is a regular file of one record; the open never waits on a
    // named pipe put in its place.
    const int fd = plat::open_regular_fd(target.c_str(), DECISION_MENU_SIZE + 1);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    // When fdopen fails, the descriptor is still open and is closed here; after a successful
    // fdopen, fclose owns it.
    if (f == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // One byte more than an image is requested. A longer file then gives n of 14037 and decode
    // refuses it, as it refuses a short one.
    DecisionMenuBytes bytes(DECISION_MENU_SIZE + 1);
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return decode_decision_menu(bytes.data(), n, out);
}
