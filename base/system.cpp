/*
 * Turns system failures into readable messages, checks paths before they are used, reads whole
 * files and normalises command-line arguments. The path functions first classify the path with one
 * stat call, then throw std::runtime_error with the path in front of the reason. Where the system
 * gave the reason, it travels through errno, so it has to be read before another library call can
 * change it.
 */
#include <algorithm>
#include "base/system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace base {

const char* tools_version() { return KSV80_TOOLS_VERSION; }

std::vector<std::string> option_values(std::vector<std::string> args,
                                       std::initializer_list<std::string_view> valued) {
    std::vector<std::string> out;
    out.reserve(args.size());
    for (std::string& a : args) {
        // The first '=' splits, so "--out=a=b" becomes "--out" and "a=b", and "--out=" yields an
        // empty second argument.
        std::size_t equals = a.find('=');
        bool split = a.rfind("--", 0) == 0 && equals != std::string::npos;
        if (split) {
            // The name keeps its leading dashes, so the entries of `valued` must have them too.
            std::string_view name(a.data(), equals);
            split = std::find(valued.begin(), valued.end(), name) != valued.end();
        }
        if (!split) {
            out.push_back(std::move(a));
            continue;
        }
        out.push_back(a.substr(0, equals));
        out.push_back(a.substr(equals + 1));
    }
    return out;
}

std::string errno_text(int error) {
    const char* text = std::strerror(error);
    return text != nullptr && *text != '\0' ? text : "error " + std::to_string(error);
}

#if defined(_WIN32)
std::string windows_error_text(unsigned long code) {
    char* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, hence the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 in the
    // text.
    DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = n > 0 && buffer != nullptr ? std::string(buffer, n) : std::string();
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    // "%1 is not a valid Win32 application": the caller names the file.
    for (size_t at; (at = text.find("%1")) != std::string::npos;) text.replace(at, 2, "the file");
    if (text.empty()) text = "no text for this error";
    return text + " (error " + std::to_string(code) + ")";
}
#endif

std::string shorten(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    // The suffix comes on top of `max`: 100 characters with a max of 80 give the first 80, then
    // "... (20 more characters)".
    return std::string(text.substr(0, max)) + "... (" + std::to_string(text.size() - max) +
           " more characters)";
}

namespace {

// What is at PATH: 'f' a file, 'd' a folder, 'o' something else; 0 with
// errno set when nothing can be told.
char kind_of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    if ((st.st_mode & S_IFMT) == S_IFDIR) return 'd';
    if ((st.st_mode & S_IFMT) == S_IFREG) return 'f';
    return 'o';
}

}  // namespace

void require_folder(const std::string& path) {
    switch (kind_of(path)) {
        case 'd': return;
        case 'f': throw std::runtime_error(path + ": is a file, not a folder");
        case 'o': throw std::runtime_error(path + ": is not a folder");
    }
    // Only kind 0 gets here, with errno still set by stat.
    throw std::runtime_error(path + ": " + errno_text(errno));
}

void require_writable_file(const std::string& path) {
    char kind = kind_of(path);
    if (kind == 'd') throw std::runtime_error(path + ": is a folder, not a file");
    // Append mode creates a missing file but keeps the contents of an existing one, which "wb"
    // would empty.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr) throw std::runtime_error(path + ": cannot be written: " + errno_text(errno));
    std::fclose(f);
    // Kind 0 means stat found nothing before the open, so the file is the probe's own.
    if (kind == 0) std::remove(path.c_str());
}

std::vector<uint8_t> read_file(const std::string& path) {
    // A folder opens on some systems and reads as nothing: told apart first.
    char kind = kind_of(path);
    if (kind == 0) throw std::runtime_error(path + ": " + errno_text(errno));
    if (kind == 'd') throw std::runtime_error(path + ": is a folder, not a file");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) throw std::runtime_error(path + ": " + errno_text(errno));
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart, and
    // errno is saved before fclose can overwrite it. An empty file gives an empty vector.
    int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error != 0) throw std::runtime_error(path + ": " + errno_text(error));
    return bytes;
}

}  // namespace base
