/*
 * Composes two phrases, one with the needed size and one with the present size, and puts them on
 * one line if the width allows. Otherwise each phrase is wrapped on its own at its spaces. The
 * spaces inside a size are held by a placeholder byte until the lines are final.
 */
#include "frontend/terminal_size_notice.h"

#include <algorithm>
#include <string_view>

namespace vtx {

namespace {

// Joins the parts of a size so that no line break falls inside it.
constexpr char kUnbreakable = '\x01';

std::string sizeText(int columns, int rows) {
    return std::to_string(columns) + kUnbreakable + 'x' + kUnbreakable + std::to_string(rows);
}

// Fills each line greedily; a word longer than the width keeps a line to itself, uncut. At width
// 12, "this one is" (11) leaves no room for the 8 characters of "40 x 10.", which start a second
// line.
std::vector<std::string> wrapWords(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += line.empty() ? "" : " ";
        line += word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::vector<std::string> SizeNoticeLines(int neededColumns, int neededRows, int columns, int rows) {
    const std::string phrases[] = {
        "Vantrix needs a terminal of at least " + sizeText(neededColumns, neededRows) + ";",
        "this one is " + sizeText(columns, rows) + "."};
    // A negative count would turn into a huge unsigned width; 1 puts each word on its own line.
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::vector<std::string> lines;
    if (phrases[0].size() + 1 + phrases[1].size() <= width) {
        lines.push_back(phrases[0] + " " + phrases[1]);
    } else {
        for (const std::string& phrase : phrases) {
            const std::vector<std::string> wrapped = wrapWords(phrase, width);
            lines.insert(lines.end(), wrapped.begin(), wrapped.end());
        }
    }
    // The placeholder is one byte like the space, so the measured widths still hold.
    for (std::string& line : lines) {
        std::replace(line.begin(), line.end(), kUnbreakable, ' ');
    }
    return lines;
}

}  // namespace vtx
