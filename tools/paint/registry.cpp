#include "modules.h"

#include <algorithm>
#include <array>

namespace paint {

void paint_KSV80_Overhead_Display_Toggle(PictureSet&);
void paint_KSV80_yoke_Toggle(PictureSet&);
void paint_KSV80_PLD(PictureSet&);
void paint_KSV80_PBrake(PictureSet&);
void paint_KSV80_Overhead(PictureSet&);
void paint_KSV80_Thrust(PictureSet&);
void paint_KSV80_TAT(PictureSet&);
void paint_KSV80_Gross_Weight(PictureSet&);

namespace {

constexpr std::array painters{
    ModulePainter{"KSV80_Overhead_Display_Toggle", paint_KSV80_Overhead_Display_Toggle},
    ModulePainter{"KSV80_yoke_Toggle", paint_KSV80_yoke_Toggle},
    ModulePainter{"KSV80_PLD", paint_KSV80_PLD},
    ModulePainter{"KSV80_PBrake", paint_KSV80_PBrake},
    ModulePainter{"KSV80_Overhead", paint_KSV80_Overhead},
    ModulePainter{"KSV80_Thrust", paint_KSV80_Thrust},
    ModulePainter{"KSV80_TAT", paint_KSV80_TAT},
    ModulePainter{"KSV80_Gross_Weight", paint_KSV80_Gross_Weight},
};

}  // namespace

std::span<const ModulePainter> module_painters() { return painters; }

const ModulePainter* find_module_painter(std::string_view module) {
    const auto it = std::find_if(painters.begin(), painters.end(),
                                 [module](const ModulePainter& p) { return p.module == module; });
    return it == painters.end() ? nullptr : &*it;
}

}  // namespace paint
