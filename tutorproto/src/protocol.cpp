/*
 * Implements the shared command protocol: the keyword table that maps codes 1..17 to their names
 * and back, the test for codes the simulator carries out, and the fixed 1044-byte command record
 * with its file reader and writer. Encoding writes the code little-endian into bytes 0 and 1 and
 * the text from byte 2 into a zeroed buffer. Decoding forces the last byte to zero, so the text
 * always ends inside the record.
 */
#include "tutorproto/protocol.h"
#include "foundation/msgbox.h"
#include "foundation/replace_file.h"
#include "plat/crt.h"
#include "plat/fw/app.h"
#include "plat/uihost.h"
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <strings.h>

namespace {

// Indexed by code minus 1, so the order here fixes each keyword's code, with one slot for each
// code 1..TUTOR_LAST_CODE.
constexpr std::array<const char*, TUTOR_LAST_CODE> kKeywords = {
    "OpenFile",      "ShowText",     "ShowMenu",         "ExecMenu",        "Delay",
    "CloseWindow",   "ConfirmText",  "CLickButton",      "CheckButton",     "SetEditText",
    "SelectCombo",   "SelectList",   "SimulateExecMenu", "ConfirmContinue", "PositionWizard",
    "CloseCurrentWindow", "SimulateSelectCombo",
};

} // namespace

const char* tutor_keyword(int16_t code)
{
    if (code < 1 || code > TUTOR_LAST_CODE)
        return nullptr;
    // For example, code 5 reads kKeywords[4], "Delay".
    return kKeywords[static_cast<size_t>(code - 1)];
}

int16_t tutor_code_of(const std::string& keyword)
{
    // Linear search. The length test means a prefix or a longer word never matches, and strcasecmp
    // ignores case, so "delay" gives 5. The first match wins.
    for (size_t i = 0; i < kKeywords.size(); ++i)
        if (keyword.size() == std::strlen(kKeywords[i]) && ::strcasecmp(keyword.c_str(), kKeywords[i]) == 0)
            return static_cast<int16_t>(i + 1);
    return TUTOR_UNKNOWN;
}

bool tutor_is_handed_over(int16_t code)
{
    return code == TUTOR_OPEN_FILE || code == TUTOR_EXEC_MENU || code == TUTOR_CLOSE_WINDOW ||
           code == TUTOR_SELECT_COMBO;
}

CommandRecordBytes encode_command_record(const CommandRecord& record)
{
    CommandRecordBytes bytes{};
    // Goes through uint16_t so a negative code keeps its bits: -1 is stored as FF FF.
    const auto code = static_cast<uint16_t>(record.code);
    bytes[0] = static_cast<char>(code & 0xFF);
    bytes[1] = static_cast<char>(code >> 8);
    // At most 1041 bytes and never past an inner NUL, so the byte after the text and byte 1043
    // stay zero.
    const size_t n = std::min({record.text.size(), COMMAND_TEXT_MAX, std::strlen(record.text.c_str())});
    std::memcpy(bytes.data() + 2, record.text.data(), n);
    return bytes;
}

CommandRecord decode_command_record(const CommandRecordBytes& bytes)
{
    CommandRecordBytes copy = bytes;
    // Forced to zero on a copy, so the text read below stops inside the array even when the file
    // holds no NUL.
    copy[COMMAND_RECORD_SIZE - 1] = 0;
    CommandRecord out;
    // Bytes 0 and 1 rebuild the code little-endian, and the int16 cast restores negatives.
    out.code = static_cast<int16_t>(static_cast<uint8_t>(copy[0]) | (static_cast<uint8_t>(copy[1]) << 8));
    out.text = std::string(copy.data() + 2);
    return out;
}

bool read_command_record(const std::string& path, CommandRecord& out)
{
    // One byte more than a record, so a longer file is seen as such.
    std::array<char, COMMAND_RECORD_SIZE + 1> buf{};
    // A regular file of one record; the open never waits on a named pipe.
    std::FILE* f = plat::crt_fopen_regular(path.c_str(), COMMAND_RECORD_SIZE + 1);
    size_t n = 0;
    if (f != nullptr) {
        n = std::fread(buf.data(), 1, buf.size(), f);
        std::fclose(f);
    }
    // A missing file, a short one and one longer than a record all take the same message-box path.
    if (f == nullptr || n != COMMAND_RECORD_SIZE) {
        const plat::CWinApp* app = plat::AfxGetApp();
        // With no application object or no name, the box gets an empty caption.
        const char* caption = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
        lang_message_box(0, "Unable to read command binary file", caption, plat::MB_OK);
        return false;
    }
    CommandRecordBytes bytes{};
    std::memcpy(bytes.data(), buf.data(), COMMAND_RECORD_SIZE);
    out = decode_command_record(bytes);
    return true;
}

bool write_command_record(const std::string& path, const CommandRecord& record)
{
    const CommandRecordBytes bytes = encode_command_record(record);
    return replace_file(path, bytes.data(), bytes.size());
}
