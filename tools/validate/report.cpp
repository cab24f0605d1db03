#include "report.h"

#include <cstdio>
#include <ostream>

namespace validate {
namespace {

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

const char* state_name(State s) {
    return s == State::kPass ? "pass" : s == State::kFail ? "fail" : "skip";
}

}  // namespace

std::string result_line(const Result& r) {
    std::string line = r.state == State::kPass   ? "PASS "
                       : r.state == State::kFail ? "FAIL "
                                                 : "SKIP ";
    line += r.file + (r.gauge >= 0 ? " gauge " + std::to_string(r.gauge) : "") + " " + r.check;
    if (!r.message.empty()) line += ": " + r.message;
    if (r.state == State::kFail && r.seeded) {
        line += " (seed " + std::to_string(r.seed);
        if (!r.replay.empty()) line += "; replay: " + r.replay;
        line += ")";
    }
    return line;
}

void write_json(std::ostream& out, const std::vector<Result>& results) {
    int passed = 0, failed = 0;
    out << "{\n  \"results\": [";
    for (size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        passed += r.state == State::kPass;
        failed += r.state == State::kFail;
        out << (i ? "," : "") << "\n    {\"file\": " << json_string(r.file) << ", \"gauge\": ";
        if (r.gauge >= 0) out << r.gauge;
        else out << "null";
        out << ", \"check\": " << json_string(r.check) << ", \"state\": \"" << state_name(r.state)
            << "\", \"message\": " << json_string(r.message);
        if (r.seeded) out << ", \"seed\": " << r.seed;
        if (!r.scenario.empty()) out << ", \"scenario\": " << json_string(r.scenario);
        if (!r.replay.empty()) out << ", \"replay\": " << json_string(r.replay);
        out << "}";
    }
    out << "\n  ],\n  \"passed\": " << passed << ",\n  \"failed\": " << failed << "\n}\n";
}

}  // namespace validate
