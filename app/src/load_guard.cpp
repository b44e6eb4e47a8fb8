// The load guard.
#include "load_guard_p.h"
#include <cctype>
#include <cstring>

LoadGuard::LoadGuard()
{
    inner_ = plat::GetUiHost();
    plat::SetUiHost(this);
}

LoadGuard::~LoadGuard()
{
    plat::SetUiHost(inner_);
}

int LoadGuard::MessageBox(plat::HWND owner, const char* text, const char* caption, plat::UINT type)
{
    last_box_ = text != nullptr ? text : "";
    return inner_->MessageBox(owner, text, caption, type);
}

bool LoadGuard::PromptFileName(plat::FilePrompt& prompt) { return inner_->PromptFileName(prompt); }
void LoadGuard::DialogShown(plat::HWND dialog, int templateId) { inner_->DialogShown(dialog, templateId); }
void LoadGuard::Beep(plat::UINT type, plat::DWORD freq, plat::DWORD ms) { inner_->Beep(type, freq, ms); }

namespace {
// Set while an exit that no guard turns into a refusal is on its way out.
bool g_exit_past_guards = false;

// The program's own out-of-memory boxes, known by how they begin: a box that
// only quotes a file's text (a garbled section name holding the word
// "memory") is a damaged file, refused like any other.
bool out_of_memory_box(const std::string& text)
{
    static const char* const kOpenings[] = {"NOT ENOUGH MEMORY", "NOT ENOUGHT MEMORY", "Not enough memory",
                                            "Insufficient memory", "Out of memory"};
    const size_t start = text.find_first_not_of(" \n");
    for (const char* opening : kOpenings)
        if (start != std::string::npos && text.compare(start, std::strlen(opening), opening) == 0)
            return true;
    return false;
}

// A fatal box that ends in how to end the program ("- press ENTER to exit",
// "- Press ENTER To Terminate", "- Terminate (CR)") says what happens once a
// guard has turned it into a refusal: the file is not opened, the program stays.
std::string refusal_text(const std::string& text)
{
    static const char* const kEndings[] = {"press enter to exit", "press enter to terminate", "terminate (cr)"};
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* ending : kEndings) {
        const size_t n = std::strlen(ending);
        if (lower.size() >= n && lower.compare(lower.size() - n, n, ending) == 0) {
            std::string kept = text.substr(0, text.size() - n);
            while (!kept.empty() && (kept.back() == ' ' || kept.back() == '-'))
                kept.pop_back();
            return kept + " - the file is not opened; the program goes on as it was.";
        }
    }
    return text;
}
} // namespace

void exit_past_load_guard(int code)
{
    // Armed only for a guard to pass on: without one the exit goes straight to the host.
    g_exit_past_guards = dynamic_cast<LoadGuard*>(plat::GetUiHost()) != nullptr;
    plat::crt_exit(code);
}

void LoadGuard::Exit(int code, plat::ExitKind kind, const char* boxText, const char* boxCaption)
{
    // Running out of memory stays fatal; everything else refuses the load.
    std::string said = boxText != nullptr ? boxText : last_box_;
    if (g_exit_past_guards || out_of_memory_box(said)) {
        plat::UiHost* inner = inner_;
        plat::SetUiHost(inner);
        // The outermost guard hands the exit on to the real host.
        if (dynamic_cast<LoadGuard*>(inner) == nullptr)
            g_exit_past_guards = false;
        inner->Exit(code, kind, boxText, boxCaption);
    }
    if (boxText != nullptr)
        inner_->MessageBox(0, refusal_text(boxText).c_str(), boxCaption != nullptr ? boxCaption : "Error",
                           plat::MB_OK | plat::MB_ICONSTOP | plat::MB_TASKMODAL);
    throw LoadRefused{};
}
