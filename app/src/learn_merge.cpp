// A newer shipped learn file merged with a user's results.
#include "app/learn_merge.h"
#include "app/learn_file.h"
#include "plat/uihost.h"
#include <cctype>
#include <cstddef>
#include <vector>

namespace {

// Reading the two files says nothing: at the program's start a damaged learn
// file is left for Open, which refuses it with its box.
class Quiet : public plat::UiHost {
public:
    Quiet() : inner_(plat::GetUiHost()) { plat::SetUiHost(this); }
    ~Quiet() override { plat::SetUiHost(inner_); }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

    int MessageBox(plat::HWND, const char*, const char*, plat::UINT) override { return plat::IDOK; }
    bool PromptFileName(plat::FilePrompt&) override { return false; }
    void Beep(plat::UINT, plat::DWORD, plat::DWORD) override {}
    void Exit(int code, plat::ExitKind kind, const char* boxText, const char* boxCaption) override
    {
        plat::SetUiHost(inner_);
        inner_->Exit(code, kind, boxText, boxCaption);
    }

private:
    plat::UiHost* inner_;
};

std::string upper(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The shipped course's index of the user's level `level`, by file name; -1
// when the shipped course has no such level.
int shipped_index(const LearnRecord& shipped, const LearnRecord& user, size_t level)
{
    if (level >= user.levels.size())
        return -1;
    const std::string name = upper(user.levels[level].file);
    for (size_t i = 0; i < shipped.levels.size(); ++i)
        if (upper(shipped.levels[i].file) == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

LearnMerge merge_learn_file(const std::string& shipped_folder, const std::string& user_folder)
{
    Quiet quiet;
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
            const int to = shipped_index(shipped, user, i);
            if (to < 0)
                continue;
            if (merged.results.size() <= static_cast<size_t>(to))
                merged.results.resize(static_cast<size_t>(to) + 1);
            merged.results[static_cast<size_t>(to)] = user.results[i];
        }
        if (user.last_level >= 0) {
            const int to = shipped_index(shipped, user, static_cast<size_t>(user.last_level));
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
