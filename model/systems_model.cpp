#include "model/systems_model.h"

#include <algorithm>
#include <cmath>

#include "frame/simulator.h"

namespace model {

namespace t = sim::token;

namespace {

constexpr double step_seconds = 1.0 / steps_per_second;

// ---- The engines. Idle at throttle 0, take-off thrust at 16384; the needles
// stand at their dials' marks: N1 25 at idle and 98 at take-off, N2 59 (the
// green arc's start) to 99, ITT in the green arc, oil inside its bands.
constexpr double throttle_full = 16384;
constexpr double n1_idle = 25, n1_take_off = 98;
constexpr double n2_idle = 59, n2_take_off = 99;
constexpr double itt_idle = 440, itt_take_off = 840;               // degrees Celsius
constexpr double fuel_flow_idle = 350, fuel_flow_take_off = 1800;  // pounds per hour at sea level
constexpr double oil_temperature_idle = 75, oil_temperature_take_off = 100;  // degrees Celsius
constexpr double oil_psi_per_n2 = 0.5;  // 29.5 psi at idle, 49.5 at take-off
// Fuel flow falls with altitude: at 35000 ft it is 56 % of sea level's.
constexpr double fuel_flow_altitude_scale = 80000;  // feet

// Seconds of each first-order lag.
constexpr double n1_lag = 2.5, n2_lag = 2.0, itt_lag = 1.5, fuel_flow_lag = 1.0;
constexpr double oil_temperature_lag = 8.0, oil_pressure_lag = 1.0;

// The start: the starter turns N2 to 25 %, the engine lights at 20 % with
// ignition and fuel, and the starter lets go at 45 % (or after a minute).
constexpr double starter_n1 = 8, starter_n2 = 25;
constexpr double light_off_n2 = 20;
constexpr double starter_cutout_n2 = 45;
constexpr int starter_limit_steps = 60 * steps_per_second;
// An engine that does not burn windmills in flight.
constexpr double windmill_n1 = 10, windmill_n2 = 15;

// ---- Electrics.
constexpr double generator_on_line_n2 = 50;
constexpr double generator_volts = 28.5;
constexpr double battery_charging_volts = 27.5, battery_volts = 25.5;
constexpr double auxiliary_volts = 28;
constexpr double left_bus_amps = 90;

// ---- Fuel and air.
constexpr double pounds_per_gallon = 6.6016;
constexpr double cruise_altitude_ft = 35000;
constexpr double stab_take_off_band = 0.035;  // the stabilizer scale's grey block

double rankine(double celsius) { return celsius * 9.0 / 5.0 + 32 + 459.67; }

double lag_fraction(double seconds) { return 1 - std::exp(-step_seconds / seconds); }

bool on(double value) { return value != 0; }

double limited(double value, const TokenMeaning* meaning) {
    return meaning ? std::clamp(value, meaning->min, meaning->max) : value;
}

int index(Engine engine) { return static_cast<int>(engine); }

// The tank that feeds an engine: the middle tank when the crossfeed selects
// the engine and the middle tank holds fuel, else its own.
uint32_t feeding_tank(const EngineTokens& e, const Tokens& tokens) {
    const double crossfeed = tokens.get(t::middle_knobs);
    const bool selected = (e.engine == Engine::left && crossfeed == double(Crossfeed::left)) ||
                          (e.engine == Engine::right && crossfeed == double(Crossfeed::right));
    if (selected && tokens.get(t::fuel_tank_middle) > 0) return t::fuel_tank_middle;
    return e.tank;
}

}  // namespace

std::optional<State> parse_state(std::string_view name) {
    if (name == "none") return State::none;
    if (name == "cold") return State::cold;
    if (name == "cruise") return State::cruise;
    return std::nullopt;
}

std::string_view state_name(State state) {
    switch (state) {
        case State::none: return "none";
        case State::cold: return "cold";
        case State::cruise: return "cruise";
    }
    return "none";
}

SystemsModel::SystemsModel(State state)
    : state_(state),
      on_ground_(state != State::cruise),
      altitude_ft_(state == State::cruise ? cruise_altitude_ft : 0) {
    // Room for the events of a busy step, so that queueing one does not
    // allocate.
    queue_.reserve(256);
    stepping_.reserve(256);
    for (EngineState& e : engines_) {
        e.burning = state == State::cruise;
        e.fuel_supply_open = state == State::cruise;
    }
}

void SystemsModel::start(Tokens& tokens) {
    if (state_ == State::none) return;
    for (const TokenMeaning& m : token_meanings()) {
        const std::optional<double>& value = state_ == State::cold ? m.cold : m.cruise;
        if (value) tokens.set(m.id, *value);
    }
    engines(tokens, true);
    fuel_total(tokens);
    electrics(tokens);
    air_data(tokens);
}

void SystemsModel::event(uint32_t id, int32_t value) { queue_.push_back({id, value}); }

std::vector<std::string> SystemsModel::take_window_toggles() {
    std::vector<std::string> taken;
    taken.swap(window_toggles_);
    return taken;
}

void SystemsModel::step(Tokens& tokens) {
    // The events queued before the step; any queued while it runs wait for
    // the next. The two queues keep their storage from step to step.
    stepping_.swap(queue_);
    if (state_ != State::none)
        for (const Queued& q : stepping_)
            if (const EventMeaning* meaning = find_event(q.id)) apply(*meaning, q.value, tokens);
    stepping_.clear();
    if (state_ == State::none) return;
    travel(tokens);
    engines(tokens, false);
    fuel_burn(tokens);
    electrics(tokens);
    air_data(tokens);
}

void SystemsModel::apply(const EventMeaning& m, int32_t value, Tokens& tokens) {
    const TokenMeaning* token = find_token(m.token);
    switch (m.effect) {
        case Effect::set_limited: tokens.set(m.token, limited(value, token)); break;
        case Effect::detent_up: {
            const size_t shown = shown_detent(tokens.get(m.token));
            tokens.set(m.token, flap_detents()[shown == 0 ? 0 : shown - 1].position);
            break;
        }
        case Effect::detent_down: {
            const size_t shown = shown_detent(tokens.get(m.token));
            tokens.set(m.token,
                       flap_detents()[std::min(shown + 1, flap_detents().size() - 1)].position);
            break;
        }
        case Effect::reverse:
        case Effect::reverse_airborne:
            if (token == nullptr) break;
            if (m.effect == Effect::reverse_airborne && on_ground_)
                tokens.set(m.token, token->max);
            else
                tokens.set(m.token, tokens.get(m.token) == token->min ? token->max : token->min);
            break;
        case Effect::toggle: tokens.set(m.token, on(tokens.get(m.token)) ? 0 : 1); break;
        case Effect::set_constant: tokens.set(m.token, m.amount); break;
        case Effect::step:
            tokens.set(m.token, limited(tokens.get(m.token) + m.amount, token));
            break;
        case Effect::starter_engage: {
            const EngineTokens& e = engine_tokens()[index(m.engine)];
            if (!on(tokens.get(e.starter)) && tokens.get(e.n2) < starter_cutout_n2) {
                tokens.set(e.starter, 1);
                tokens.set(e.ign_button, 1);
                engines_[index(m.engine)].starter_steps = 0;
            }
            break;
        }
        case Effect::fuel_supply_open: engines_[index(m.engine)].fuel_supply_open = true; break;
        case Effect::fuel_supply_shut:
            engines_[index(m.engine)].fuel_supply_open = false;
            engines_[index(m.engine)].burning = false;
            break;
        case Effect::window_toggle: window_toggles_.emplace_back(m.window); break;
    }
}

// Each position moves towards its target by at most its rate's share of the
// step, and stops exactly there.
void SystemsModel::travel(Tokens& tokens) const {
    for (const TravelMeaning& m : travel_meanings()) {
        const double now = tokens.get(m.token);
        const double target = tokens.get(m.target) * m.target_scale;
        const double most = m.rate * step_seconds;
        // Within one step of the target (give or take the rounding of the steps
        // summed so far) it lands on it exactly: now + (target - now) need not
        // give target back in floating point.
        const double slack = 1e-9 * std::max(std::abs(target), most);
        const double next = std::abs(target - now) <= most + slack
                                ? target
                                : now + std::clamp(target - now, -most, most);
        tokens.set(m.token, next);
    }
}

void SystemsModel::engines(Tokens& tokens, bool settle) {
    const double outside = tokens.get(t::outside_air_temperature);
    const double flow_scale = 1 - altitude_ft_ / fuel_flow_altitude_scale;
    for (const EngineTokens& e : engine_tokens()) {
        EngineState& s = engines_[index(e.engine)];
        bool starter = on(tokens.get(e.starter));
        if (starter && ++s.starter_steps > starter_limit_steps) starter = false;

        const bool fuel = tokens.get(feeding_tank(e, tokens)) > 0;
        if (!fuel) s.burning = false;
        if (!s.burning && starter && on(tokens.get(e.ign_switch)) && s.fuel_supply_open && fuel &&
            tokens.get(e.n2) >= light_off_n2)
            s.burning = true;

        double n1, n2, itt, flow, oil_temperature;
        if (s.burning) {
            const double th = std::clamp(tokens.get(e.throttle) / throttle_full, 0.0, 1.0);
            n1 = n1_idle + (n1_take_off - n1_idle) * th;
            n2 = n2_idle + (n2_take_off - n2_idle) * th;
            itt = rankine(itt_idle + (itt_take_off - itt_idle) * th);
            flow = (fuel_flow_idle + (fuel_flow_take_off - fuel_flow_idle) * th) * flow_scale;
            oil_temperature = rankine(oil_temperature_idle +
                                      (oil_temperature_take_off - oil_temperature_idle) * th);
        } else {
            n1 = std::max(starter ? starter_n1 : 0, on_ground_ ? 0 : windmill_n1);
            n2 = std::max(starter ? starter_n2 : 0, on_ground_ ? 0 : windmill_n2);
            itt = rankine(outside);
            flow = 0;
            oil_temperature = rankine(outside);
        }

        auto follow = [&](uint32_t token, double target, double lag) {
            const double now = tokens.get(token);
            tokens.set(token, settle ? target : now + (target - now) * lag_fraction(lag));
        };
        follow(e.n1, n1, n1_lag);
        follow(e.n2, n2, n2_lag);
        follow(e.itt, itt, itt_lag);
        follow(e.fuel_flow, flow, fuel_flow_lag);
        follow(e.oil_temperature, oil_temperature, oil_temperature_lag);
        follow(e.oil_pressure, tokens.get(e.n2) * oil_psi_per_n2 * 144, oil_pressure_lag);

        if (starter && tokens.get(e.n2) >= starter_cutout_n2) starter = false;
        tokens.set(e.starter, starter ? 1 : 0);
        tokens.set(e.ign_button, starter ? 1 : 0);
        if (!starter) s.starter_steps = 0;
    }
}

// Each engine burns its fuel flow from the tank that feeds it; a tank does
// not go below empty.
void SystemsModel::fuel_burn(Tokens& tokens) {
    for (const EngineTokens& e : engine_tokens()) {
        if (!engines_[index(e.engine)].burning) continue;
        const uint32_t tank = feeding_tank(e, tokens);
        const double gallons = tokens.get(e.fuel_flow) / pounds_per_gallon / 3600 * step_seconds;
        tokens.set(tank, std::max(0.0, tokens.get(tank) - gallons));
    }
    fuel_total(tokens);
}

// The total is the three tanks' sum.
void SystemsModel::fuel_total(Tokens& tokens) const {
    tokens.set(t::fuel_total, tokens.get(t::fuel_tank_left) + tokens.get(t::fuel_tank_middle) +
                                  tokens.get(t::fuel_tank_right));
}

void SystemsModel::electrics(Tokens& tokens) const {
    bool on_line[3];
    for (const EngineTokens& e : engine_tokens()) {
        const int i = index(e.engine);
        on_line[i] = engines_[i].burning && tokens.get(e.n2) >= generator_on_line_n2 &&
                     !on(tokens.get(e.generator_switch));
        tokens.set(e.generator_volts, on_line[i] ? generator_volts : 0);
    }
    const bool any_generator = on_line[0] || on_line[1] || on_line[2];
    const bool tied = on(tokens.get(t::bus_tie));
    const bool apu = on(tokens.get(t::guarded_switch_3));
    const bool ground_power = on(tokens.get(t::guarded_switch_4));

    tokens.set(t::battery_volts, !on(tokens.get(t::lower_switch_1)) ? 0
                                 : any_generator                    ? battery_charging_volts
                                                                    : battery_volts);
    tokens.set(t::auxiliary_volts, apu || ground_power ? auxiliary_volts : 0);
    // The left bus: the left and middle generators, the right one through the
    // tie, the APU, ground power through the tie.
    const bool left_bus =
        on_line[0] || on_line[1] || (on_line[2] && tied) || apu || (ground_power && tied);
    tokens.set(t::left_amps, left_bus ? left_bus_amps : 0);
}

void SystemsModel::air_data(Tokens& tokens) const {
    const double mach = tokens.get(t::mach) / 20480;
    const double outside = tokens.get(t::outside_air_temperature);
    const double total = (outside + 273.15) * (1 + 0.2 * mach * mach) - 273.15;
    tokens.set(t::total_air_temperature, total / 256);
    tokens.set(t::takeoff_armed, on_ground_ ? 1 : 0);
    const bool fault = std::fabs(tokens.get(t::stabilizer_trim)) > stab_take_off_band ||
                       on(tokens.get(t::parking_brake));
    tokens.set(t::takeoff_fault, fault ? 1 : 0);
}

}  // namespace model
