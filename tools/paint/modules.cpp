/*
 * Holds what a module's painter draws to the module's description, in two stages. Size is checked
 * as each picture is added; ids, file names and repeats can only be judged once the painter has
 * finished, so draw compares the whole set afterwards. Either kind of mismatch leaves draw as an
 * exception with the module's name in front.
 */
#include "modules.h"

#include <cstdio>
#include <map>
#include <stdexcept>

namespace paint {

namespace {

// Pads to four digits: 101 gives 0x0065.
std::string hex(unsigned id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

}  // namespace

void PictureSet::add(const frame::Picture& described, RgbImage image) {
    if (image.width != described.width || image.height != described.height)
        throw std::runtime_error(
            std::string(described.file) + " is drawn " + std::to_string(image.width) + " x " +
            std::to_string(image.height) + ", described " + std::to_string(described.width) +
            " x " + std::to_string(described.height));
    pictures_.push_back({described.id, described.file, std::move(image), described.format});
}

std::vector<std::string> undescribed_or_missing(const ModulePainter& painter,
                                                const std::vector<Picture>& drawn) {
    std::vector<std::string> problems;
    std::map<unsigned, int> times;
    for (const Picture& p : drawn) {
        ++times[p.id];
        bool described = false;
        // Id and file name must both match here, yet times counts by id alone. A picture drawn
        // under a described id with another file name is thus reported once, as not described, and
        // not also as missing.
        for (const frame::Picture& d : painter.described)
            described = described || (d.id == p.id && p.file == d.file);
        if (!described)
            problems.push_back("picture " + hex(p.id) + " " + p.file +
                               " is drawn but not described");
    }
    for (const frame::Picture& d : painter.described) {
        const int n = times.count(d.id) ? times[d.id] : 0;
        if (n == 0)
            problems.push_back("picture " + hex(d.id) + " " + d.file +
                               " is described but not drawn");
        if (n > 1)
            problems.push_back("picture " + hex(d.id) + " " + d.file + " is drawn " +
                               std::to_string(n) + " times");
    }
    return problems;
}

std::vector<Picture> draw(const ModulePainter& painter) {
    PictureSet set;
    try {
        painter.paint(set);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(painter.module) + ": " + e.what());
    }
    const std::vector<std::string> problems = undescribed_or_missing(painter, set.pictures());
    // Only the first problem gets into the message.
    if (!problems.empty())
        throw std::runtime_error(std::string(painter.module) + ": " + problems.front());
    return set.pictures();
}

}  // namespace paint
