// A QR code drawn with text: two rows of modules a line, in the Unicode
// block characters, dark on light whatever the terminal's colours (they are
// set with ANSI escapes), with the quiet zone around it that a camera needs.
#ifndef KSV80_COCKPIT_SERVER_QR_TEXT_H
#define KSV80_COCKPIT_SERVER_QR_TEXT_H

#include <string>

namespace cockpit {

// TEXT as a QR code; "" where this build has no QR encoder (Windows).
std::string qr_text(const std::string& text);

}  // namespace cockpit

#endif  // KSV80_COCKPIT_SERVER_QR_TEXT_H
