// What the tools share about the system they run on: the system's own words
// for an error, files and folders checked with a reason, texts cut short for
// messages, and the version every tool reports.
#ifndef KSV80_BASE_SYSTEM_H
#define KSV80_BASE_SYSTEM_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The version of the tools, as --version prints it after the tool's name.
const char* tools_version();

// The arguments with each --NAME=VALUE, for an option --NAME of VALUED (the
// options that take a value), written as the two arguments --NAME VALUE: so
// every tool takes both forms. Any other argument stays as it is.
std::vector<std::string> option_values(std::vector<std::string> args,
                                       std::initializer_list<std::string_view> valued);

// The system's text for an errno value ("No such file or directory").
std::string errno_text(int error);
#if defined(_WIN32)
// The system's text for a Windows error code, without a trailing newline or
// full stop ("The specified module could not be found"), with the code.
std::string windows_error_text(unsigned long code);
#endif

// TEXT as it appears in a message: at most MAX characters, cut with "..." and
// the number of characters left out.
std::string shorten(std::string_view text, size_t max = 80);

// Whether PATH is a folder; throws std::runtime_error naming PATH and the
// reason when it is not ("no such folder", "is a file, not a folder").
void require_folder(const std::string& path);

// Whether a file can be written at PATH, checked before any work that ends
// in writing it: its folder is there and PATH is no folder. A file that was
// not there is not left behind. Throws std::runtime_error naming PATH and
// the reason.
void require_writable_file(const std::string& path);

// The bytes of the file at PATH. Throws std::runtime_error naming PATH and
// the reason ("is a folder, not a file", the system's error text).
std::vector<uint8_t> read_file(const std::string& path);

}  // namespace base

#endif  // KSV80_BASE_SYSTEM_H
