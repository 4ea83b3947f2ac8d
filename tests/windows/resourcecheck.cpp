// What Explorer, the taskbar and the shortcuts show of a Windows program:
//   resourcecheck PROGRAM.exe ICON.ico [--program]
// Every image of ICON.ico must be among PROGRAM's icon images, byte for
// byte, and the icon group must offer 16, 32, 48 and 256 pixels. With
// --program, for linfunc.exe itself: the version resource must carry the
// Russian product name, the version and the version of the Qt inside, as
// the Qt headers it was built with give it, and the program must be a GUI
// one, which opens no console window. Exit status 0 when all holds, 1 otherwise.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <QtCore/qconfig.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#define LINFUNC_WIDEN2(text) L##text
#define LINFUNC_WIDEN(text) LINFUNC_WIDEN2(text)
#define QT_VERSION_STR_W LINFUNC_WIDEN(QT_VERSION_STR)

namespace {

#pragma pack(push, 2)
// One 16-byte entry of the directory in an .ico file. The offset counts from the start of the
// file, and a width of 0 means 256, which does not fit a byte.
struct IconDirEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    DWORD offset;
};
// The entry of an icon group inside a program: it ends in a resource id where the file has an
// offset. The packing keeps it at 14 bytes; natural alignment would pad it to 16.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Checks report and carry on, so one run can list several problems; main() turns the count into
// the exit status.
int failures = 0;

void fail(const char *what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    ++failures;
}

// A file that cannot be opened gives the same empty vector as an empty file, so callers check the
// size before they read from it.
std::vector<char> readFile(const char *path)
{
    std::vector<char> data;
    if (FILE *file = std::fopen(path, "rb")) {
        char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            data.insert(data.end(), chunk, chunk + n);
        std::fclose(file);
    }
    return data;
}

// Copies the resource into a string, which stays valid after the module is freed. A failure at any
// step gives an empty string.
std::string resourceBytes(HMODULE module, LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    return bytes ? std::string(static_cast<const char *>(bytes), SizeofResource(module, found)) : std::string();
}

// The name may be a number cast to a pointer, so it is handed on and never read as text. Returning
// TRUE keeps the enumeration going.
BOOL CALLBACK collectIcon(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param)
{
    auto *icons = reinterpret_cast<std::set<std::string> *>(param);
    icons->insert(resourceBytes(module, name, type));
    return TRUE;
}

// Returning FALSE ends the enumeration after the first group.
BOOL CALLBACK firstGroup(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param)
{
    *reinterpret_cast<std::string *>(param) = resourceBytes(module, name, type);
    return FALSE;
}

void checkIcons(HMODULE module, const char *icoPath)
{
    const std::vector<char> ico = readFile(icoPath);
    if (ico.size() < 6) {
        fail("the .ico file cannot be read");
        return;
    }
    // Images are looked up by their bytes, so the ids they have in the program do not matter.
    std::set<std::string> icons;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(3) /* RT_ICON */, collectIcon, LONG_PTR(&icons));
    WORD count;
    std::memcpy(&count, ico.data() + 4, 2);
    for (WORD i = 0; i < count; ++i) {
        IconDirEntry entry;
        // Entries follow the 6-byte header, whose last two bytes are the count: the first is at 6,
        // the second at 22.
        std::memcpy(&entry, ico.data() + 6 + 16 * i, sizeof entry);
        const std::string image(ico.data() + entry.offset, entry.bytes);
        if (!icons.count(image)) {
            char what[80];
            std::snprintf(what, sizeof what, "the %d pixel image of the .ico is not in the program",
                          entry.width ? entry.width : 256);
            fail(what);
        }
    }

    std::string group;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, firstGroup, LONG_PTR(&group));
    if (group.size() < 6) {
        fail("no icon group");
        return;
    }
    std::set<int> sizes;
    std::memcpy(&count, group.data() + 4, 2);
    // An entry is read only if it lies wholly inside the resource. Four entries need 6 + 4 * 14 =
    // 62 bytes.
    for (WORD i = 0; i < count && 6 + 14u * (i + 1) <= group.size(); ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, group.data() + 6 + 14 * i, sizeof entry);
        sizes.insert(entry.width ? entry.width : 256);
    }
    for (int size : {16, 32, 48, 256})
        if (!sizes.count(size)) {
            char what[80];
            std::snprintf(what, sizeof what, "the icon group has no %d pixel image", size);
            fail(what);
        }
}

void checkVersion(const char *path)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    std::vector<char> info(size);
    if (!size || !GetFileVersionInfoA(path, 0, size, info.data())) {
        fail("no version resource");
        return;
    }
    const auto value = [&info](const wchar_t *name) {
        std::wstring key = L"\\StringFileInfo\\041904B0\\";
        key += name;
        void *text = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(info.data(), key.c_str(), &text, &length) || !text)
            return std::wstring();
        return std::wstring(static_cast<const wchar_t *>(text));
    };
    // "Исследование линейной функции"
    const std::wstring title = L"\u0418\u0441\u0441\u043b\u0435\u0434\u043e\u0432\u0430\u043d\u0438\u0435 "
                               L"\u043b\u0438\u043d\u0435\u0439\u043d\u043e\u0439 "
                               L"\u0444\u0443\u043d\u043a\u0446\u0438\u0438";
    if (value(L"ProductName") != title)
        fail("the Russian product name is missing from the version resource");
    if (value(L"ProductVersion") != LINFUNC_VERSION_W)
        fail("the product version is not the project's version");
    // What a support desk asks: the Qt the program runs on.
    if (value(L"Comments") != L"Qt " QT_VERSION_STR_W)
        fail("the version resource does not name the Qt inside (Comments: \"Qt " QT_VERSION_STR "\")");
}

// Reads the field straight from the file's headers. The 4 bytes at 0x3c say where the signature
// starts; with 128 there, the field is at 128 + 92 = 220 and the file must have at least 222
// bytes.
void checkGuiSubsystem(const char *path)
{
    const std::vector<char> image = readFile(path);
    LONG header = 0;
    if (image.size() > 0x40)
        std::memcpy(&header, image.data() + 0x3c, sizeof header);
    // The subsystem field sits 68 bytes into the optional header, which
    // follows the 4-byte signature and the 20-byte file header.
    const size_t at = size_t(header) + 4 + 20 + 68;
    // Stays 0 when the headers are too short or the offset is not positive, so such a file fails
    // the comparison below.
    WORD subsystem = 0;
    if (header > 0 && at + 2 <= image.size())
        std::memcpy(&subsystem, image.data() + at, 2);
    if (subsystem != IMAGE_SUBSYSTEM_WINDOWS_GUI)
        fail("the program is not a GUI program: Windows would open a console window for it");
}

} // namespace

int main(int argc, char *argv[])
{
    // A wrong command line exits with 2, apart from the 1 of a failed check.
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--program") != 0)) {
        std::fprintf(stderr, "usage: %s PROGRAM.exe ICON.ico [--program]\n", argv[0]);
        return 2;
    }
    // Loaded as data, the program does not run any of its code, and its resources can be read all
    // the same.
    HMODULE module = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        fail("the program cannot be opened");
        return 1;
    }
    // The icons are read through the module, so this has to come before FreeLibrary.
    checkIcons(module, argv[2]);
    FreeLibrary(module);
    if (argc == 4) {
        checkVersion(argv[1]);
        checkGuiSubsystem(argv[1]);
    }
    if (failures == 0)
        std::printf("ok: %s carries the icon%s\n", argv[1], argc == 4 ? ", its version and no console" : "");
    return failures == 0 ? 0 : 1;
}
