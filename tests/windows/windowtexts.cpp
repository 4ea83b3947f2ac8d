// What a window says, for checks that can't read it from its pixels:
//   windowtexts TITLE
// Waits up to ten seconds for a visible top-level window whose title starts
// with TITLE (the installer's ends in a blank), then prints
// the text of each of its child windows, one a line, in UTF-8 (line breaks
// inside a text become spaces). Exit status 0 when the window was found;
// otherwise it lists the titles of the visible top-level windows.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring &text)
{
    const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes, nullptr, nullptr);
    return out;
}

std::wstring textOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

BOOL CALLBACK printText(HWND window, LPARAM)
{
    // Only visible controls: a wizard keeps the pages it has left as
    // hidden windows.
    if (!IsWindowVisible(window))
        return TRUE;
    std::wstring text = textOf(window);
    if (text.empty())
        return TRUE;
    for (wchar_t &c : text)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    std::printf("%s\n", utf8(text).c_str());
    return TRUE;
}

struct Search {
    const wchar_t *title;
    HWND found;
};

BOOL CALLBACK findTitled(HWND window, LPARAM param)
{
    auto *search = reinterpret_cast<Search *>(param);
    if (IsWindowVisible(window) && textOf(window).rfind(search->title, 0) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: windowtexts TITLE\n");
        return 2;
    }
    Search search{argv[1], nullptr};
    for (int tries = 0; tries < 100 && !search.found; ++tries) {
        EnumWindows(findTitled, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(100);
    }
    if (!search.found) {
        std::fprintf(stderr, "windowtexts: no window titled %s; the visible ones:\n", utf8(argv[1]).c_str());
        EnumWindows(printText, 0);
        return 1;
    }
    EnumChildWindows(search.found, printText, 0);
    return 0;
}
