// A newer shipped learn file merged with a user's results.
#include "app/learn_merge.h"
#include "learn_p.h"
#include <cstddef>
#include <vector>

LearnMerge merge_learn_file(const std::string& shipped_folder, const std::string& user_folder)
{
    QuietLearnRead quiet;
    LearnRecord shipped;
    if (load_learn_file(shipped, shipped_folder) != 1)
        return LearnMerge::Left;
    // Under the learn file's lock, read afresh: a result another simulator
    // of the user records meanwhile is not lost.
    bool read = false;
    const bool written = update_learn_file(user_folder, [&](LearnRecord& user) {
        read = true;
        LearnRecord merged = shipped;
        merged.folder = user.folder;
        merged.learn_path = user.learn_path;
        merged.results.clear();
        merged.last_level = -1;
        merged.last_serial = 0;
        // A result kept where its level now stands; the levels before it
        // that hold none yet are not played.
        for (size_t i = 0; i < user.results.size(); ++i) {
            const int to = course_level_of(shipped.levels, user.levels, i);
            if (to < 0)
                continue;
            if (merged.results.size() <= static_cast<size_t>(to))
                merged.results.resize(static_cast<size_t>(to) + 1);
            merged.results[static_cast<size_t>(to)] = user.results[i];
        }
        if (user.last_level >= 0) {
            const int to = course_level_of(shipped.levels, user.levels, static_cast<size_t>(user.last_level));
            if (to >= 0) {
                merged.last_level = static_cast<int16_t>(to);
                merged.last_serial = user.last_serial;
            }
        }
        user = merged;
        return true;
    });
    return written ? LearnMerge::Merged : read ? LearnMerge::Failed : LearnMerge::Left;
}
