/*
 * Draws channel values over time as a graph on a Graphics page, steered by the numbered entries of
 * GraphSettings. SetPlotArea supplies the plot rectangle and ScaleGraph the Y range and label
 * digits; DrawGraph reads both from the settings and calls neither, so they have to be set before
 * it. DrawGraph either paints the whole page or clears and repaints just the plot area and the
 * labels under it. Divisions, data and legend then follow in that order, each over the one before.
 */
#include "graphs/graph_draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "graphs/graph_messages.h"
#include "graphs/graph_parts.h"
#include "graphs/graph_text.h"
#include "graphs/line_styles.h"
#include "graphs/y_scale.h"
#include "storage/value_fit.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace ge = graph_entry;

namespace {

constexpr int kTitleLineMost = 23;
constexpr int kLegendMost = 6;
constexpr int kLabelWidth = 8;
constexpr int kLabelGap = 8;
constexpr int kTickLength = 5;
constexpr int kLegendSample = 15;
// How far a marker reaches beyond its point.
constexpr int kMarkerReach = 4;
constexpr int kFewLabelsAbove = 50;
// Pixel positions are held within this distance of 0, so that a far-off value converts from double
// to int without overflow.
constexpr int kPixelLimit = 30000;
constexpr int kMessageTooManyLines = 5;
constexpr int kMessageTitleTooLong = 1;

// An underscore ends a line: "A_B" gives two lines and "A__B" three, the middle one empty. The
// list starts with one line, so back() has something to refer to and an empty title gives one
// empty line.
std::vector<std::string> titleLines(std::string_view title) {
    std::vector<std::string> lines(1);
    for (const char c : title) {
        if (c == '_') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Y grows downwards, so bottom is the larger number. For left 103, bottom 260, width 480 and
// height 220, top is 40 and right is 583.
struct PlotArea {
    int left, bottom, width, height;
    int top() const { return bottom - height; }
    int right() const { return left + width; }
};

// One rectangle serves two screen mode codes; a row for a single mode repeats its code.
struct PlotAreaRow {
    int codes[2];
    PlotArea area;
};
constexpr PlotAreaRow kPlotAreas[] = {
    {{2, 5}, {103, 260, 480, 220}},
    {{8, 8}, {114, 380, 480, 305}},
    {{6, 6}, {95, 120, 480, 90}},
};
constexpr PlotArea kOtherPlotArea{95, 130, 230, 90};

constexpr std::string_view kAxisTitles[] = {" (Day:Hour)", " (Hour:Minute)", " (Minute:Second)"};

// A width or height of 0 or less becomes 1, so that right stays beyond left and top above bottom.
PlotArea plotAreaOf(const GraphSettings& s) {
    return {s.entry(ge::kPlotLeft), s.entry(ge::kPlotBottom), std::max(1, s.entry(ge::kPlotWidth)),
            std::max(1, s.entry(ge::kPlotHeight))};
}

// The fonts: titles in font 1, labels and the legend in font 2 where the
// screen has both.
struct Fonts {
    // Both refer to fonts reached through GraphParts, so a Fonts must not outlive them. The two
    // may be the same font.
    const GraphFont& title;
    const GraphFont& label;
};

int lineHeight(const GraphFont& font, const GraphSettings& s) {
    return font.height() + s.entry(ge::kLineSpacing);
}

int textWidth(const GraphFont& font, const GraphSettings& s, std::string_view text) {
    return GraphTextWidth(font, s, text);
}

// The remainder keeps the sign of a negative number, hence the second step: -1 gives -1, then 255,
// then 255. 300 gives 44.
std::uint8_t colourOf(int colour) {
    return static_cast<std::uint8_t>(((colour % 256) + 256) % 256);
}

// The colour of channel k from 1; the background's colour is drawn in the
// drawing colour.
int channelColour(const GraphSettings& s, int k) {
    // Six colours serve all channels in turn, so channel 7 has the colour of channel 1.
    const int colour = s.colours[static_cast<std::size_t>((k - 1) % 6)] % 256;
    return colour == s.entry(ge::kBackgroundColour) ? s.entry(ge::kDrawingColour) : colour;
}

// The dash pattern of every channel from 1: the first gets pattern 1, each
// later one the next when it repeats the first's colour, or always with
// entry 13.
std::vector<int> dashPatterns(const GraphSettings& s, int channels) {
    std::vector<int> patterns;
    int pattern = 1;
    for (int k = 1; k <= channels; ++k) {
        // Channels coloured 1, 2, 1, 2 get patterns 1, 1, 2, 2: the second differs from the first
        // in colour and keeps the current pattern, the third repeats the first's colour and moves
        // on. Channel 7 shares the first's colour slot and so moves on too.
        if (k > 1 && (s.entry(ge::kOwnDashPatterns) == -1 ||
                      s.colours[static_cast<std::size_t>((k - 1) % 6)] == s.colours[0])) {
            // The pattern after kDashPatterns is 1 again, so the numbers stay in 1 to
            // kDashPatterns.
            pattern = pattern % kDashPatterns + 1;
        }
        patterns.push_back(pattern);
    }
    return patterns;
}

int channelsDrawn(const GraphSettings& s, const GraphPoints& points) {
    const int asked = s.entry(ge::kChannelsDrawn);
    // An entry of 0 or less means all channels held; a larger entry is cut to what is held, so
    // loops over the result stay within the vectors.
    return asked > 0 ? std::min(asked, points.channels()) : points.channels();
}

int pointsDrawn(const GraphSettings& s, const GraphPoints& points) {
    const int asked = s.entry(ge::kPointsDrawn);
    // The same rule as for channels: with 100 points held, an entry of 0 or 200 gives 100 and an
    // entry of 40 gives 40.
    return asked > 0 ? std::min(asked, points.count()) : points.count();
}

// The points across the X axis: entry 26, or more when more are held; at
// least 2, so that the step is a real one.
int pointsAcross(const GraphSettings& s, int held) {
    return std::max({2, s.entry(ge::kPoints), held});
}

// The X of point i of `points` held.
int pointX(const GraphSettings& s, const PlotArea& area, int i, int points) {
    // With at least 2 points across, the divisor is at least 1. A width of 480 and 241 points
    // across give a step of 2, so point 10 lies 20 pixels from the left edge before the offset.
    const double step = static_cast<double>(area.width) / (pointsAcross(s, points) - 1);
    const int offset = s.entry(ge::kOnePixelOffset) != 0 ? 1 : s.entry(ge::kHalfOffset) / 2;
    // Each position is rounded down from its own multiple of the step, so rounding errors do not
    // add up along the axis.
    return area.left + static_cast<int>(std::floor(i * step)) + offset;
}

int valueY(const GraphSettings& s, const PlotArea& area, double value) {
    const double span = s.yMaximum - s.yMinimum;
    // The minimum lies on the bottom edge and the maximum on the top one. With bottom 260, height
    // 220 and a range of 0 to 10, the value 5 gives 150. An empty range puts every value on the
    // bottom edge instead of dividing by 0.
    const double y = area.bottom - (span == 0 ? 0 : area.height * (value - s.yMinimum) / span);
    // Values outside the range are not held to the plot area here, only to the pixel limit. The
    // value should be a finite number, as clamp does not catch a NaN; drawData skips those first.
    return static_cast<int>(
        std::clamp(y, -static_cast<double>(kPixelLimit), static_cast<double>(kPixelLimit)));
}

double titleScale(const GraphSettings& s) {
    const int code = s.entry(ge::kScreenMode);
    // The entry counts in tenths and 0 stands for 2.0. An entry of 15 gives 1.5, which becomes
    // 1.35 in mode 6 and 1.2 in a mode outside the list below.
    double scale = s.entry(ge::kTitleScale) == 0 ? 2.0 : s.entry(ge::kTitleScale) / 10.0;
    if (code == 6) {
        scale *= 0.9;
    } else if (code != 2 && code != 5 && code != 8 && code != 9) {
        scale *= 0.8;
    }
    return scale;
}

// The first title line's top in pixels; the modes fall into the same three groups as in
// titleScale.
int titleTop(int code) {
    if (code == 2 || code == 5 || code == 8 || code == 9) {
        return 5;
    }
    return code == 6 ? 4 : 3;
}

void drawTitle(GraphParts& parts, const Fonts& fonts) {
    GraphSettings& s = parts.graph;
    if (s.entry(ge::kTitleShown) == 0 || s.title.empty()) {
        return;
    }
    const double scale = titleScale(s);
    const std::vector<std::string> lines = titleLines(s.title);
    int longest = 0;
    for (const std::string& line : lines) {
        longest = std::max(longest, textWidth(fonts.title, s, line));
    }
    const int halfLongest = static_cast<int>(longest * scale / 2);
    int centre = s.entry(ge::kScreenWidth) / 2;
    if (s.entry(ge::kTitleAlignment) == 0) {
        // The longest line starts 5 pixels from the left edge. Only the centre is set here, so the
        // shorter lines are centred on the longest one rather than lined up at the left; alignment
        // 2 mirrors this at the right edge.
        centre = halfLongest + 5;
    } else if (s.entry(ge::kTitleAlignment) == 2) {
        centre = s.entry(ge::kScreenWidth) - halfLongest - 5;
    }
    int y = titleTop(s.entry(ge::kScreenMode));
    // Each line is copied, because an overlong one is cut below.
    for (std::string line : lines) {
        if (line.size() > kTitleLineMost) {
            // The message comes once for each overlong line. A line of 30 characters then loses
            // its last 7 before it is measured and drawn.
            ReportGraphMessage(parts, kMessageTitleTooLong);
            line.resize(kTitleLineMost);
        }
        const int width = static_cast<int>(textWidth(fonts.title, s, line) * scale);
        DrawGraphText(parts.machine.graphics, fonts.title, s, centre - width / 2, y, line,
                      s.entry(ge::kTitleColour), scale);
        // The line height is unscaled and has to grow with the title's scale, or enlarged lines
        // would overlap.
        y += static_cast<int>(lineHeight(fonts.title, s) * scale);
    }
}

void drawScreenFrame(Graphics& g, const GraphSettings& s) {
    const auto background = colourOf(s.entry(ge::kBackgroundColour));
    g.clear(background);
    // On a 640 x 350 screen the outline runs from 2, 2 to 625, 348 and the fill below from 3, 3 to
    // 624, 347, one pixel inside it.
    g.box(2, 2, s.entry(ge::kScreenWidth) - 15, s.entry(ge::kScreenHeight) - 2,
          colourOf(s.entry(ge::kDrawingColour)), false);
    g.box(3, 3, s.entry(ge::kScreenWidth) - 16, s.entry(ge::kScreenHeight) - 3, background, true);
}

void drawPlotFrame(Graphics& g, const GraphSettings& s, const PlotArea& a, bool filled) {
    // The fill covers the edges too, so it must come before the outline.
    if (filled) {
        g.box(a.left, a.top(), a.right(), a.bottom, colourOf(s.entry(ge::kPlotAreaColour)), true);
    }
    g.box(a.left, a.top(), a.right(), a.bottom, colourOf(s.entry(ge::kDrawingColour)), false);
}

// Where 0 lies on the Y axis; none when it is outside the range.
std::optional<int> zeroLineY(const GraphSettings& s, const PlotArea& a) {
    // A range that ends exactly at 0 still has the line, on the edge of the plot area.
    if (s.yMinimum > 0 || s.yMaximum < 0) {
        return std::nullopt;
    }
    return valueY(s, a, 0);
}

// Division i counts from the bottom. With height 220 and 3 divisions the lines lie 73 and 147
// pixels up, each rounded from its own fraction, and the last falls exactly on the top edge.
int divisionY(const PlotArea& a, int i, int divisions) {
    return a.bottom - static_cast<int>(std::lround(static_cast<double>(a.height) * i / divisions));
}

void drawDivisions(Graphics& g, const GraphSettings& s, const PlotArea& a) {
    // At least 2 divisions, also where the entry is 0, so divisionY never divides by 0.
    // drawYLabels applies the same minimum, which keeps its labels level with these ticks.
    const int divisions = std::max(2, s.entry(ge::kYDivisions));
    const bool ticks = s.entry(ge::kTicks) != 0;
    const auto colour = colourOf(s.entry(ge::kDrawingColour));
    const int style = s.entry(ge::kYLabelStyle);
    for (int i = 0; i <= divisions; ++i) {
        const int y = divisionY(a, i, divisions);
        if (ticks && (style == 0 || style == 2)) {
            g.line(a.left - kTickLength, y, a.left, y, colour);
        }
        // Grid lines need the ticks entry as well. The first and last divisions are left out
        // because the frame already runs there.
        if (ticks && s.entry(ge::kGridLines) != 0 && i > 0 && i < divisions) {
            g.line(a.left, y, a.right(), y, colour, DashPattern(6));
        }
    }
    // Drawn after the grid, so that the zero line stays visible where a grid line has the same Y.
    if (s.entry(ge::kZeroLine) != 0) {
        if (const std::optional<int> zero = zeroLineY(s, a)) {
            g.line(a.left, *zero, a.right(), *zero, colourOf(s.entry(ge::kZeroLineColour)));
        }
    }
}

// A label's text by the rounding digit position, fitted into 8 places.
std::string yLabelText(double value, int digits) {
    std::string text = TrimBoth(Str(static_cast<float>(value)));
    const std::size_t point = text.find('.');
    // A text with an exponent is left whole, since cutting its end would take the exponent away
    // and change the value.
    if (point != std::string::npos && text.find('E') == std::string::npos) {
        const int decimals = static_cast<int>(text.size() - point - 1);
        int keep = decimals;
        // Decimals are cut, not rounded. 12.3456 becomes 12.34 with 2 digits and 12.3 with -1;
        // with 0, or anything below -1, it becomes 12. When the text has no more decimals than
        // asked, all stay.
        if (digits >= 0 && digits < decimals) {
            keep = digits;
        } else if (digits == -1) {
            keep = std::min(decimals, 1);
        } else if (digits < -1) {
            keep = 0;
        }
        // The extra 1 keeps the point itself when decimals follow. For 12.3456 the point is at 2:
        // keeping 2 gives length 5, keeping none gives length 2 and drops the point too.
        text.resize(point + static_cast<std::size_t>(keep) + (keep > 0 ? 1 : 0));
    }
    return TrimBoth(FitValue(text, kLabelWidth));
}

void drawYLabels(GraphParts& parts, const Fonts& fonts, const PlotArea& a) {
    GraphSettings& s = parts.graph;
    Graphics& g = parts.machine.graphics;
    const int style = s.entry(ge::kYLabelStyle);
    if (style != 0 && style != 2) {
        return;
    }
    const int divisions = std::max(2, s.entry(ge::kYDivisions));
    const std::optional<int> zero = zeroLineY(s, a);
    const int half = fonts.label.height() / 2;
    const int colour = s.entry(ge::kDrawingColour);
    for (int i = 0; i <= divisions; ++i) {
        // Labels run from the maximum downwards while divisionY counts from the bottom, hence
        // divisions - i for the position.
        const double value = s.yMaximum - i * (s.yMaximum - s.yMinimum) / divisions;
        const int y = divisionY(a, divisions - i, divisions);
        // A label within 4 pixels of the zero line reads 0, which hides the tiny remainder that
        // floating-point steps can leave in place of an exact 0.
        const std::string text =
            zero && std::abs(*zero - y) <= 4 ? std::string("0") : yLabelText(value, s.labelDigits);
        const int width = textWidth(fonts.label, s, text);
        // Labels end on one line, 8 pixels left of the axis; the 5 pixels of a tick fit in
        // between. Half the font's height centres the text on its division.
        DrawGraphText(g, fonts.label, s, a.left - kLabelGap - width, y - half, text, colour, 1);
    }
    if (!s.yTitle.empty()) {
        // The height allows one text line for each character of the title, and the block is
        // centred on the plot area.
        const int height = static_cast<int>(s.yTitle.size()) * lineHeight(fonts.label, s);
        DrawGraphTextAtAngle(g, fonts.label, s, 6, a.top() + (a.height - height) / 2, s.yTitle,
                             s.entry(ge::kAxisTitleColour), 1, s.entry(ge::kTextAngle));
    }
}

// The labels written on one row under the axis, left to right.
struct LabelRow {
    int y;
    int firstRight = 0;  // right edge of the first point's label
    int lastLeft = 0;    // left edge of the last point's label, when drawn
    // Starts at the first label's right edge and moves on with each label drawn between the ends;
    // the next one must begin beyond it.
    int previousRight = 0;
};

struct XLabelPlace {
    int left;
    int width;
};

// Writes the dates of the first and last point on row 0 and their times on row 1, and leaves in
// the rows the free space between them. It needs a count of at least 1 and a date and a time for
// every point counted.
void drawEndLabels(GraphParts& parts, const GraphFont& font, const PlotArea& a,
                   const GraphPoints& points, int count, LabelRow (&rows)[2]) {
    GraphSettings& s = parts.graph;
    const int colour = s.entry(ge::kDrawingColour);
    const int screenRight = s.entry(ge::kScreenWidth);
    for (int row = 0; row < 2; ++row) {
        const std::vector<std::string>& texts = row == 0 ? points.dates : points.times;
        const std::string& first = texts.front();
        const std::string& last = texts[static_cast<std::size_t>(count - 1)];
        const int firstWidth = textWidth(font, s, first);
        const int firstLeft = pointX(s, a, 0, count) - firstWidth / 2;
        DrawGraphText(parts.machine.graphics, font, s, firstLeft, rows[row].y, first, colour, 1);
        rows[row].firstRight = firstLeft + firstWidth;
        rows[row].previousRight = rows[row].firstRight;
        const int lastWidth = textWidth(font, s, last);
        int lastLeft = pointX(s, a, count - 1, count) - lastWidth / 2;
        // A last label that would run into the first is moved to 2 pixels after it. With the first
        // ending at 150, a start of 140 becomes 152.
        if (lastLeft <= rows[row].firstRight) {
            lastLeft = rows[row].firstRight + 2;
        }
        // When the last label does not fit on the screen it is left out, and the labels between
        // may use the row up to the screen's edge.
        rows[row].lastLeft = screenRight;
        if (lastLeft + lastWidth <= screenRight) {
            DrawGraphText(parts.machine.graphics, font, s, lastLeft, rows[row].y, last, colour, 1);
            rows[row].lastLeft = lastLeft;
        }
    }
}

std::vector<int> intermediatePoints(int count) {
    std::vector<int> chosen;
    // Up to 50 points, each one between the ends is a candidate and drawXLabels drops those
    // without room. Above that only the quarter points are: 101 points give 25, 50 and 75. One or
    // two points give none.
    if (count <= kFewLabelsAbove) {
        for (int i = 1; i < count - 1; ++i) {
            chosen.push_back(i);
        }
        return chosen;
    }
    return {(count - 1) / 4, (count - 1) / 2, 3 * (count - 1) / 4};
}

void drawXLabels(GraphParts& parts, const Fonts& fonts, const PlotArea& a,
                 const GraphPoints& points) {
    GraphSettings& s = parts.graph;
    Graphics& g = parts.machine.graphics;
    const int count = pointsDrawn(s, points);
    const int height = lineHeight(fonts.label, s);
    const int format = XAxisFormatOf(s, points);
    if (s.entry(ge::kTimeLabels) != 0 && count >= 1) {
        if (s.entry(ge::kTicks) != 0) {
            for (int i = 0; i < count; ++i) {
                const int x = pointX(s, a, i, count);
                g.line(x, a.bottom, x, a.bottom + height / 2,
                       colourOf(s.entry(ge::kDrawingColour)));
            }
        }
        // The rows start 2 pixels below the ticks. With bottom 260 and a line height of 12 they
        // lie at 268 and 280, and the axis title below them at 292.
        LabelRow rows[2] = {{a.bottom + height / 2 + 2}, {a.bottom + height / 2 + 2 + height}};
        drawEndLabels(parts, fonts.label, a, points, count, rows);
        for (const int i : intermediatePoints(count)) {
            const std::string text =
                ShortTimeLabel(format, points.dates[static_cast<std::size_t>(i)],
                               points.times[static_cast<std::size_t>(i)]);
            const int width = textWidth(fonts.label, s, text);
            const int left = pointX(s, a, i, count) - width / 2;
            for (LabelRow& row : rows) {
                // A label too close to the one before it on this row is tried on the next row.
                if (left <= row.previousRight + 1) {
                    continue;
                }
                // Between the end labels 5 pixels stay free. A label that fails only this test is
                // dropped, not tried on the second row. With the first label ending at 100 and
                // none after it yet, a left edge of 101 goes on to the second row, 103 is dropped,
                // and 106 is drawn if it also clears the last label.
                if (left > row.firstRight + 5 && left + width < row.lastLeft - 5) {
                    DrawGraphText(g, fonts.label, s, left, row.y, text, s.entry(ge::kDrawingColour),
                                  1);
                    row.previousRight = left + width;
                }
                break;
            }
        }
    }
    // The title is written even when the time labels are off. XAxisFormatOf returns 0, 1 or 2 in
    // every case, which keeps the index inside the table.
    const std::string title =
        std::string("TIME ") + std::string(kAxisTitles[static_cast<std::size_t>(format)]);
    const int width = textWidth(fonts.label, s, title);
    DrawGraphText(g, fonts.label, s, a.left + (a.width - width) / 2,
                  a.bottom + height / 2 + 2 + 2 * height, title, s.entry(ge::kAxisTitleColour), 1);
}

bool markersOn(const GraphSettings& s) {
    // A graph of points alone gets markers whether or not the markers entry is set.
    return s.entry(ge::kMarkers) != 0 || s.entry(ge::kPointsOnly) != 0;
}

double aspectOf(const GraphSettings& s) {
    // The entry counts in thousandths: 833 gives 0.833.
    return s.entry(ge::kPixelAspect) / 1000.0;
}

void drawLegend(GraphParts& parts, const Fonts& fonts, const PlotArea& a, const GraphPoints& points,
                bool reporting) {
    GraphSettings& s = parts.graph;
    Graphics& g = parts.machine.graphics;
    const int channels = channelsDrawn(s, points);
    // With more than 6 channels there is no legend at all. The message is held back on a data-only
    // redraw, so it does not return with each of them.
    if (channels > kLegendMost) {
        if (reporting) {
            ReportGraphMessage(parts, kMessageTooManyLines);
        }
        return;
    }
    const int height = lineHeight(fonts.label, s);
    int longest = 0;
    for (int k = 0; k < channels; ++k) {
        longest =
            std::max(longest, textWidth(fonts.label, s, points.names[static_cast<std::size_t>(k)]));
    }
    // A column holds the line sample, a gap of 4, the longest name and 4 more: names up to 48
    // pixels wide give 15 + 4 + 48 + 4 = 71.
    const int columnWidth = kLegendSample + 4 + longest + 4;
    // At least one row, even if the screen has no room for it, because the next line divides by
    // this number.
    const int rowsFit = std::max(1, (s.entry(ge::kScreenHeight) - a.top() - 8) / height);
    // Rounded up: 6 channels at 4 rows to a column need (6 + 3) / 4 = 2 columns.
    const int columns = (channels + rowsFit - 1) / rowsFit;
    const int width = std::max(1, columns) * columnWidth;
    // Beside the plot area where the screen has room, else inside its
    // top-right corner, so that every name stays readable.
    const int frameRight = s.entry(ge::kScreenWidth) - 16;
    // With the plot area ending at 583 on a screen 640 wide, the place beside it is 589. A legend
    // 30 wide fits there, as it could start as far right as 592; one 71 wide must start at 551 and
    // so lies inside the plot area.
    const int left = std::min(a.right() + kMarkerReach + 2, frameRight - width - 2);
    // Inside the plot area the legend starts 2 pixels lower, leaving the frame's top line free.
    const int top = a.top() + (left <= a.right() ? 2 : 0);
    const int right = left + width;
    const int bottom = top + std::min(channels, rowsFit) * height + 4;
    g.box(left, top, right, bottom, colourOf(s.entry(ge::kPlotAreaColour)), true);
    // The same patterns, colours and marker numbers as in drawData, so that each sample looks like
    // its channel's line.
    const std::vector<int> patterns = dashPatterns(s, channels);
    for (int k = 1; k <= channels; ++k) {
        // Channels fill a column from top to bottom before the next begins: with 4 rows, channel 6
        // is second in the second column.
        const int column = (k - 1) / rowsFit;
        const int x = left + 2 + column * columnWidth;
        const int y = top + 2 + ((k - 1) % rowsFit) * height;
        const int middle = y + height / 2;
        const auto colour = colourOf(channelColour(s, k));
        if (s.entry(ge::kPointsOnly) != 0) {
            g.setPixel(x + kLegendSample / 2, middle, colour);
        } else {
            g.line(x, middle, x + kLegendSample, middle, colour,
                   DashPattern(patterns[static_cast<std::size_t>(k - 1)]));
        }
        if (markersOn(s)) {
            DrawMarker(g, x + kLegendSample / 2, middle, k, colour, aspectOf(s));
        }
        DrawGraphText(g, fonts.label, s, x + kLegendSample + 4, y,
                      points.names[static_cast<std::size_t>(k - 1)], channelColour(s, k), 1);
    }
    // The outline comes last, so that neither the fill nor the names cover it.
    g.box(left, top, right, bottom, colourOf(s.entry(ge::kAxisTitleColour)), false);
}

void drawData(Graphics& g, const GraphSettings& s, const PlotArea& a, const GraphPoints& points) {
    const int channels = channelsDrawn(s, points);
    const int count = pointsDrawn(s, points);
    const std::vector<int> patterns = dashPatterns(s, channels);
    const bool skipNotPositive = s.entry(ge::kPlotNotPositive) == 0;
    const bool lines = s.entry(ge::kPointsOnly) == 0;
    for (int k = 1; k <= channels; ++k) {
        const auto colour = colourOf(channelColour(s, k));
        const std::uint16_t style = DashPattern(patterns[static_cast<std::size_t>(k - 1)]);
        const std::vector<double>& values = points.values[static_cast<std::size_t>(k - 1)];
        // The last point drawn in this channel. A skipped value leaves it as it is, so the line
        // runs straight from the point before a gap to the one after it.
        std::optional<std::pair<int, int>> previous;
        for (int i = 0; i < count; ++i) {
            const double value = values[static_cast<std::size_t>(i)];
            // Infinite and NaN values have no place on the axis and must not reach valueY. Values
            // of 0 or less are also left out unless the settings ask for them.
            if (!std::isfinite(value) || (skipNotPositive && value <= 0)) {
                continue;
            }
            const int x = pointX(s, a, i, count);
            const int y = valueY(s, a, value);
            if (lines && previous) {
                g.line(previous->first, previous->second, x, y, colour, style);
            }
            if (markersOn(s)) {
                DrawMarker(g, x, y, k, colour, aspectOf(s));
            } else if (!lines) {
                g.setPixel(x, y, colour);
            }
            previous = {x, y};
        }
    }
}

std::optional<Fonts> fontsOf(const GraphParts& parts) {
    // Without a first font no text can be drawn and DrawGraph gives up; a missing second font is
    // replaced by the first.
    if (!parts.fonts.first) {
        return std::nullopt;
    }
    const GraphFont& title = *parts.fonts.first;
    return Fonts{title, parts.fonts.second ? *parts.fonts.second : title};
}

}  // namespace

// Tells how much of the graph a code makes out of date. -2, -4 and -999 to -500 touch the data, -7
// to -5 the legend too; any other code, such as -3 or 0, repaints everything.
GraphRedraw RedrawOfCode(int code) {
    if (code == -2 || code == -4 || (code <= -500 && code >= -999)) {
        return GraphRedraw::Data;
    }
    if (code >= -7 && code <= -5) {
        return GraphRedraw::DataAndLegend;
    }
    return GraphRedraw::Everything;
}

void SetPlotArea(GraphSettings& settings) {
    // A left edge of 0 marks the area as not set. Any other value keeps all four entries as they
    // are, so a second call changes nothing.
    if (settings.entry(ge::kPlotLeft) != 0) {
        return;
    }
    const int code = settings.entry(ge::kScreenMode);
    // Stands unless a row of the table names the screen mode.
    PlotArea area = kOtherPlotArea;
    for (const PlotAreaRow& row : kPlotAreas) {
        if (row.codes[0] == code || row.codes[1] == code) {
            area = row.area;
        }
    }
    settings.set(ge::kPlotLeft, area.left);
    settings.set(ge::kPlotBottom, area.bottom);
    settings.set(ge::kPlotWidth, area.width);
    settings.set(ge::kPlotHeight, area.height);
}

// Sets the Y range and the digits of its labels, and returns whether the range changed. After a
// change the Y labels on the screen are out of date, and DrawGraph writes them again only with
// GraphRedraw::Everything.
bool ScaleGraph(GraphSettings& settings, const GraphPoints& points) {
    const YLimits before{settings.yMinimum, settings.yMaximum};
    YLimits limits = before;
    // With -1 the range comes from the settings alone and the points are not looked at.
    if (settings.entry(ge::kFixedYRange) == -1) {
        limits = OpenYLimits(limits);
        settings.labelDigits = NiceStepOf(limits.maximum - limits.minimum).digitPosition;
    } else {
        std::vector<double> values;
        const int count = pointsDrawn(settings, points);
        for (int k = 0; k < channelsDrawn(settings, points); ++k) {
            const std::vector<double>& line = points.values[static_cast<std::size_t>(k)];
            // Only the points that will be drawn count, and a single infinite or NaN value must
            // not spoil the range.
            std::copy_if(line.begin(), line.begin() + count, std::back_inserter(values),
                         [](double v) { return std::isfinite(v); });
        }
        limits = AutoscaleY(values, limits, true);
        settings.labelDigits = RoundYLimits(limits);
    }
    settings.yMinimum = limits.minimum;
    settings.yMaximum = limits.maximum;
    return limits.minimum != before.minimum || limits.maximum != before.maximum;
}

int XAxisFormatOf(const GraphSettings& settings, const GraphPoints& points) {
    const int format = settings.entry(ge::kXAxisFormat);
    // A format set to 0, 1 or 2 is taken as it is; any other value leaves the choice to the time
    // span of the points drawn.
    if (format >= 0 && format <= 2) {
        return format;
    }
    const int count = pointsDrawn(settings, points);
    // Checked before front() and count - 1 are used, which need at least one point.
    if (count < 1) {
        return 1;
    }
    const std::string& firstDate = points.dates.front();
    const std::string& lastDate = points.dates[static_cast<std::size_t>(count - 1)];
    const std::string& first = points.times.front();
    const std::string& last = points.times[static_cast<std::size_t>(count - 1)];
    // The largest unit that differs between the first and last point decides. 10:15:00 to 10:40:00
    // on one day gives 2, 10:59:50 to 11:00:10 gives 1, and two different dates give 0. Equal
    // times give 1.
    if (firstDate != lastDate) {
        return 0;
    }
    // The time texts are read as two-character fields at 0, 3 and 6; substr throws when a start
    // lies beyond the end of the text.
    if (first.substr(0, 2) != last.substr(0, 2)) {
        return 1;
    }
    if (first.substr(3, 2) != last.substr(3, 2)) {
        return 2;
    }
    return first.substr(6, 2) != last.substr(6, 2) ? 2 : 1;
}

std::string ShortTimeLabel(int format, const std::string& date, const std::string& time) {
    // A field the text is too short for becomes two spaces, so labels keep their length of five
    // characters.
    const auto part = [](const std::string& text, std::size_t at) {
        return text.size() >= at + 2 ? text.substr(at, 2) : std::string("  ");
    };
    // For the date 07-24-91 and the time 13:45:10, format 0 gives 24:13, format 2 gives 45:10 and
    // any other 13:45.
    switch (format) {
        case 0:
            return part(date, 3) + ":" + part(time, 0);
        case 2:
            return part(time, 3) + ":" + part(time, 6);
        default:
            return part(time, 0) + ":" + part(time, 3);
    }
}

// Paints the graph as far as the redraw asks. Title, screen frame and Y labels belong to
// Everything alone; the other kinds leave them on the screen, so those kinds suit only changes
// that do not touch them.
void DrawGraph(GraphParts& parts, const GraphPoints& points, GraphRedraw redraw) {
    const std::optional<Fonts> fonts = fontsOf(parts);
    if (!fonts) {
        return;
    }
    GraphSettings& s = parts.graph;
    Graphics& g = parts.machine.graphics;
    const PlotArea area = plotAreaOf(s);
    if (redraw == GraphRedraw::Everything) {
        drawScreenFrame(g, s);
        drawTitle(parts, *fonts);
        drawPlotFrame(g, s, area, false);
        drawYLabels(parts, *fonts, area);
        drawXLabels(parts, *fonts, area, points);
    } else {
        // The labels under the axis follow the points of a time move.
        g.box(area.left - kLabelGap * 4, area.bottom + 1, area.right() + kLabelGap * 4,
              area.bottom + 4 * lineHeight(fonts->label, s),
              colourOf(s.entry(ge::kBackgroundColour)), true);
        // Markers reach past the plot area's edges.
        g.box(area.left - kMarkerReach, area.top() - kMarkerReach, area.right() + kMarkerReach,
              area.bottom, colourOf(s.entry(ge::kBackgroundColour)), true);
        // The box before this has wiped the plot area and its frame, so both are painted again
        // here, before the divisions and the data that lie on top.
        drawPlotFrame(g, s, area, true);
        drawXLabels(parts, *fonts, area, points);
    }
    // Divisions go under the data, so that grid lines do not cut through the channels' lines.
    drawDivisions(g, s, area);
    drawData(g, s, area, points);
    // The legend goes over the data, which may pass under it; it is drawn
    // again whatever the redraw, as cheap as it is.
    drawLegend(parts, *fonts, area, points, redraw != GraphRedraw::Data);
}

}  // namespace vtx
