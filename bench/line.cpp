/*
 * Turns the text of one scenario line into typed values. split_words cuts the line into Word
 * records, an Args object holds them, and its readers hand them out from left to right. Those
 * readers share one cursor, next_, which moves forward only, so a command must ask for its
 * arguments in the order they are written and finish with done() to refuse leftovers. Selector
 * words are gathered by Args::selector, parsed by parse_selector and later tested against an
 * element by Selector::matches. Bad input is reported by throwing LineError with the offending
 * word quoted.
 */
#include "line.h"

#include <cctype>
#include <iterator>
#include <limits>

#include "base/numbers.h"

namespace bench {
namespace {

// Keep in step with the branches of parse_selector: a key missing here is not collected by
// Args::selector, and a key missing there is reported as unknown.
constexpr std::string_view selector_keys[] = {"pic", "at", "token", "kind", "index"};

// The cast matters where char is signed: std::isspace is undefined for negative values other than
// EOF, which bytes from 0x80 up would become.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads a quoted word starting after its opening quote; returns the position
// after the closing quote.
size_t read_quoted(std::string_view line, size_t i, std::string& text) {
    for (; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') return i + 1;
        // A backslash is dropped only before a quote or another backslash; elsewhere it stays in
        // the text, so \n is kept as two characters. Stepping over the escaped character keeps an
        // escaped quote from ending the word.
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
            c = line[++i];
        text += c;
    }
    throw LineError("the quoted text has no closing '\"'");
}

uint32_t parse_kind(std::string_view name) {
    // Collects the names passed over during the search, so that a miss can list them all. With
    // three names the separators are ", " (two left), " or " (one left) and nothing, giving "a, b
    // or c".
    std::string known;
    size_t left = std::size(host::element_kinds);
    for (const host::ElementKindName& k : host::element_kinds) {
        if (name == k.name) return k.kind;
        known += k.name;
        --left;
        known += left > 1 ? ", " : left == 1 ? " or " : "";
    }
    throw LineError("unknown element kind " + quote(name) + " (" + known + ")");
}

std::pair<int32_t, int32_t> parse_point(std::string_view text) {
    size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
        auto x = base::parse_integer(text.substr(0, comma));
        auto y = base::parse_integer(text.substr(comma + 1));
        constexpr int64_t lo = std::numeric_limits<int32_t>::min();
        constexpr int64_t hi = std::numeric_limits<int32_t>::max();
        // The range is checked on the 64-bit values before narrowing, so 2147483648 is refused
        // instead of turning into a negative coordinate.
        if (x && y && *x >= lo && *x <= hi && *y >= lo && *y <= hi)
            return {static_cast<int32_t>(*x), static_cast<int32_t>(*y)};
    }
    throw LineError("at= wants X,Y (two integers), got " + quote(text));
}

}  // namespace

std::string quote(std::string_view word) { return "'" + base::shorten(word) + "'"; }

std::vector<Word> split_words(std::string_view line) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        if (is_space(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            i = read_quoted(line, i + 1, w.text);
            // A closing quote must be followed by white space, a comment or the end of the line:
            // "a"b is an error, while "a"#b is the word a and a comment.
            if (i < line.size() && !is_space(line[i]) && line[i] != '#')
                throw LineError("text follows the closing '\"' without a space");
        } else {
            // A '#' ends an unquoted word even without a space before it, so pic=5#x yields pic=5.
            while (i < line.size() && !is_space(line[i]) && line[i] != '#') {
                if (line[i] == '"')
                    throw LineError("a '\"' inside the word " + quote(w.text + '"'));
                w.text += line[i++];
            }
        }
        // Reached for an empty quoted word too, so "" still counts as an argument.
        words.push_back(std::move(w));
    }
    return words;
}

std::optional<uint32_t> parse_word32(std::string_view text) {
    std::optional<int64_t> n = base::parse_integer(text);
    if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    // Conversion to unsigned wraps modulo 2^32: -1 and 4294967295 both give 0xFFFFFFFF.
    return static_cast<uint32_t>(*n);
}

std::optional<uint32_t> parse_token(std::string_view text) {
    std::optional<int64_t> n = base::parse_integer(text);
    if (!n || *n < 1 || *n > max_token) return std::nullopt;
    return static_cast<uint32_t>(*n);
}

// Looks only at the key before the first '='. A word with a known key and a bad value still
// counts, so parse_selector can complain about the value.
bool is_selector_part(std::string_view word) {
    size_t eq = word.find('=');
    if (eq == std::string_view::npos) return false;
    for (std::string_view key : selector_keys)
        if (word.substr(0, eq) == key) return true;
    return false;
}

Selector parse_selector(const std::vector<std::string>& parts) {
    // A Selector with no parts set would match every element, so an empty list is refused.
    if (parts.empty())
        throw LineError("an element selector is missing (pic=, at=, token=, kind=, index=)");
    Selector s;
    for (const std::string& part : parts) {
        size_t eq = part.find('=');
        std::string key = eq == std::string::npos ? part : part.substr(0, eq);
        // The view is cut from a view of part, not from part.substr(), whose temporary string
        // would be gone before value is used.
        std::string_view value =
            eq == std::string::npos ? std::string_view{} : std::string_view(part).substr(eq + 1);
        // Must run before the field is assigned, since the field's own presence is what shows a
        // repeated key.
        auto once = [&](bool given) {
            if (given) throw LineError("the selector gives " + key + "= twice");
        };
        auto word32 = [&]() {
            std::optional<uint32_t> n = parse_word32(value);
            if (!n) throw LineError(key + "= wants an integer, got " + quote(value));
            return *n;
        };
        if (key == "pic") {
            once(s.pic.has_value());
            s.pic = word32();
        } else if (key == "token") {
            once(s.token.has_value());
            s.token = word32();
        } else if (key == "at") {
            once(s.at.has_value());
            s.at = parse_point(value);
        } else if (key == "kind") {
            once(s.kind.has_value());
            s.kind = parse_kind(value);
        } else if (key == "index") {
            once(s.index.has_value());
            std::optional<int64_t> n = base::parse_integer(value);
            if (!n || *n < 0) throw LineError("index= wants a count from 0, got " + quote(value));
            s.index = static_cast<size_t>(*n);
        } else {
            throw LineError("unknown selector part " + quote(part) +
                            " (pic=, at=, token=, kind=, index=)");
        }
        if (!s.text.empty()) s.text += ' ';
        s.text += part;
    }
    return s;
}

// Parts left unset are skipped. The index is compared with the caller's walk_index, not with a
// count of elements that pass the other parts: kind= with index=2 needs the element at position 2
// to be of that kind.
bool Selector::matches(const host::ElementState& state, size_t walk_index) const {
    const ELEMENT_HEADER& e = *state.element;
    if (pic && e.resource_id != *pic) return false;
    if (at && (e.position.x != at->first || e.position.y != at->second)) return false;
    if (token && state.first_token != *token) return false;
    if (kind && e.element_type != *kind) return false;
    if (index && walk_index != *index) return false;
    return true;
}

// ---- Args -------------------------------------------------------------------

const Word& Args::take(const char* what) {
    if (empty()) throw LineError(std::string(what) + " is missing");
    // The cursor moves before the caller checks the text, so a word that fails to parse is already
    // used up. The reference points into words_ and lasts as long as this object leaves it
    // unchanged.
    return words_[next_++];
}

std::string Args::word(const char* what) { return take(what).text; }

bool Args::none() {
    // A quoted "none" is ordinary text, and running out of words gives false here instead of an
    // error.
    if (empty() || words_[next_].quoted || words_[next_].text != "none") return false;
    ++next_;
    done();
    return true;
}

int64_t Args::integer(const char* what, int64_t min, int64_t max) {
    const Word& w = take(what);
    std::optional<int64_t> n = base::parse_integer(w.text);
    if (!n) throw LineError(std::string(what) + " wants an integer, got " + quote(w.text));
    if (*n < min || *n > max)
        throw LineError(std::string(what) + " " + base::shorten(w.text) + " is out of range (" +
                        std::to_string(min) + " to " + std::to_string(max) + ")");
    return *n;
}

int32_t Args::coordinate(const char* what) {
    // The bounds passed to integer() are those of int32_t, so the cast cannot lose anything.
    return static_cast<int32_t>(
        integer(what, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int Args::count(const char* what) {
    return static_cast<int>(integer(what, 0, std::numeric_limits<int32_t>::max()));
}

int Args::repeat(const char* what) { return static_cast<int>(integer(what, 0, max_repeat)); }

uint32_t Args::token(const char* what) {
    return static_cast<uint32_t>(integer(what, 1, max_token));
}

uint32_t Args::word32(const char* what) {
    const Word& w = take(what);
    std::optional<uint32_t> n = parse_word32(w.text);
    if (!n) throw LineError(std::string(what) + " wants a 32-bit integer, got " + quote(w.text));
    return *n;
}

double Args::value(const char* what) {
    const Word& w = take(what);
    std::optional<double> v = base::parse_value(w.text);
    if (!v) throw LineError(std::string(what) + " wants a number, got " + quote(w.text));
    return *v;
}

std::optional<double> Args::optional_value(const char* what) {
    // Only a missing word gives nothing; a word that is present but not a number still throws.
    if (empty()) return std::nullopt;
    return value(what);
}

std::string Args::quoted(const char* what) {
    const Word& w = take(what);
    if (!w.quoted)
        throw LineError(std::string(what) + " wants \"quoted text\", got " + quote(w.text));
    return w.text;
}

Selector Args::selector() {
    std::vector<std::string> parts;
    // Stops at the first word that is not a selector part and leaves it for the next reader: from
    // pic=5 index=0 3 it takes two words and leaves 3.
    while (!empty() && !words_[next_].quoted && is_selector_part(words_[next_].text))
        parts.push_back(words_[next_++].text);
    // For a word such as foo=1 this throws an error naming it, where the call below would only say
    // that a selector is missing.
    if (parts.empty() && !empty() && words_[next_].text.find('=') != std::string::npos)
        parse_selector({words_[next_].text});  // names the unknown part
    return parse_selector(parts);
}

void Args::done() const {
    if (!empty()) throw LineError("unexpected " + quote(words_[next_].text));
}

}  // namespace bench
