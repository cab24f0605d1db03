// The build's module list: its one reader takes the build's own list, and
// refuses a malformed one with the line and what is wrong.
#include <gtest/gtest.h>

#include <tuple>

#include "host/module_list.h"

namespace {

TEST(ModuleList, TheBuildsListNamesItsFilesWithTheirDescriptions) {
    std::vector<host::ModuleEntry> entries = host::read_module_list(KSV80_GAUGE_LIST);
    const host::ModuleEntry* glow = nullptr;
    const host::ModuleEntry* lamps_only = nullptr;
    // The pointers refer into entries, so the vector must not change while they are in use.
    for (const host::ModuleEntry& e : entries) {
        if (e.target == "KSV80_PLD") glow = &e;
        if (e.target == "KSV80_Annunciator_2") lamps_only = &e;
    }
    // Has to be a fatal check, because the lines below dereference both pointers.
    ASSERT_TRUE(glow && lamps_only);
    EXPECT_EQ(glow->label(), "KSV80_PLD");
    EXPECT_EQ(glow->gauge_name, "KSV80_PLG");
    EXPECT_EQ(std::tie(glow->width_mm, glow->picture_width, glow->picture_height),
              std::make_tuple(92, 116, 42));
    EXPECT_EQ(glow->description, "Flight Simulator 2002 Gauge");
    // The target name ends in "_2", but label and path use the module's own name inside the
    // subfolder, which keeps this build apart from the one in the main folder.
    EXPECT_EQ(lamps_only->label(), "lamps-only/KSV80_Annunciator");
    EXPECT_EQ(lamps_only->path("/g", ".gau"), "/g/lamps-only/KSV80_Annunciator.gau");
    EXPECT_EQ(lamps_only->version, "3.1.0");
    EXPECT_EQ(lamps_only->resources, "KSV80_Annunciator_2");
}

TEST(ModuleList, AMalformedListIsRefusedWithItsLine) {
    // Eleven fields split by bars; the third, the subfolder, is empty here.
    const std::string good = "T|M||G|1.0.0|D|M|/g|90|20|10";
    // A Windows line ending, a blank line and a final newline are all accepted, and none of them
    // adds an entry: the result is two.
    EXPECT_EQ(host::parse_module_list(good + "\r\n\n" + good + "\n", "l").size(), 2u);
    const struct {
        std::string text, message;
    } cases[] = {
        {"", "l: names no module file"},
        {"\n\n", "l: names no module file"},
        {good + "\nT|M||G|1.0.0|D|M|/g|90|20", "l:2: 10 fields, not 11"},
        {good + "|x", "l:1: 12 fields, not 11"},
        {"T|M||G|1.0.0|D|M|/g|ninety|20|10", "l:1: \"ninety\" is not a size"},
        {"T|M||G|1.0.0|D|M|/g|90|0|10", "l:1: \"0\" is not a size"},
        {"T|M||G|1.0.0|D|M|/g|90|20|-10", "l:1: \"-10\" is not a size"},
        {"|M||G|1.0.0|D|M|/g|90|20|10", "l:1: no target, module or gauge name"},
        {"T|M|||1.0.0|D|M|/g|90|20|10", "l:1: no target, module or gauge name"},
        {"T|../M||G|1.0.0|D|M|/g|90|20|10", "l:1: module ../M in  is not a file below the folder"},
        {"T|M|../up|G|1.0.0|D|M|/g|90|20|10",
         "l:1: module M in ../up is not a file below the folder"},
    };
    // The whole message is compared, so any change of its wording must be made here too. "l" is
    // the list name passed in, and the number after it is the line, counted from 1. A list without
    // entries has no line to name.
    for (const auto& c : cases) {
        try {
            host::parse_module_list(c.text, "l");
            ADD_FAILURE() << c.text << ": taken";
        } catch (const host::ModuleListError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
    // A list that cannot be opened throws the same type as a malformed one, so callers need only
    // one handler.
    EXPECT_THROW(host::read_module_list("/nonexistent/gauges.txt"), host::ModuleListError);
}

}  // namespace
