/*
 * Fuzz entry points for the command-file parser and the decision-menu reader. Each feeds raw bytes
 * to a reader, checks every result against the protocol's bounds, and round-trips it through the
 * matching encoder. Any broken bound calls check, which aborts, so a fuzzer and a seed replay both
 * stop on the same input. fuzz_command_file runs the same text through the parser in both of its
 * modes. fuzz_decision_menu decodes, re-encodes and decodes again, then passes the menu through
 * the browser's view.
 */
#include "support/tutor_fuzz.h"
#include "plat/testing.h"
#include "tutor/browser.h"
#include "tutor/command_file.h"
#include <cstdlib>
#include <string>

namespace {

// std::abort is unconditional, so every check holds in every build, whether NDEBUG is set or not.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

void fuzz_command_file(const uint8_t* data, size_t size)
{
    plat::ScriptedHost host;
    host.Answer(plat::IDOK, "");
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Each input is parsed twice, once with the parser's flag off and once with it on, so both
    // modes see the same text.
    for (const bool coded : {false, true}) {
        CommandFileParser parser(coded);
        parser.feed_text(text);
        for (const CommandRecord& r : parser.records()) {
            // Codes must lie in 0..17, where 0 is an unknown keyword. Texts must fit the record's
            // 1041 characters with no inner NUL, so the encoding below loses nothing and the
            // equality check can be exact.
            check(r.code >= 0 && r.code <= TUTOR_LAST_CODE);
            check(r.text.size() <= COMMAND_TEXT_MAX);
            check(r.text.find('\0') == std::string::npos);
            // What the player hands over is what the simulator reads.
            const CommandRecord back = decode_command_record(encode_command_record(r));
            check(back.code == r.code && back.text == r.text);
            // Fields 1 to 4 are read only to run command_field_int on parsed text; the values are
            // dropped.
            for (int n = 1; n <= 4; ++n)
                (void)command_field_int(r.text, n);
        }
    }
}

bool fuzz_decision_menu(const uint8_t* data, size_t size)
{
    // A menu refused leaves the one it would have replaced as it was.
    DecisionMenu menu;
    menu.title = "as it was";
    // A refused decode must leave menu untouched: the title set above and group 0's still-empty
    // actions show it was not overwritten.
    if (!decode_decision_menu(data, size, menu)) {
        check(menu.title == "as it was" && menu.groups[0].actions.empty());
        return false;
    }
    for (const DecisionGroup& g : menu.groups) {
        check(g.actions.size() <= DECISION_ENTRIES && g.policies.size() <= DECISION_ENTRIES);
        check(g.name.size() < DECISION_NAME_FIELD);
        for (const auto* list : {&g.actions, &g.policies})
            for (const DecisionEntry& e : *list)
                check(e.text.size() < DECISION_ENTRY_TEXT_FIELD);
    }
    // Read, write, read: the same menu, and the written image reads back
    // to the same bytes.
    const DecisionMenuBytes image = encode_decision_menu(menu);
    DecisionMenu again;
    check(decode_decision_menu(image.data(), image.size(), again));
    // Encoding the re-read menu must give the same 14036 bytes, so each menu has exactly one
    // image.
    check(encode_decision_menu(again) == image);
    const DecisionMenu shown = browser_menu(again);
    // Only the first DECISION_SHOWN_GROUPS groups of the browser's view are checked. Their action
    // texts must carry no '&', and decision_commands is called on each only to run it on decoded
    // input.
    for (size_t g = 0; g < DECISION_SHOWN_GROUPS; ++g)
        for (const DecisionEntry& e : shown.groups[g].actions) {
            check(e.text.find('&') == std::string::npos);
            (void)decision_commands(shown, shown.groups[g].name, e.text);
        }
    return true;
}
