// Production's menu commands as a user picks them: by an entry's text under a
// popup of the frame's menu bar, not by the number the entry carries.
#pragma once
#include "plat/menu.h"
#include "plat/window.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

namespace menu_pick {

using plat::HMENU;
using plat::HWND;

inline std::string menu_text(HMENU menu, int pos)
{
    char text[128] = {};
    plat::GetMenuString(menu, static_cast<plat::UINT>(pos), text, sizeof text, plat::MF_BYPOSITION);
    return text;
}

// An entry's text as a user reads it: no ampersand, no blanks at its end.
inline std::string read_as_shown(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The command of the entry a user picks by its text under a popup of the
// frame's menu bar, so a case follows the entry it means whatever number the
// entry carries; the case fails when no entry, or more than one, reads so.
inline int menu_command(HWND frame, const std::string& popup, const std::string& entry)
{
    const HMENU bar = plat::GetMenu(frame);
    int found = -1, matches = 0;
    for (int t = 0; t < plat::GetMenuItemCount(bar); ++t) {
        const HMENU menu = plat::GetSubMenu(bar, t);
        if (menu == 0 || read_as_shown(menu_text(bar, t)) != popup)
            continue;
        for (int i = 0; i < plat::GetMenuItemCount(menu); ++i)
            if (read_as_shown(menu_text(menu, i)) == entry) {
                found = static_cast<int>(plat::GetMenuItemID(menu, i));
                ++matches;
            }
    }
    EXPECT_EQ(matches, 1) << popup << " > " << entry;
    return matches == 1 ? found : -1;
}

} // namespace menu_pick
