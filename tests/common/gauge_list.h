// The build's list of its module files (gauges.txt, written by
// cmake/Gauges.cmake: one line a file, fields separated by '|': target,
// module, subfolder, then the module entry's own texts), read for the tests
// that run or check every file the build makes.
#ifndef KSV80_TESTS_COMMON_GAUGE_LIST_H
#define KSV80_TESTS_COMMON_GAUGE_LIST_H

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace gauge_list {

struct Entry {
    std::string target;     // KSV80_Annunciator_LampsOnly
    std::string module;     // KSV80_Annunciator
    std::string subfolder;  // lamps-only, or empty for the first build of a module

    // The file's name as the layouts and the bench give it: KSV80_Trim,
    // lamps-only/KSV80_Annunciator.
    std::string label() const { return subfolder.empty() ? module : subfolder + "/" + module; }
    // The file in FOLDER, the build's folder of module files: FOLDER/label EXTENSION.
    std::string path(const std::string& folder, const std::string& extension) const {
        return folder + "/" + label() + extension;
    }
};

// Every file LIST names, in its order. Throws std::runtime_error when LIST
// cannot be read or names no file, so that a test over every file never
// passes over none.
inline std::vector<Entry> read(const std::string& list) {
    std::ifstream in(list);
    if (!in) throw std::runtime_error(list + ": cannot be read");
    std::vector<Entry> entries;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream fields_of(line);
        for (std::string f; std::getline(fields_of, f, '|');) fields.push_back(f);
        if (fields.size() < 3) continue;
        entries.push_back({fields[0], fields[1], fields[2]});
    }
    if (entries.empty()) throw std::runtime_error(list + ": names no module file");
    return entries;
}

}  // namespace gauge_list

#endif  // KSV80_TESTS_COMMON_GAUGE_LIST_H
