// The build's list of its module files (gauges.txt, written by the build from
// every add_gauge entry and the gauge's resources/<Module>/gauge.txt), and
// its one reader. One line a module file, fields separated by '|':
//
//   target|module|subfolder|gauge name|version|description|resource folder|
//   group folder|width in mm|background picture width|height
//
// (KSV80_Annunciator_2|KSV80_Annunciator|lamps-only|KSV80_Annunciator|3.1.0|
// Flight Simulator 2000 Gauge|KSV80_Annunciator_2|/.../gauges/annunciator|85|84|161).
#ifndef KSV80_HOST_MODULE_LIST_H
#define KSV80_HOST_MODULE_LIST_H

#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct ModuleEntry {
    std::string target;       // the build's target: KSV80_Annunciator_2
    std::string module;       // the file's name without extension: KSV80_Annunciator
    std::string subfolder;    // lamps-only, or empty for the first build of a module
    std::string gauge_name;   // the gauge header's name: KSV80_PLG for KSV80_PLD
    std::string version;      // the version resource's: 3.1.0
    std::string description;  // and its file description
    std::string resources;    // the folder under the group's resources/
    std::string folder;       // the group's folder, gauges/<group>
    int width_mm = 0;         // the gauge header's default width
    int picture_width = 0, picture_height = 0;  // the background picture's size

    // The file as the layouts and the bench name it: KSV80_Trim,
    // lamps-only/KSV80_Annunciator.
    std::string label() const { return subfolder.empty() ? module : subfolder + "/" + module; }
    // The file in FOLDER, the build's folder of module files: FOLDER/label EXTENSION.
    std::string path(const std::string& folder_of_files, const std::string& extension) const {
        return folder_of_files + "/" + label() + extension;
    }
};

class ModuleListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The entries of a list's TEXT, in its order; ORIGIN names it in errors.
// Throws ModuleListError ("ORIGIN:LINE: what is wrong") on a malformed
// line, and when the list names no module file, so that a check over every
// file never passes over none.
std::vector<ModuleEntry> parse_module_list(const std::string& text, const std::string& origin);

// The entries of the list file PATH. Throws ModuleListError when it cannot
// be read or is malformed.
std::vector<ModuleEntry> read_module_list(const std::string& path);

}  // namespace host

#endif  // KSV80_HOST_MODULE_LIST_H
