// Private to app/src: what the learn file's reader, its repair and its merge
// with a newer course share.
#pragma once
#include "app/learn_file.h"
#include "plat/uihost.h"
#include <cstddef>
#include <string>
#include <vector>

// A read of a learn file that shows no box: the first box the reader would
// have shown is kept, for the one box that names the file.
class QuietLearnRead : public plat::UiHost {
public:
    QuietLearnRead() : inner_(plat::GetUiHost()) { plat::SetUiHost(this); }
    ~QuietLearnRead() override { plat::SetUiHost(inner_); }
    QuietLearnRead(const QuietLearnRead&) = delete;
    QuietLearnRead& operator=(const QuietLearnRead&) = delete;

    int MessageBox(plat::HWND, const char* text, const char*, plat::UINT) override
    {
        if (first_box.empty() && text != nullptr)
            first_box = text;
        return plat::IDOK;
    }
    bool PromptFileName(plat::FilePrompt&) override { return false; }
    void Beep(plat::UINT, plat::DWORD, plat::DWORD) override {}
    void Exit(int code, plat::ExitKind kind, const char* boxText, const char* boxCaption) override
    {
        plat::SetUiHost(inner_);
        inner_->Exit(code, kind, boxText, boxCaption);
    }
    std::string first_box;

private:
    plat::UiHost* inner_;
};

// Where `from`'s level `level` stands in `course`, found by its file name in
// any case (the folders' own lookup ignores case); -1 when the course has no
// such level.
int course_level_of(const std::vector<LearnLevel>& course, const std::vector<LearnLevel>& from, size_t level);
