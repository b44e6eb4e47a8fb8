// A printf pattern's text as a string, whole whatever its length: the reports
// and dialogs build their cells and lines with it.
#pragma once
#include <cstdio>
#include <string>

template <class... A>
std::string format(const char* pattern, A... a)
{
    const int length = std::snprintf(nullptr, 0, pattern, a...);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, a...);
    return text;
}
