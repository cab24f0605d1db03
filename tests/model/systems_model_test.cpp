// The systems model: what each key event does to its token, the travel of
// flaps, gear and air brakes, the engines, electrics and fuel, the states, and
// that the same inputs give the same tokens.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "frame/simulator.h"
#include "model/systems_model.h"

namespace {

namespace t = sim::token;
namespace e = sim::event;
using model::State;
using model::SystemsModel;

// Tokens as the host keeps them: never set reads 0.
struct MapTokens : model::Tokens {
    // Tests compare this map whole, so the keys count as well as the values: a token written as 0
    // is not equal to one never written.
    std::map<uint32_t, double> values;
    // Looks up with find, since operator[] would insert an entry on a mere read; the test of
    // State::none needs the map to stay empty although step() reads the fuel switches from it.
    double get(uint32_t id) const override {
        auto it = values.find(id);
        return it == values.end() ? 0.0 : it->second;
    }
    void set(uint32_t id, double v) override { values[id] = v; }
};

// A model together with its token store. send() only queues an event; the token changes when the
// next step consumes the queue, so a test sends first, then steps, then reads.
struct Cockpit {
    // The start runs in the constructor body, when both members exist, so the starting tokens can
    // be read before any step.
    explicit Cockpit(State state) : model(state) { model.start(tokens); }
    double operator[](uint32_t id) const { return tokens.get(id); }
    void send(uint32_t id, int32_t value = 0) { model.event(id, value); }
    // One step with the events the overhead sends every step, as it does
    // from its switches' tokens.
    void step() {
        // The switch tokens are read before the model steps. A fuel switch event still waiting in
        // the queue therefore shows in these supply events one step late: the step that turns the
        // switch on still sends the shut event, the next one sends open.
        send(tokens.get(t::fuel_switch_middle) > 0 ? e::fuel_supply_middle_open
                                                   : e::fuel_supply_middle_shut);
        send(tokens.get(t::fuel_switch_left) > 0 ? e::fuel_supply_left_open
                                                 : e::fuel_supply_left_shut);
        send(tokens.get(t::fuel_switch_right) > 0 ? e::fuel_supply_right_open
                                                  : e::fuel_supply_right_shut);
        // Queued behind whatever the test has sent. As events are consumed in order, this would
        // come after a crossfeed_left or crossfeed_right in the same step, so tests of those two
        // call model.step() directly.
        send(e::crossfeed_closed);
        model.step(tokens);
    }
    // Rounds to whole steps: at 18 steps a second, 2.1 s is 37.8 and runs 38 steps.
    void seconds(double s) {
        for (int i = 0; i < std::lround(s * model::steps_per_second); ++i) step();
    }
    MapTokens tokens;
    SystemsModel model;
};

// Converts degrees Celsius to the Rankine scale of the ITT tokens: 840 becomes 1512 + 491.67 =
// 2003.67.
constexpr double rankine(double celsius) { return celsius * 9 / 5 + 491.67; }

// ---- Thrust levers.

TEST(SystemsModel, ThrottleEventsSetTheirLeverWithinItsRange) {
    // Each lever is paired with each value in a fresh cockpit, so no result depends on an earlier
    // event.
    struct Case {
        uint32_t event, token;
    } levers[] = {{e::throttle_left_set, t::throttle_left},
                  {e::throttle_middle_set, t::throttle_middle},
                  {e::throttle_right_set, t::throttle_right}};
    struct Value {
        // The last two lie outside the range and must stop at its ends: 20000 gives 16384 and -552
        // gives 0.
        int32_t sent;
        double expected;
    } values[] = {{13624, 13624}, {4240, 4240}, {16384, 16384}, {20000, 16384}, {-552, 0}};
    for (const Case& lever : levers) {
        for (const Value& v : values) {
            Cockpit c(State::cold);
            c.send(lever.event, v.sent);
            EXPECT_EQ(c[lever.token], 0) << "consumed only at the next step";
            c.step();
            EXPECT_EQ(c[lever.token], v.expected) << lever.event << " with " << v.sent;
        }
    }
    // Moving one lever must leave the other two where they were, which catches an event wired to
    // the wrong token.
    Cockpit c(State::cold);
    c.send(e::throttle_left_set, 8000);
    c.step();
    EXPECT_EQ(c[t::throttle_middle], 0);
    EXPECT_EQ(c[t::throttle_right], 0);
}

// ---- Flaps.

TEST(SystemsModel, FlapLeverStepsBetweenDetentsAndTheFlapsTravelForSeconds) {
    Cockpit c(State::cold);
    c.send(e::flaps_up);  // already up: stays
    c.step();
    EXPECT_EQ(c[t::flap_lever], 0);

    // The lever jumps to its detent in one step while the flaps follow. At the 1368 units a second
    // that bounds the travel below, 5460 units take about 4 s: still under way after 2 s, arrived
    // after 5.
    c.send(e::flaps_down);
    c.step();
    EXPECT_EQ(c[t::flap_lever], 5460);
    EXPECT_GT(c[t::flap_position], 0);
    EXPECT_LT(c[t::flap_position], 100) << "one step moves the flaps, not a jump";
    c.seconds(2);
    EXPECT_GT(c[t::flap_position], 2000);
    EXPECT_LT(c[t::flap_position], 5460) << "still travelling after 2 s";
    c.seconds(3);
    EXPECT_EQ(c[t::flap_position], 5460) << "stops exactly at the detent";
    c.seconds(1);
    EXPECT_EQ(c[t::flap_position], 5460);

    // From 5460 the first two events reach 8280 and 16380; the other two find the lever at its
    // last detent and must leave it there. All four are consumed in one step.
    for (int i = 0; i < 4; ++i) c.send(e::flaps_down);  // past the last detent
    c.step();
    EXPECT_EQ(c[t::flap_lever], 16380);
    double previous = c[t::flap_position];
    // Starts at 1 because the step above has already moved the flaps. The limit of 40 s ends the
    // loop if they never arrive; the 10920 units left should take about 8 s, some 144 steps.
    int steps = 1;
    while (c[t::flap_position] != 16380 && steps < 40 * 18) {
        c.step();
        EXPECT_GT(c[t::flap_position], previous) << "a steady travel";
        // The most one step may move is 1368 / 18 = 76 units; the small addition allows for
        // floating-point rounding.
        EXPECT_LE(c[t::flap_position] - previous, 1368.0 / 18 + 1e-9);
        previous = c[t::flap_position];
        ++steps;
    }
    EXPECT_EQ(c[t::flap_position], 16380);
    EXPECT_GT(steps, 5 * 18) << "from slats to 48 degrees takes seconds";

    c.send(e::flaps_up);
    c.step();
    EXPECT_EQ(c[t::flap_lever], 8280);
    c.seconds(10);
    EXPECT_EQ(c[t::flap_position], 8280);
}

TEST(SystemsModel, FlapLeverOffADetentStepsFromTheDetentItsPictureShows) {
    // The expected values fix which detent a reading counts as. Up to 100 it is 0, so down gives
    // 5460; from 101 it is 5460, so down gives 8280. 7000 already counts as 8280, and so does
    // 11000, but 11001 counts as 16380, so up gives 8280.
    struct Case {
        double lever;
        uint32_t event;
        double expected;
    } cases[] = {
        {7000, e::flaps_up, 5460},     {7000, e::flaps_down, 16380}, {16383, e::flaps_up, 8280},
        {16383, e::flaps_down, 16380}, {100, e::flaps_down, 5460},   {101, e::flaps_down, 8280},
        {11000, e::flaps_down, 16380}, {11001, e::flaps_up, 8280},   {-50, e::flaps_up, 0}};
    for (const Case& k : cases) {
        Cockpit c(State::cold);
        // Written straight into the store, as something outside the model would do it. The step
        // must start from the token's present value, not from a lever position the model
        // remembers.
        c.tokens.set(t::flap_lever, k.lever);
        c.send(k.event);
        c.step();
        EXPECT_EQ(c[t::flap_lever], k.expected) << k.lever << " " << k.event;
    }
}

// ---- Gear.

TEST(SystemsModel, GearCyclesOverSecondsAndReversesMidTravel) {
    Cockpit c(State::cruise);
    c.send(e::gear_toggle);  // cruise starts with the gear up
    c.seconds(7);
    // These are assertions that end the test, because the rest of it is meaningless unless the
    // gear is fully down here.
    ASSERT_EQ(c[t::gear_lever], 16383);
    ASSERT_EQ(c[t::gear_outer], 16383);
    ASSERT_EQ(c[t::gear_middle], 16383);

    c.send(e::gear_toggle);
    c.step();
    EXPECT_EQ(c[t::gear_lever], 0);
    EXPECT_GT(c[t::gear_outer], 0);
    EXPECT_LT(c[t::gear_outer], 16383) << "travelling, no longer down and locked";
    c.seconds(3);
    // Kept so that the reversal can be checked against it: one step after the second toggle the
    // gear must be a little lower than here, not restarted from either end.
    const double outer = c[t::gear_outer];
    EXPECT_GT(outer, 0);
    EXPECT_LT(outer, 16383);

    c.send(e::gear_toggle);  // reversed mid-travel: back down from where it is
    c.step();
    EXPECT_EQ(c[t::gear_lever], 16383);
    EXPECT_GT(c[t::gear_outer], outer);
    c.seconds(7);
    EXPECT_EQ(c[t::gear_outer], 16383);
    EXPECT_EQ(c[t::gear_middle], 16383);

    c.send(e::gear_toggle);
    // Counts the steps of a whole retraction, which must take 90 to 180 of them, 5 to 10 s. The
    // limit of 30 s only keeps a gear that never arrives from hanging the test.
    int steps = 0;
    do {
        c.step();
        ++steps;
    } while (c[t::gear_outer] != 0 && steps < 30 * 18);
    EXPECT_EQ(c[t::gear_outer], 0);
    EXPECT_EQ(c[t::gear_middle], 0);
    EXPECT_GE(steps, 5 * 18) << "several seconds from down to up";
    EXPECT_LE(steps, 10 * 18);

    // Down again from fully up: down and locked exactly (the lights test for
    // 16383) on the step that ends the travel time, not a step later.
    c.send(e::gear_toggle);
    c.seconds(7);
    EXPECT_EQ(c[t::gear_outer], 16383);
    EXPECT_EQ(c[t::gear_middle], 16383);
}

TEST(SystemsModel, OnTheGroundTheGearStaysDownWhateverTheLeverIsAskedToDo) {
    Cockpit c(State::cold);
    for (int i = 0; i < 3; ++i) {
        c.send(e::gear_toggle);
        // One second is enough to show a wrong movement, since the test above sees the gear leave
        // its stop within a single step.
        c.seconds(1);
        EXPECT_EQ(c[t::gear_lever], 16383) << "toggle " << i;
        EXPECT_EQ(c[t::gear_outer], 16383);
        EXPECT_EQ(c[t::gear_middle], 16383);
    }
    // A lever found up on the ground (written from outside) goes down.
    c.tokens.set(t::gear_lever, 0);
    c.send(e::gear_toggle);
    c.step();
    EXPECT_EQ(c[t::gear_lever], 16383);
}

// ---- Toggles and switches set by value.

TEST(SystemsModel, ToggleEventsFlipTheirTokenBetween0And1) {
    struct Case {
        uint32_t event, token;
    } cases[] = {{e::parking_brake_toggle, t::parking_brake},
                 {e::air_brake_toggle, t::air_brake_lever},
                 {e::panel_lighting_toggle, t::panel_lighting},
                 {e::landing_lights_toggle, t::landing_lights},
                 {e::wings_switch_toggle, t::wings_switch},
                 {e::guarded_switch_1_toggle, t::guarded_switch_1},
                 {e::guarded_switch_2_toggle, t::guarded_switch_2},
                 {e::guarded_switch_3_toggle, t::guarded_switch_3},
                 {e::guarded_switch_5_toggle, t::guarded_switch_5},
                 {e::lower_switch_1_toggle, t::lower_switch_1},
                 {e::bottom_switch_2_toggle, t::bottom_switch_2},
                 {e::bottom_switch_3_toggle, t::bottom_switch_3},
                 {e::bottom_switch_4_toggle, t::bottom_switch_4}};
    for (const Case& k : cases) {
        Cockpit c(State::cold);
        // Read rather than assumed, because the switches do not all start alike: in the cold state
        // the parking brake is 1 and the panel lighting 0. The first toggle must give the
        // opposite, the second the start value again.
        const double start = c[k.token];
        c.send(k.event);
        c.step();
        EXPECT_EQ(c[k.token], start == 0 ? 1 : 0) << k.event;
        c.send(k.event);
        c.step();
        EXPECT_EQ(c[k.token], start) << k.event;
        c.tokens.set(k.token, 0.5);  // any other reading counts as on
        c.send(k.event);
        c.step();
        EXPECT_EQ(c[k.token], 0) << k.event;
    }
}

TEST(SystemsModel, ParkingBrakeIsSetWhenColdAndTogglesTwice) {
    Cockpit c(State::cold);
    EXPECT_EQ(c[t::parking_brake], 1);
    // Traced in order the brake goes 1, 0, 1, 0; each toggle must see the result of the one before
    // it, not the value at the start of the step.
    c.send(e::parking_brake_toggle);
    c.send(e::parking_brake_toggle);
    c.send(e::parking_brake_toggle);
    c.step();
    EXPECT_EQ(c[t::parking_brake], 0) << "three events in one step, consumed in order";
}

TEST(SystemsModel, AirBrakesTravelOutAndInWithTheirLever) {
    Cockpit c(State::cruise);
    c.send(e::air_brake_toggle);
    c.step();
    EXPECT_EQ(c[t::air_brake_lever], 1);
    EXPECT_GT(c[t::air_brake_position], 0);
    EXPECT_LT(c[t::air_brake_position], 16383);
    // With the step above this makes 37 steps for the way out; the way back below gets 38. The
    // lever token is 0 or 1 while the position runs from 0 to 16383.
    c.seconds(2);
    EXPECT_EQ(c[t::air_brake_position], 16383);
    c.send(e::air_brake_toggle);
    c.seconds(2.1);
    EXPECT_EQ(c[t::air_brake_lever], 0);
    EXPECT_EQ(c[t::air_brake_position], 0);
}

TEST(SystemsModel, SwitchesSetByValueTakeTheValueWithinTheirRange) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {e::bus_tie_set, t::bus_tie},
        {e::guarded_switch_4_set, t::guarded_switch_4},
        {e::middle_upper_switch_1_set, t::middle_upper_switch_1},
        {e::middle_upper_switch_2_set, t::middle_upper_switch_2},
        {e::middle_upper_switch_3_set, t::middle_upper_switch_3},
        {e::ign_switch_left_set, t::ign_switch_left},
        {e::ign_switch_middle_set, t::ign_switch_middle},
        {e::ign_switch_right_set, t::ign_switch_right}};
    for (auto [event, token] : cases) {
        Cockpit c(State::cold);
        c.send(event, 8000);
        c.step();
        EXPECT_EQ(c[token], 8000) << event;
        // A negative value must end at 0, the bottom of the range, and not be stored as sent.
        c.send(event, -3);
        c.step();
        EXPECT_EQ(c[token], 0) << event;
    }
    const std::tuple<uint32_t, uint32_t, double> fuel_switches[] = {
        {e::fuel_switch_left_on, t::fuel_switch_left, 1},
        {e::fuel_switch_left_off, t::fuel_switch_left, 0},
        {e::fuel_switch_middle_on, t::fuel_switch_middle, 1},
        {e::fuel_switch_middle_off, t::fuel_switch_middle, 0},
        {e::fuel_switch_right_on, t::fuel_switch_right, 1},
        {e::fuel_switch_right_off, t::fuel_switch_right, 0},
        {e::crossfeed_left, t::middle_knobs, 1},
        {e::crossfeed_right, t::middle_knobs, 2}};
    for (auto [event, token, value] : fuel_switches) {
        Cockpit c(State::cruise);
        // 0.5 is neither on nor off, so every case, even one that asks for the value the cruise
        // state starts with, passes only if the event really writes the token.
        c.tokens.set(token, 0.5);
        c.send(event);
        // Steps the model directly because c.step() would queue crossfeed_closed after the
        // crossfeed event being tested.
        c.model.step(c.tokens);
        EXPECT_EQ(c[token], value) << event;
    }
}

// ---- Trims.

TEST(SystemsModel, TrimsStepWithinTheGaugesLimits) {
    struct Case {
        uint32_t minus, plus, token;
        double limit;
    } cases[] = {
        {e::aileron_trim_left, e::aileron_trim_right, t::aileron_trim, 0.063},
        {e::rudder_trim_left, e::rudder_trim_right, t::rudder_trim, 0.063},
        {e::stabilizer_trim_nose_down, e::stabilizer_trim_nose_up, t::stabilizer_trim, 0.35}};
    for (const Case& k : cases) {
        Cockpit c(State::cold);
        c.send(k.plus);
        c.step();
        const double one = c[k.token];
        EXPECT_GT(one, 0);
        EXPECT_LT(one, k.limit / 10) << "one event is a small step";
        // 200 events must be enough to reach the limit from near the middle, and 400 to cross from
        // one limit to the other. With equal steps each is then at least limit / 200 and, by the
        // check above, under limit / 10: for the stabilizer between 0.00175 and 0.035.
        for (int i = 0; i < 200; ++i) c.send(k.plus);
        c.step();
        EXPECT_DOUBLE_EQ(c[k.token], k.limit);
        for (int i = 0; i < 400; ++i) c.send(k.minus);
        c.step();
        EXPECT_DOUBLE_EQ(c[k.token], -k.limit);
    }
}

// ---- Windows.

TEST(SystemsModel, WindowToggleEventsNameTheirWindowsInOrder) {
    Cockpit c(State::cold);
    c.send(e::overhead_window_toggle);
    c.send(e::yoke_toggle);
    c.send(e::overhead_window_toggle);
    EXPECT_TRUE(c.model.take_window_toggles().empty()) << "consumed at the next step";
    c.step();
    // Repeats are kept in the order sent, since two toggles of one window are not the same as
    // none. Taking the list also empties it, as the second call shows, so a caller acts on each
    // toggle once.
    EXPECT_EQ(c.model.take_window_toggles(),
              (std::vector<std::string>{"OVERHEAD", "YOKE", "OVERHEAD"}));
    EXPECT_TRUE(c.model.take_window_toggles().empty());
}

// ---- Engines.

TEST(SystemsModel, EnginesSpoolUpTowardsTheThrottleWithLagAndSettle) {
    Cockpit c(State::cruise);
    const double n1_cruise = c[t::n1_left];
    c.send(e::throttle_left_set, 16384);
    c.seconds(1);
    EXPECT_GT(c[t::n1_left], n1_cruise);
    EXPECT_LT(c[t::n1_left], 95) << "spooling up, not a jump";
    // Exact equality holds only because the cruise state starts settled: an engine whose throttle
    // is not touched may not drift at all.
    EXPECT_EQ(c[t::n1_middle], n1_cruise) << "the other engines keep their throttle";
    c.seconds(30);
    EXPECT_NEAR(c[t::n1_left], 98, 0.01) << "take-off N1 below the red line at 100";
    EXPECT_NEAR(c[t::n2_left], 99, 0.01);
    EXPECT_NEAR(c[t::itt_left], rankine(840), 0.1) << "inside the green arc, below 900";
    EXPECT_GT(c[t::fuel_flow_left], c[t::fuel_flow_middle]);
    // The limit of 55 after the division is 7920 in the token's own units, those in which the idle
    // check below asks for 3300.
    EXPECT_LT(c[t::oil_pressure_left] / 144, 55);

    c.send(e::throttle_left_set, 0);
    c.seconds(30);
    EXPECT_NEAR(c[t::n1_left], 25, 0.01) << "idle";
    EXPECT_NEAR(c[t::n2_left], 59, 0.01);
    // 3300 and the 28 V below are the limits lit_warnings() uses for the OIL and GEN lamps, so an
    // engine at idle must light neither.
    EXPECT_GE(c[t::oil_pressure_left], 3300) << "idle oil pressure above the OIL lamp's limit";
    EXPECT_GE(c[t::generator_volts_left], 28) << "on line at idle";
}

TEST(SystemsModel, EngineStartsWithStarterIgnitionAndFuelAndItsGeneratorComesOnLine) {
    Cockpit c(State::cold);
    EXPECT_EQ(c[t::n2_left], 0);
    c.send(e::lower_switch_1_toggle);    // battery
    c.send(e::guarded_switch_3_toggle);  // APU
    c.send(e::fuel_switch_left_on);
    c.send(e::ign_switch_left_set, 8000);
    // Stepped before the starter is engaged so that the switch tokens are already set. This step
    // still sends the fuel supply as shut, having read the switch before it turned; the next one
    // opens it.
    c.step();
    c.send(e::starter_left_engage, 4);
    c.step();
    EXPECT_EQ(c[t::starter_left], 1);
    EXPECT_EQ(c[t::ign_button_left], 1);

    // Both conditions exist only for part of the start, so they are collected over every step;
    // looking at the end alone would miss them.
    bool ign_lamp_seen = false, generator_below_idle = false;
    for (int i = 0; i < 40 * 18; ++i) {
        c.step();
        const double n2 = c[t::n2_left];
        // The same window as the IGN 1 check in lit_warnings(): starter running, N2 between 12 and
        // 40, ignition switch on.
        if (c[t::starter_left] == 1 && n2 > 12 && n2 < 40 && c[t::ign_switch_left] > 0)
            ign_lamp_seen = true;
        if (n2 < 50 && c[t::generator_volts_left] > 0) generator_below_idle = true;
    }
    EXPECT_TRUE(ign_lamp_seen) << "the IGN lamp's window is passed during the start";
    EXPECT_FALSE(generator_below_idle);
    EXPECT_EQ(c[t::starter_left], 0) << "the starter lets go";
    EXPECT_EQ(c[t::ign_button_left], 0);
    EXPECT_NEAR(c[t::n2_left], 59, 0.1);
    EXPECT_NEAR(c[t::n1_left], 25, 0.1);
    EXPECT_GT(c[t::fuel_flow_left], 300);
    EXPECT_EQ(c[t::generator_volts_left], 28.5);
    EXPECT_EQ(c[t::generator_volts_middle], 0) << "the middle engine was not started";
    EXPECT_EQ(c[t::battery_volts], 27.5) << "charged by the generator";

    // Ignition off: the overhead also shuts the engine's fuel for a step.
    c.send(e::ign_switch_left_set, 0);
    // Sent once, ahead of the open event that step() queues because the fuel switch is still on.
    // Later steps send open alone, yet the engine must run down and not light again with its
    // ignition at 0.
    c.send(e::fuel_supply_left_shut);
    c.seconds(30);
    EXPECT_LT(c[t::n2_left], 1);
    EXPECT_LT(c[t::fuel_flow_left], 1);
    EXPECT_EQ(c[t::generator_volts_left], 0);
}

TEST(SystemsModel, StarterWithoutIgnitionTurnsTheEngineButDoesNotLightIt) {
    Cockpit c(State::cold);
    c.send(e::fuel_switch_middle_on);
    c.send(e::starter_middle_engage, 4);
    c.seconds(20);
    EXPECT_NEAR(c[t::n2_middle], 25, 0.5);
    // Exactly 0 although the fuel switch is on: fuel and a turning engine alone must not start the
    // flow.
    EXPECT_EQ(c[t::fuel_flow_middle], 0);
    // Makes 65 s in all. The N2 check at 20 s shows the starter still turning the engine, so the
    // stop falls between the two.
    c.seconds(45);
    EXPECT_EQ(c[t::starter_middle], 0) << "the starter stops after a minute";
}

TEST(SystemsModel, GeneratorSwitchTakesItsGeneratorOffLine) {
    Cockpit c(State::cruise);
    // Cruise starts with this switch off, so the first toggle sets it and takes the right
    // generator off line within one step; the second brings it back just as quickly, as the engine
    // has kept running.
    c.send(e::guarded_switch_5_toggle);
    c.step();
    EXPECT_EQ(c[t::generator_volts_right], 0);
    EXPECT_EQ(c[t::generator_volts_left], 28.5);
    c.send(e::guarded_switch_5_toggle);
    c.step();
    EXPECT_EQ(c[t::generator_volts_right], 28.5);
}

// ---- Fuel.

TEST(SystemsModel, FuelFlowsFromTheTanksAtTheEnginesFuelFlow) {
    Cockpit c(State::cruise);
    const double left = c[t::fuel_tank_left], middle = c[t::fuel_tank_middle];
    const double flow = c[t::fuel_flow_left];  // pounds per hour, settled
    c.seconds(60);
    // The flow is in pounds an hour and 6.6016 is the pounds in one unit of the tank tokens. A
    // flow of 660.16 would take 100 units an hour, or 1.667 in this minute.
    EXPECT_NEAR(left - c[t::fuel_tank_left], flow / 6.6016 / 60, 1e-6);
    EXPECT_LT(c[t::fuel_tank_middle], middle);
    EXPECT_DOUBLE_EQ(c[t::fuel_total],
                     c[t::fuel_tank_left] + c[t::fuel_tank_middle] + c[t::fuel_tank_right]);

    // Crossfeed: the left engine draws from the middle tank.
    const double left_now = c[t::fuel_tank_left], middle_now = c[t::fuel_tank_middle];
    // A minute of steps without c.step(), which would close the crossfeed again in each of them.
    // It sends no fuel supply events either, and the engines must go on burning at the same rate.
    for (int i = 0; i < 60 * 18; ++i) {
        c.send(e::crossfeed_left);
        c.model.step(c.tokens);
    }
    // Exact equality, because with the crossfeed open nothing at all may be drawn from the left
    // tank. The middle one then loses twice the flow, both engines having the same one in cruise.
    EXPECT_EQ(c[t::fuel_tank_left], left_now);
    EXPECT_NEAR(middle_now - c[t::fuel_tank_middle], 2 * flow / 6.6016 / 60, 1e-6)
        << "the middle tank feeds the middle and the left engine";
}

TEST(SystemsModel, AnEngineWhoseTankRunsDryStops) {
    Cockpit c(State::cruise);
    // Enough for well under a second: at 600 pounds an hour an engine burns about 0.025 units a
    // second.
    c.tokens.set(t::fuel_tank_right, 0.01);
    c.seconds(5);
    // The tank must stop at exactly 0 and not go below it, because the FUEL lamps in
    // lit_warnings() test for equality with 0.
    EXPECT_EQ(c[t::fuel_tank_right], 0);
    c.seconds(20);
    EXPECT_LT(c[t::fuel_flow_right], 1);
    EXPECT_EQ(c[t::generator_volts_right], 0);
    EXPECT_GT(c[t::generator_volts_left], 0);
}

// ---- States.

TEST(SystemsModel, ColdIsOnTheGroundWithEverythingOff) {
    Cockpit c(State::cold);
    for (uint32_t id :
         {t::n1_left, t::n1_middle, t::n1_right, t::n2_left, t::fuel_flow_right,
          t::oil_pressure_middle, t::generator_volts_left, t::generator_volts_middle,
          t::generator_volts_right, t::battery_volts, t::auxiliary_volts, t::panel_lighting,
          t::landing_lights, t::flap_lever, t::flap_position, t::mach, t::throttle_left})
        EXPECT_EQ(c[id], 0) << id;
    // 15 degrees Celsius is 27 + 491.67 = 518.67 Rankine. An engine that is not running must read
    // the temperature around it, not 0.
    EXPECT_NEAR(c[t::itt_left], rankine(15), 1e-9) << "at the outside air temperature";
    EXPECT_EQ(c[t::gear_outer], 16383);
    EXPECT_EQ(c[t::gear_middle], 16383);
    EXPECT_EQ(c[t::parking_brake], 1);
    EXPECT_EQ(c[t::takeoff_armed], 1);
    EXPECT_NEAR(c[t::total_air_temperature] * 256, 15, 1e-9);
    c.seconds(10);
    EXPECT_EQ(c[t::n2_left], 0) << "nothing starts by itself";
    // There is fuel on board, so the engines stay still because nothing starts them and not for
    // want of fuel.
    EXPECT_GT(c[t::fuel_total], 2000);
}

// The warning lamps of the annunciator and of the overhead, as their gauges
// light them from the tokens.
std::vector<std::string> lit_warnings(const Cockpit& c) {
    // Returns the names of the lit lamps rather than a flag, so a failed comparison with the empty
    // list prints which lamps came on.
    std::vector<std::string> lit;
    auto check = [&](bool condition, const char* lamp) {
        if (condition) lit.push_back(lamp);
    };
    // Only 16384, the very top of the lever's range, is above this limit among whole values the
    // throttle events can set.
    const bool full_thrust = c[t::throttle_left] > 16383 || c[t::throttle_middle] > 16383 ||
                             c[t::throttle_right] > 16383;
    // Needs the warning armed and full thrust before any fault counts. Of the flap detents, 0 and
    // 16380 light it, while 5460 and 8280 do not.
    check(c[t::takeoff_armed] == 1 && full_thrust &&
              (c[t::takeoff_fault] == 1 || c[t::air_brake_position] > 0 ||
               c[t::flap_position] == 0 || c[t::flap_position] > 16300),
          "T/O");
    check(c[t::generator_volts_left] < 28, "GEN 1");
    check(c[t::generator_volts_middle] < 28, "GEN 2");
    check(c[t::generator_volts_right] < 28, "GEN 3");
    check(c[t::battery_volts] < 24, "BAT 1");
    check(c[t::bus_tie] > 0, "B.TIED");
    check(c[t::oil_pressure_left] < 3300, "OIL1");
    check(c[t::oil_pressure_middle] < 3300, "OIL 2");
    check(c[t::oil_pressure_right] < 3300, "OIL 3");
    check(c[t::fuel_switch_left] == 0 || c[t::fuel_tank_left] == 0, "FUEL1");
    check(c[t::fuel_switch_middle] == 0 || c[t::fuel_tank_middle] == 0, "FUEL2");
    check(c[t::fuel_switch_right] == 0 || c[t::fuel_tank_right] == 0, "FUEL3");
    // 300 pounds is about 45.4 units of the tank tokens, all three tanks together.
    check(c[t::fuel_total] * 6.6016 < 300, "LOFUEL");
    // Overhead: the guarded switches' lamps, the middle lamps and
    // XFR, the IGN lamps, WINGS and LDG.
    check(c[t::guarded_switch_1] == 1, "guarded 1");
    check(c[t::guarded_switch_2] == 1, "guarded 2");
    check(c[t::guarded_switch_3] == 1, "guarded 3");
    check(c[t::guarded_switch_4] > 0, "guarded 4");
    check(c[t::guarded_switch_5] == 1, "guarded 5");
    // These three work the other way round from the guarded switches: the lamp is lit while the
    // switch is at 0. A tank below 10 units, about 66 pounds, lights it too.
    check(c[t::middle_upper_switch_1] == 0 || c[t::fuel_tank_left] < 10, "middle lamp 1, XFR");
    check(c[t::middle_upper_switch_2] == 0 || c[t::fuel_tank_middle] < 10, "middle lamp 2");
    check(c[t::middle_upper_switch_3] == 0 || c[t::fuel_tank_right] < 10, "middle lamp 3");
    const std::tuple<uint32_t, uint32_t, uint32_t, const char*> ign[] = {
        {t::starter_left, t::n2_left, t::ign_switch_left, "IGN 1"},
        {t::starter_middle, t::n2_middle, t::ign_switch_middle, "IGN 2"},
        {t::starter_right, t::n2_right, t::ign_switch_right, "IGN 3"}};
    for (auto [starter, n2, ign_switch, lamp] : ign)
        check(c[starter] == 1 && c[n2] > 12 && c[n2] < 40 && c[ign_switch] > 0, lamp);
    check(c[t::wings_switch] == 1, "WINGS");
    check(c[t::landing_lights] == 1, "LDG");
    // The flap indicator's gear lamps: red while the gear is not locked, or
    // with it up and a thrust lever at idle.
    const double g = c[t::gear_outer];
    const bool idle_lever =
        c[t::throttle_left] < 50 || c[t::throttle_middle] < 50 || c[t::throttle_right] < 50;
    // At 16383 the lamp is dark. Anywhere between the ends it is lit whatever the thrust; fully
    // up, at 0, it is lit only if a lever is below 50.
    check(g != 16383 && ((g > 0 && g < 16383) || idle_lever), "gear unsafe");
    return lit;
}

TEST(SystemsModel, CruiseLightsNoWarningLamp) {
    Cockpit c(State::cruise);
    // Checked before the first step as well, so the starting tokens themselves must be consistent
    // and not merely settle into a quiet state.
    EXPECT_EQ(lit_warnings(c), std::vector<std::string>{}) << "at start";
    for (int minute = 0; minute < 5; ++minute) {
        c.seconds(60);
        EXPECT_EQ(lit_warnings(c), std::vector<std::string>{}) << "after " << minute + 1 << " min";
    }
    EXPECT_EQ(c[t::gear_outer], 0);
    EXPECT_EQ(c[t::flap_position], 0);
    EXPECT_EQ(c[t::parking_brake], 0);
    EXPECT_EQ(c[t::takeoff_armed], 0) << "in flight";
    EXPECT_NEAR(c[t::n1_left], 83.4, 0.1);
    // Mach 0.78 at -54.3 degrees: about 450 knots true, TAT about -28.
    const double mach = c[t::mach] / 20480;
    // The speed of sound in knots is about 39 times the square root of the absolute temperature:
    // 39 * 0.78 * sqrt(218.85) is 450.
    EXPECT_NEAR(39 * mach * std::sqrt(c[t::outside_air_temperature] + 273.15), 450, 2);
    // The token holds the degrees divided by 256. The air's rise at Mach 0.78 is the factor 1 +
    // 0.2 * 0.78 * 0.78 = 1.122, which takes 218.85 K to 245.5 K, about -27.7 degrees.
    EXPECT_NEAR(c[t::total_air_temperature] * 256, -28, 1);
    EXPECT_GT(c[t::fuel_flow_left], 600);
    EXPECT_LT(c[t::fuel_flow_left], 1100) << "less fuel at altitude";
}

TEST(SystemsModel, ColdLightsTheWarningsOfAParkedAircraft) {
    Cockpit c(State::cold);
    const auto lit = lit_warnings(c);
    // One lamp from each of four groups is looked for; others may be lit too without failing the
    // test.
    for (const char* lamp : {"GEN 1", "BAT 1", "OIL 2", "FUEL3"})
        EXPECT_NE(std::find(lit.begin(), lit.end(), std::string(lamp)), lit.end()) << lamp;
}

TEST(SystemsModel, NoneWritesNothingAndIgnoresEvents) {
    EXPECT_EQ(model::parse_state("none"), State::none);
    EXPECT_EQ(model::parse_state("cold"), State::cold);
    EXPECT_EQ(model::parse_state("cruise"), State::cruise);
    // The names are matched with their case, and a name that is not known gives no state instead
    // of falling back to one.
    EXPECT_EQ(model::parse_state("Cruise"), std::nullopt);
    EXPECT_EQ(model::parse_state(""), std::nullopt);

    Cockpit c(State::none);
    EXPECT_TRUE(c.tokens.values.empty());
    c.send(e::throttle_left_set, 9000);
    c.send(e::overhead_window_toggle);
    // Each of these steps also sends the fuel supply and crossfeed events, so the model is given
    // work all the time and must still write nothing.
    c.seconds(2);
    EXPECT_TRUE(c.tokens.values.empty());
    EXPECT_TRUE(c.model.take_window_toggles().empty());
}

TEST(SystemsModel, UnknownEventsAreConsumedAndChangeNothing) {
    Cockpit a(State::cruise), b(State::cruise);
    a.send(12345, 7);
    a.send(0, 0);
    a.seconds(1);
    b.seconds(1);
    // The second cockpit gets the same steps without the two events. Comparing whole maps also
    // catches an unknown event that adds a token of its own.
    EXPECT_EQ(a.tokens.values, b.tokens.values);
}

// ---- Determinism.

TEST(SystemsModel, SameInputsGiveTheSameTokensFrameByFrame) {
    for (State state : {State::cold, State::cruise}) {
        Cockpit a(state), b(state);
        // The inputs depend on the step number alone and are sent before the step, so both
        // cockpits get the same events at the same moment. The last comes at step 50; the rest of
        // the 40 s lets travels and engines run on.
        auto script = [](Cockpit& c, int step) {
            if (step == 3) c.send(e::gear_toggle);
            if (step == 5) c.send(e::flaps_down);
            if (step == 9) c.send(e::throttle_middle_set, 15000);
            if (step == 20) c.send(e::starter_right_engage, 4);
            if (step == 21) c.send(e::ign_switch_right_set, 8000);
            if (step == 30) c.send(e::fuel_switch_right_on);
            if (step == 40) c.send(e::stabilizer_trim_nose_up);
            if (step == 50) c.send(e::bus_tie_set, 8000);
        };
        for (int step = 0; step < 40 * model::steps_per_second; ++step) {
            script(a, step);
            script(b, step);
            a.step();
            b.step();
            // Compared exactly and after every step, so the first step that differs is the one
            // reported, before later steps can hide where it began.
            ASSERT_EQ(a.tokens.values, b.tokens.values) << "step " << step;
        }
    }
}

// ---- The table.

TEST(Meanings, EveryEventAndTokenIsListedOnceAndEveryEventsTokenHasAMeaning) {
    // The token loop must run first: the event and travel loops below look their tokens up in the
    // set it fills.
    std::set<uint32_t> tokens, events;
    for (const model::TokenMeaning& m : model::token_meanings()) {
        EXPECT_TRUE(tokens.insert(m.id).second) << "token " << m.id << " listed twice";
        EXPECT_LE(m.min, m.max) << m.name;
        // Both starting values are optional; one that is absent is not checked, one that is
        // present must lie within the range, ends included.
        for (const auto& v : {m.cold, m.cruise})
            if (v) EXPECT_TRUE(*v >= m.min && *v <= m.max) << m.name << " starts outside its range";
    }
    for (const model::EventMeaning& m : model::event_meanings()) {
        EXPECT_TRUE(events.insert(m.id).second) << "event " << m.id << " listed twice";
        // A token of 0 marks an event that has no token of its own, so there is nothing to look
        // up.
        if (m.token != 0) EXPECT_TRUE(tokens.count(m.token)) << m.name;
    }
    // A travel needs both its ends in the table: the token that moves and the one that it moves
    // towards.
    for (const model::TravelMeaning& m : model::travel_meanings()) {
        EXPECT_TRUE(tokens.count(m.token));
        EXPECT_TRUE(tokens.count(m.target));
    }
}

}  // namespace
