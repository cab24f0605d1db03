// The systems model: the simulator's part in the cockpit. It executes the
// table of meanings (meanings.h): key events change their tokens, flaps, gear
// and air brakes travel, the engines follow their throttles, the electrics and
// the fuel follow the engines and switches, and the air data follow the flight
// state. It steps 18 times per simulated second and is deterministic: the same
// tokens and events give the same tokens, step by step.
//
// The model keeps its state in the tokens, so a token written from outside
// between steps is where the model carries on from. Only what no token shows
// is its own: whether each engine burns, whether its fuel supply is open, how
// long its starter has run, and the flight state's altitude and ground contact.
//
// A host runs it so: start() once, before the gauges' install (the overhead
// and the flap indicator read tokens there); every key event a gauge or a
// child area sends goes to event(), in the order sent, with its value read as
// the signed 32-bit integer the gauge computed; each frame, step() before the
// gauges' updates, then take_window_toggles() to show or hide those windows.
#ifndef KSV80_MODEL_SYSTEMS_MODEL_H
#define KSV80_MODEL_SYSTEMS_MODEL_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/meanings.h"

namespace model {

enum class State { none, cold, cruise };

// "none", "cold", "cruise"; anything else gives nullopt.
std::optional<State> parse_state(std::string_view name);
std::string_view state_name(State state);

// The simulator's token values, as the host keeps them.
struct Tokens {
    virtual double get(uint32_t id) const = 0;
    virtual void set(uint32_t id, double value) = 0;
    virtual ~Tokens() = default;
};

inline constexpr int steps_per_second = 18;

class SystemsModel {
public:
    explicit SystemsModel(State state);

    State state() const { return state_; }

    // Writes the state's tokens, settled (none: writes nothing).
    void start(Tokens& tokens);
    // Queued; consumed in order at the next step.
    void event(uint32_t id, int32_t value);
    // One 1/18 s step: consume the queued events, then advance the systems.
    void step(Tokens& tokens);
    // The window idents toggled by the events consumed since the last call,
    // in order (a window toggled twice is named twice).
    std::vector<std::string> take_window_toggles();

private:
    struct Queued {
        uint32_t id;
        int32_t value;
    };
    struct EngineState {
        bool burning = false;
        bool fuel_supply_open = false;
        int starter_steps = 0;  // steps the starter has run
    };

    void apply(const EventMeaning& meaning, int32_t value, Tokens& tokens);
    void travel(Tokens& tokens) const;
    void engines(Tokens& tokens, bool settle);
    void fuel_burn(Tokens& tokens);
    void fuel_total(Tokens& tokens) const;
    void electrics(Tokens& tokens) const;
    void air_data(Tokens& tokens) const;

    State state_;
    bool on_ground_;
    double altitude_ft_;
    std::array<EngineState, 3> engines_{};
    std::vector<Queued> queue_, stepping_;
    std::vector<std::string> window_toggles_;
};

}  // namespace model

#endif  // KSV80_MODEL_SYSTEMS_MODEL_H
