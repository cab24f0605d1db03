// The QR code is made by Debian's libqrencode, which the Windows build
// (mingw-w64) has no copy of.
#include "cockpit/server/qr_text.h"

#if defined(KSV80_HAVE_QRENCODE)
#include <qrencode.h>

#include <memory>
#endif

namespace cockpit {

std::string qr_text(const std::string& text) {
#if defined(KSV80_HAVE_QRENCODE)
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    if (!code) return "";
    constexpr int quiet = 2;  // modules of light around the code
    const int width = code->width;
    auto dark = [&](int x, int y) {
        x -= quiet;
        y -= quiet;
        return x >= 0 && y >= 0 && x < width && y < width &&
               (code->data[static_cast<std::size_t>(y) * width + x] & 1) != 0;
    };
    std::string out;
    const int size = width + 2 * quiet;
    for (int y = 0; y < size; y += 2) {
        out += "\x1b[30;47m";  // black on white
        for (int x = 0; x < size; ++x) {
            bool top = dark(x, y), bottom = y + 1 < size && dark(x, y + 1);
            out += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        out += "\x1b[0m\n";
    }
    return out;
#else
    (void)text;
    return "";
#endif
}

}  // namespace cockpit
