// What the loader reads of a module's records: only what lies in its image,
// and a gauge list that ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/module.h"
#include "host/resources.h"
#include "module_files.h"

namespace {

TEST(Loader, PointersAreTheImagesOnly) {
    host::LoadedModule m(module_files::module_path("KSV80_PBrake"));
    EXPECT_TRUE(m.in_image(m.linkage(), sizeof(GAUGESLINKAGE)));
    EXPECT_TRUE(m.in_image(m.gauge(), sizeof(GAUGEHDR)));
    EXPECT_EQ(m.gauge_count(), 1u);
    int here = 0;
    EXPECT_FALSE(m.in_image(&here, sizeof here));
    EXPECT_FALSE(m.in_image(nullptr, 1));
    EXPECT_FALSE(m.in_image(reinterpret_cast<const char*>(m.linkage()), SIZE_MAX / 2));
}

TEST(Loader, AGaugeListWithoutAnEndIsRefused) {
    // Records of this process, whose gauge list runs on past the bound.
    static GAUGEHDR header{};
    struct LongLinkage {
        GAUGESLINKAGE linkage;
        GAUGEHDR* more[host::LoadedModule::max_gauges];
    };
    static LongLinkage records{};
    records.linkage.module_id = linkage_module_id;
    records.linkage.gauge_list[0] = records.linkage.gauge_list[1] = &header;
    for (GAUGEHDR*& g : records.more) g = &header;
    static IMPORTTABLE imports{import_table_panels_id, nullptr, {0, 0}};
    host::LoadedModule m("long", &records.linkage, &imports,
                         std::make_unique<host::ResourceFile>());
    try {
        m.gauge_count();
        ADD_FAILURE() << "a list of " << host::LoadedModule::max_gauges + 2 << " taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no end within 16 entries"), std::string::npos)
            << e.what();
    }
    records.more[host::LoadedModule::max_gauges - 2] = nullptr;  // entry 16 ends it
    EXPECT_EQ(m.gauge_count(), host::LoadedModule::max_gauges);
}

}  // namespace
