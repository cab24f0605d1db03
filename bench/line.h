// A scenario line taken apart: its words, the arguments of a command read
// one by one, and element selectors.
#ifndef KSV80_BENCH_LINE_H
#define KSV80_BENCH_LINE_H

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frame/simulator.h"
#include "host/gauge.h"

namespace bench {

// The most times one command repeats a routine or a tick (update, frame,
// hold; render --frames): a scenario stays a matter of seconds.
constexpr int max_repeat = 100000;

// WORD as messages quote it: in single quotes, cut short when long.
std::string quote(std::string_view word);

// A line that cannot be understood or a command that cannot be carried out.
struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Word {
    std::string text;
    bool quoted = false;  // written "in double quotes"
};

// Splits a line into words at white space. '#' outside quotes starts a
// comment. A quoted word runs to the next unescaped '"' (\" and \\ stand for
// '"' and '\'). Throws LineError on an unterminated quote.
std::vector<Word> split_words(std::string_view line);

// Which elements an expectation is about: every given part must hold.
struct Selector {
    std::optional<uint32_t> pic;                    // first picture id
    std::optional<std::pair<int32_t, int32_t>> at;  // position in the record
    std::optional<uint32_t> token;                  // first source token
    std::optional<uint32_t> kind;                   // ELEMENT_KIND
    std::optional<size_t> index;                    // in walk order
    std::string text;                               // as written, for messages

    bool matches(const host::ElementState& element, size_t index) const;
};

// Whether a word is a selector part (key=value with a known key).
bool is_selector_part(std::string_view word);
// Reads the parts of a selector; throws LineError naming a bad part.
Selector parse_selector(const std::vector<std::string>& parts);

// The arguments of one command, read from left to right. Each reader throws
// LineError naming what it wanted when the next word is missing or wrong.
class Args {
public:
    explicit Args(std::vector<Word> words) : words_(std::move(words)) {}

    bool empty() const { return next_ >= words_.size(); }
    size_t left() const { return words_.size() - next_; }
    // The next word without taking it.
    const Word* peek() const { return empty() ? nullptr : &words_[next_]; }

    std::string word(const char* what);
    // The word `none` standing alone for an empty list: takes it and returns
    // true (fails if anything follows it); otherwise takes nothing.
    bool none();
    int64_t integer(const char* what, int64_t min, int64_t max);
    int32_t coordinate(const char* what);
    int count(const char* what);   // 0 or more
    int repeat(const char* what);  // 0 to max_repeat
    // A token number: 1 to max_token (0 names no token).
    uint32_t token(const char* what);
    // A 32-bit word: 0 to 0xFFFFFFFF, or negative down to -2^31 (two's complement).
    uint32_t word32(const char* what);
    double value(const char* what);
    std::optional<double> optional_value(const char* what);
    std::string quoted(const char* what);
    Selector selector();
    // Fails if any word is left.
    void done() const;

private:
    const Word& take(const char* what);

    std::vector<Word> words_;
    size_t next_ = 0;
};

// Reads a 32-bit word (as Args::word32) from text; nothing if it is not one.
std::optional<uint32_t> parse_word32(std::string_view text);
// The highest token number (a scenario names tokens 1 to max_token).
using sim::max_token;

// Reads a token number (as Args::token) from text; nothing if it is not one.
std::optional<uint32_t> parse_token(std::string_view text);

}  // namespace bench

#endif  // KSV80_BENCH_LINE_H
