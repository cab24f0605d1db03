/*
 * Ties each module's name to the function that paints its pictures. The table is a compile-time
 * constant, and both accessors hand out views into it, so callers own nothing and the results stay
 * valid for the whole run. One accessor exposes the table for walking in order, the other looks up
 * one entry by name.
 */
#include "modules.h"

#include <algorithm>
#include <array>

namespace paint {

// These declarations stay outside the unnamed namespace below, because inside it they would name
// different functions, local to this file. A new painter needs a declaration here as well as a row
// in the table.
void paint_KSV80_Overhead_Display_Toggle(PictureSet&);
void paint_KSV80_yoke_Toggle(PictureSet&);
void paint_KSV80_PLD(PictureSet&);
void paint_KSV80_PBrake(PictureSet&);
void paint_KSV80_Overhead(PictureSet&);
void paint_KSV80_Thrust(PictureSet&);
void paint_KSV80_TAT(PictureSet&);
void paint_KSV80_Gross_Weight(PictureSet&);
void paint_KSV80_Trim(PictureSet&);
void paint_KSV80_Trim_Controls(PictureSet&);
void paint_KSV80_Gear(PictureSet&);
void paint_KSV80_Annunciator(PictureSet&);
void paint_KSV80_Annunciator_2(PictureSet&);
void paint_KSV80_Flaps(PictureSet&);
void paint_KSV80_Flap_Control(PictureSet&);
void paint_KSV80_Engine(PictureSet&);

namespace {

// The array's size is deduced from its rows.
constexpr std::array painters{
    ModulePainter{"KSV80_Overhead_Display_Toggle", paint_KSV80_Overhead_Display_Toggle},
    ModulePainter{"KSV80_yoke_Toggle", paint_KSV80_yoke_Toggle},
    ModulePainter{"KSV80_PLD", paint_KSV80_PLD},
    ModulePainter{"KSV80_PBrake", paint_KSV80_PBrake},
    ModulePainter{"KSV80_Overhead", paint_KSV80_Overhead},
    ModulePainter{"KSV80_Thrust", paint_KSV80_Thrust},
    ModulePainter{"KSV80_TAT", paint_KSV80_TAT},
    ModulePainter{"KSV80_Gross_Weight", paint_KSV80_Gross_Weight},
    ModulePainter{"KSV80_Trim", paint_KSV80_Trim},
    ModulePainter{"KSV80_Trim_Controls", paint_KSV80_Trim_Controls},
    ModulePainter{"KSV80_Gear", paint_KSV80_Gear},
    ModulePainter{"KSV80_Annunciator", paint_KSV80_Annunciator},
    ModulePainter{"KSV80_Annunciator_2", paint_KSV80_Annunciator_2},  // the lamps-only build
    ModulePainter{"KSV80_Flaps", paint_KSV80_Flaps},
    ModulePainter{"KSV80_Flap_Control", paint_KSV80_Flap_Control},
    ModulePainter{"KSV80_Engine", paint_KSV80_Engine},
};

}  // namespace

std::span<const ModulePainter> module_painters() { return painters; }

// The whole name must match, including case, so "KSV80_Annunciator" does not find
// "KSV80_Annunciator_2". An unknown name gives a null pointer.
const ModulePainter* find_module_painter(std::string_view module) {
    const auto it = std::find_if(painters.begin(), painters.end(),
                                 [module](const ModulePainter& p) { return p.module == module; });
    return it == painters.end() ? nullptr : &*it;
}

}  // namespace paint
