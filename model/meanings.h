// The meanings of the simulator's tokens and key events, as our systems model
// gives them: written once, as data (meanings.cpp), and executed by the model
// (systems_model.cpp).
#ifndef KSV80_MODEL_MEANINGS_H
#define KSV80_MODEL_MEANINGS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace model {

// What a key event does to its token.
enum class Effect {
    set_limited,       // the token takes the event's value, limited to the token's range
    detent_up,         // the token moves to the detent above the one it shows (lower values)
    detent_down,       // the token moves to the detent below the one it shows (higher values)
    reverse,           // the token goes to the other end of its range (0 goes to the top)
    reverse_airborne,  // as reverse, but on the ground the token stays at the top of its range
                       // (the gear's squat switch: the gear stays down while the wheels carry
                       // the aircraft)
    toggle,            // 0 becomes 1, anything else 0
    set_constant,      // the token takes the row's amount
    step,              // the token moves by the row's amount, limited to the token's range
    starter_engage,    // the row's engine's starter engages (its token goes to 1)
    fuel_supply_open,  // the row's engine's fuel supply opens
    fuel_supply_shut,  // the row's engine's fuel supply shuts; a running engine stops
    window_toggle,     // the row's window is shown or hidden
};

enum class Engine { none = -1, left = 0, middle = 1, right = 2 };

// Which engine the middle tank feeds besides its own.
enum class Crossfeed { closed = 0, left = 1, right = 2 };

struct EventMeaning {
    uint32_t id;
    std::string_view name;
    Effect effect;
    uint32_t token;           // the token changed, 0 for none
    double amount;            // set_constant, step
    Engine engine;            // starter_engage, fuel_supply_*
    std::string_view window;  // window_toggle: the window's ident
    std::string_view what;    // in words, for people
};

// A token's value as its gauges show it: value x scale + offset, in unit
// (degrees Celsius for degrees Rankine, psi for pounds per square foot).
// No unit: the gauges show the value as it is.
struct ShownAs {
    std::string_view unit;
    double scale = 1, offset = 0;
};

// A token's value in a state: a fixed value, or what the systems give once
// settled (engines, electrics, fuel totals and air data follow from the rest).
struct TokenMeaning {
    uint32_t id;
    std::string_view name;
    std::string_view unit;
    double min, max;
    std::optional<double> cold;    // nullopt: derived by the model
    std::optional<double> cruise;  // nullopt: derived by the model
    std::string_view changed_by;
    ShownAs shown = {};
};

// A position that travels towards its target at a steady rate.
struct TravelMeaning {
    uint32_t token;
    uint32_t target;      // the token it follows
    double target_scale;  // target position = target token's value x this
    double rate;          // units per second
};

// The tokens of one engine, with the overhead controls of its column.
struct EngineTokens {
    Engine engine;
    uint32_t throttle, n1, n2, itt, fuel_flow, oil_temperature, oil_pressure;
    uint32_t starter, ign_button, ign_switch;
    uint32_t tank;
    uint32_t generator_volts, generator_switch;  // the guarded switch that takes it off line
};

std::span<const TokenMeaning> token_meanings();
std::span<const EventMeaning> event_meanings();
std::span<const TravelMeaning> travel_meanings();
std::span<const EngineTokens, 3> engine_tokens();  // left, middle, right
// A detent of the flap lever: its position, and the value above which the
// lever's picture shows it (the lowest detent is shown at anything else).
struct Detent {
    double position;
    double shown_above;
};
std::span<const Detent> flap_detents();  // CLEAN first
// The index of the detent a lever position shows.
size_t shown_detent(double position);

// nullptr for ids the table does not hold.
const TokenMeaning* find_token(uint32_t id);
const EventMeaning* find_event(uint32_t id);

// The window idents the toggle events name (the cockpit layout uses them).
inline constexpr std::string_view overhead_window = "OVERHEAD";
inline constexpr std::string_view yoke_window = "YOKE";

}  // namespace model

#endif  // KSV80_MODEL_MEANINGS_H
