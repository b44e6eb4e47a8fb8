/*
 * Turns the decision-menu file into the menu the tree shows, and maps a tree selection to the
 * simulator menu commands it posts. browser_menu copies the file and strips the "&" marks from
 * entry texts, so that they compare equal to the tree's labels. decision_commands and
 * decision_greyed then look entries up by exact text, but only inside the group whose name equals
 * the selected root's label. select_decision ties these together: it checks greying first, then
 * hands a close-window record to the simulator, and posts the commands only after that succeeds.
 */
#include "tutor/browser.h"
#include "plat/msg.h"
#include <algorithm>

namespace {

void strip_marks(std::vector<DecisionEntry>& list)
{
    for (DecisionEntry& e : list)
        std::erase(e.text, '&');
}

// Returns the id of the first entry whose text matches exactly, or 0 when none does. Callers treat
// 0 as "no match", so an entry whose own id is 0 is never posted.
int32_t first_match(const std::vector<DecisionEntry>& list, const std::string& text)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const DecisionEntry& e) { return e.text == text; });
    return it == list.end() ? 0 : it->id;
}

} // namespace

// Only the first DECISION_SHOWN_GROUPS groups are stripped. For example, the action text
// "&Advertise" becomes "Advertise", the text the tree shows and a selection passes back.
DecisionMenu browser_menu(const DecisionMenu& file)
{
    DecisionMenu shown = file;
    for (size_t g = 0; g < DECISION_SHOWN_GROUPS; ++g) {
        strip_marks(shown.groups[g].actions);
        strip_marks(shown.groups[g].policies);
    }
    return shown;
}

DecisionMenu load_browser_menu(const std::string& path)
{
    DecisionMenu file;
    if (!read_decision_menu_file(path, file))
        return DecisionMenu{};
    return browser_menu(file);
}

std::vector<int32_t> decision_commands(const DecisionMenu& shown, const std::string& root_text,
                                       const std::string& item_text)
{
    std::vector<int32_t> out;
    for (size_t g = 0; g < DECISION_SHOWN_GROUPS; ++g) {
        if (shown.groups[g].name != root_text)
            continue;
        // The department command is picked by the group's index. A root matching group 1 posts
        // 32778 first; a root matching no shown group leaves the list empty.
        out.push_back(DECISION_DEPARTMENT_COMMANDS[g]);
        // A text found in both lists opens both.
        if (const int32_t id = first_match(shown.groups[g].actions, item_text); id != 0)
            out.push_back(id);
        if (const int32_t id = first_match(shown.groups[g].policies, item_text); id != 0)
            out.push_back(id);
        break;
    }
    return out;
}

// Example: two entries with the item's text, one greyed and one not, give any=true and live=true,
// so the result is false. If both are greyed the result is true. If no entry has that text the
// result is false, so an unknown item is not treated as greyed.
bool decision_greyed(const DecisionMenu& shown, const std::string& root_text, const std::string& item_text)
{
    for (size_t g = 0; g < DECISION_SHOWN_GROUPS; ++g) {
        if (shown.groups[g].name != root_text)
            continue;
        bool any = false, live = false;
        for (const auto* list : {&shown.groups[g].actions, &shown.groups[g].policies})
            for (const DecisionEntry& e : *list)
                if (e.text == item_text) {
                    any = true;
                    live = live || !e.greyed;
                }
        return any && !live;
    }
    return false;
}

// Greying is checked before the hand-over, so a greyed item neither closes the simulator's dialog
// nor posts anything.
void select_decision(TutorLink& link, plat::HWND simulator, const DecisionMenu& shown,
                     const std::string& root_text, const std::string& item_text)
{
    if (simulator == 0 || decision_greyed(shown, root_text, item_text))
        return;
    if (!hand_to_main_program(link, simulator, CommandRecord{TUTOR_CLOSE_WINDOW, ""}))
        return;
    // PostMessage queues each command without waiting on the simulator. An empty list, from a root
    // matching no shown group, posts nothing after the hand-over.
    for (const int32_t id : decision_commands(shown, root_text, item_text))
        link.post(simulator, plat::WM_COMMAND, static_cast<plat::WPARAM>(id), 0);
}
