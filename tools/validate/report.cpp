/*
 * Turns check results into two outputs: short text lines for a reader and a JSON document for
 * programs. report_lines goes check by check in the order of all_checks(), merges equal findings
 * of several gauges and cuts long lists. write_json keeps the results in the order given and
 * leaves none out, then adds the checks and the totals. A result whose check is not in
 * all_checks() gets no text line, though the JSON still holds it.
 */
#include "report.h"

#include <cstdio>
#include <map>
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

constexpr size_t findings_shown = 3;  // different findings of one check printed

// Gives " gauge 2" for one index, " gauges 0, 2" for two, and "" for a finding of the whole file,
// whose index is -1. The leading space lets callers append it straight to the file name.
std::string gauges_text(const std::vector<int>& gauges) {
    if (gauges.empty() || gauges[0] < 0) return "";
    std::string s = gauges.size() == 1 ? " gauge " : " gauges ";
    for (size_t i = 0; i < gauges.size(); ++i) s += (i ? ", " : "") + std::to_string(gauges[i]);
    return s;
}

}  // namespace

const char* state_name(State s) {
    return s == State::pass ? "pass" : s == State::fail ? "fail" : "not run";
}

std::vector<std::string> report_lines(const std::vector<Result>& results) {
    std::vector<std::string> lines;
    // Checks that did not run for one reason are one line, after the rest.
    std::vector<std::pair<std::string, std::string>> not_run;  // (gauges, message), checks
    std::map<std::pair<std::string, std::string>, size_t> not_run_index;
    for (const CheckInfo& c : all_checks()) {
        // The results of this check, grouped by state and message, in order.
        struct Group {
            const Result* first;
            std::vector<int> gauges;
        };
        std::vector<Group> groups;
        // Maps a state and message to a place in groups, so groups keep the order in which
        // findings first appear. Passes share one key whatever their message.
        std::map<std::pair<State, std::string>, size_t> index;
        bool any = false, all_pass = true;
        for (const Result& r : results) {
            if (r.check != c.check) continue;
            any = true;
            all_pass &= r.state == State::pass;
            auto key = std::make_pair(r.state, r.state == State::pass ? "" : r.message);
            auto [it, fresh] = index.emplace(key, groups.size());
            if (fresh) groups.push_back({&r, {}});
            groups[it->second].gauges.push_back(r.gauge);
        }
        if (!any) continue;
        const std::string& file = groups[0].first->file;
        if (all_pass) {
            lines.push_back("PASS " + file + " " + c.name);
            continue;
        }
        size_t shown = 0, more = 0;
        for (const Group& g : groups) {
            const Result& r = *g.first;
            if (r.state == State::pass) continue;  // the failures say the rest
            if (shown == findings_shown) {
                // Counts gauges, not groups: a fourth finding shared by five gauges adds 5 to the
                // total.
                more += g.gauges.size();
                continue;
            }
            if (r.state == State::not_run) {
                // Checks are joined when both the gauges and the reason agree, across the outer
                // loop over checks. That is why not_run and its index live outside that loop and
                // are printed after it.
                auto key = std::make_pair(gauges_text(g.gauges), r.message);
                auto [it, fresh] = not_run_index.emplace(key, not_run.size());
                if (fresh) not_run.emplace_back(file + key.first + " ", "");
                std::string& checks = not_run[it->second].second;
                checks += (checks.empty() ? "" : ", ") + std::string(c.name);
                continue;
            }
            ++shown;
            std::string line = "FAIL ";
            line += file + gauges_text(g.gauges) + " " + c.name;
            if (!r.message.empty()) line += ": " + r.message;
            if (r.state == State::fail && r.seeded) {
                line += " (seed " + std::to_string(r.seed);
                if (!r.replay.empty()) line += "; replay: " + r.replay;
                line += ")";
            }
            lines.push_back(line);
        }
        if (more)
            lines.push_back("FAIL " + file + " " + c.name + ": " + std::to_string(more) +
                            " more findings of this check (--json FILE lists them)");
    }
    // The map is sorted by key, so each line is put back at its stored index to restore the order
    // of first appearance.
    std::vector<std::string> tail(not_run.size());
    for (const auto& [key, index] : not_run_index)
        tail[index] = "NOT RUN " + not_run[index].first + not_run[index].second +
                      (key.second.empty() ? "" : ": " + key.second);
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

void write_json(std::ostream& out, const std::vector<Result>& results) {
    int passed = 0, failed = 0, not_run = 0;
    out << "{\n  \"results\": [";
    for (size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        passed += r.state == State::pass;
        failed += r.state == State::fail;
        not_run += r.state == State::not_run;
        out << (i ? "," : "") << "\n    {\"file\": " << json_string(r.file) << ", \"gauge\": ";
        // A result of the whole file has a negative index and is written as null, so a reader
        // cannot mistake it for a gauge number.
        if (r.gauge >= 0) out << r.gauge;
        else out << "null";
        out << ", \"check\": " << json_string(name(r.check)) << ", \"state\": \""
            << state_name(r.state) << "\", \"message\": " << json_string(r.message);
        if (r.seeded) out << ", \"seed\": " << r.seed;
        if (!r.scenario.empty()) out << ", \"scenario\": " << json_string(r.scenario);
        if (!r.replay.empty()) out << ", \"replay\": " << json_string(r.replay);
        out << "}";
    }
    out << "\n  ],\n  \"checks\": [";
    bool first = true;
    for (const CheckInfo& c : all_checks()) {
        out << (first ? "" : ",") << "\n    {\"name\": " << json_string(c.name)
            << ", \"strictness\": " << c.strictness << ", \"help\": " << json_string(c.help) << "}";
        first = false;
    }
    out << "\n  ],\n  \"passed\": " << passed << ",\n  \"failed\": " << failed
        << ",\n  \"not_run\": " << not_run << "\n}\n";
}

}  // namespace validate
