// A small gauge of the tests' own, held in this process, for running whole
// scenarios on the bench without a module file.
//
//   background 0x1000 (20 x 10) > [ left lamp 0x2000 at 2,2 (token 323, two
//   pictures, hidden while token 500 is non-zero), right lamp 0x2000 at 12,2,
//   needle 0x3000 pivot 10,5 (token 785: 0 straight up, 90 to the right),
//   readout at 0,0 (token 100, "%5.1f"; 999 makes it write past its buffer) ]
//
//   mouse: the whole gauge has tooltip 7; (0,0,5,5) sends 65752, (5,0,5,5)
//   sends 65600 and repeats, (10,0,10,10) is a drag area that sends 70000
//   with 100 x + y of each point; an inner group at (0,5,5,5) has tooltip 9.
#ifndef KSV80_TESTS_BENCH_FIXTURE_GAUGE_H
#define KSV80_TESTS_BENCH_FIXTURE_GAUGE_H

#include <memory>
#include <string>

#include "bench/scenario.h"

namespace fixture {

// Loads the gauge for `load fixture`; any other name is an unknown module.
bench::Runner::ModuleLoader loader();

}  // namespace fixture

#endif  // KSV80_TESTS_BENCH_FIXTURE_GAUGE_H
