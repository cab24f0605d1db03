// ksv80-bench list: what a pilot or panel designer needs to know of each
// module file, read from the module itself or from the build's list of them,
// and the windows of a panel layout.
#ifndef KSV80_BENCH_LIST_H
#define KSV80_BENCH_LIST_H

#include <iosfwd>
#include <string>
#include <vector>

namespace bench {

// One module file as its gauge header and background picture describe it.
struct GaugeFacts {
    std::string file;        // as installed: "KSV80_TAT.gau", "lamps-only/KSV80_Annunciator.gau"
    std::string gauge_name;  // the header's gauge name
    int width_mm = 0;        // the header's default width
    int picture_width = 0, picture_height = 0;  // the background picture's size
};

// Loads the module file at PATH (its routines are not called). NAME is the
// module as the layout names it, with its subfolder. Throws
// std::runtime_error when the module or its background picture cannot be read.
GaugeFacts gauge_facts(const std::string& path, const std::string& name);

// The facts as an aligned text table, a header line first.
std::string facts_table(const std::vector<GaugeFacts>& facts);

// ROWS as lines of columns two spaces apart, each as wide as its widest cell.
std::string aligned_table(const std::vector<std::vector<std::string>>& rows);

// "list modules" and "list windows": what the build's module list and a
// panel layout say (see the verb's --help).
int list_build_verb(const std::vector<std::string>& args, const std::string& default_modules,
                    std::ostream& out, std::ostream& err);

// The list verb; DEFAULT_MODULES is searched after every --modules folder,
// and the build's module list is gauges.txt beside it.
int list_verb(const std::vector<std::string>& args, const std::string& default_modules,
              std::ostream& out, std::ostream& err);

}  // namespace bench

#endif  // KSV80_BENCH_LIST_H
