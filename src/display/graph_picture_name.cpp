/*
 * Builds the path of a graph's picture from the card type, the kind letter and a date and time.
 * GraphPicturePath cuts the moment into two-character pieces, codes month and hour as single
 * letters, and puts the directory in front.
 */
#include "display/graph_picture_name.h"

#include <algorithm>
#include <iterator>

#include "config/general_settings.h"
#include "support/strings.h"

namespace vtx {

namespace {

struct CardLetter {
    int cardType;
    char letter;
};
constexpr CardLetter kCardLetters[] = {{1, 'D'}, {2, 'E'}, {3, 'P'}, {4, 'C'}, {5, 'M'}, {7, 'R'}};

char cardLetter(int cardType) {
    const auto* row =
        std::find_if(std::begin(kCardLetters), std::end(kCardLetters),
                     [cardType](const CardLetter& c) { return c.cardType == cardType; });
    // Card types without a row get "X".
    return row == std::end(kCardLetters) ? 'X' : row->letter;
}

bool isNumber(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string directoryOf(const GeneralSettings& settings) {
    std::string dir = TrimBoth(settings.GraphicsDir);
    if (dir.empty()) {
        dir = TrimBoth(settings.ScreenDir);
    }
    // No separator is added after a backslash, a drive colon or a blank directory.
    if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') {
        dir += '\\';
    }
    return dir;
}

}  // namespace

std::string GraphPicturePath(const GeneralSettings& settings, int cardType, char kind,
                             const PictureMoment& moment) {
    const std::string month = Mid(moment.date, 1, 2);
    const std::string day = Mid(moment.date, 4, 2);
    const std::string hour = Mid(moment.time, 1, 2);
    const std::string minutes = Mid(moment.time, 4, 2);
    std::string name{cardLetter(cardType), kind};
    // Card type 1, kind "S", 03/15 at 14:05 gives DSC15O05.PCX, eight characters before the
    // extension. Clamping keeps the letters within A to L for months and A to X for hours.
    if (isNumber(month) && isNumber(hour)) {
        const int m = std::clamp(static_cast<int>(DigitsToLong(month)), 1, 12);
        const int h = std::clamp(static_cast<int>(DigitsToLong(hour)), 0, 23);
        name += static_cast<char>('A' + m - 1);
        name += day;
        name += static_cast<char>('A' + h);
        name += minutes;
    } else {
        name += month + day + hour;
    }
    return directoryOf(settings) + name + ".PCX";
}

}  // namespace vtx
