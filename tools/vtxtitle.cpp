// Draws the title picture that start-up shows on EGA and VGA colour displays
// and writes it as a PCX file that carries its 16 colours:
//   vtxtitle LARGE.glyphs SMALL.glyphs OUTPUT.PCX
// The large font draws the program's name and subtitle, the small one the
// chart's scale.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "formats/graph_font.h"
#include "formats/pcx_writer.h"
#include "platform/graphics.h"

namespace {

// The EGA's default colours by number.
enum Colour : std::uint8_t {
    kBlack = 0,
    kBlue = 1,
    kCyan = 3,
    kLightGrey = 7,
    kDarkGrey = 8,
    kLightGreen = 10,
    kLightCyan = 11,
    kLightRed = 12,
    kYellow = 14,
    kWhite = 15,
};

// The size of the Ega640x350 mode that main selects. Centring and the frame are worked out from
// these two numbers, so they must change together with the mode.
constexpr int kWidth = 640;
constexpr int kHeight = 350;

constexpr const char* kName = "VANTRIX";
constexpr const char* kSubtitle = "Data Acquisition, Monitoring and Control";
constexpr double kNameScale = 6;
constexpr int kNameTop = 30;
constexpr int kShadowOffset = 4;
constexpr int kRuleY = 124;
constexpr int kSubtitleTop = 134;
constexpr int kSubtitleWidest = 560;
// Ordered from largest to smallest, because drawSubtitle stops at the first scale that fits;
// another order could pick a smaller size than necessary.
constexpr double kSubtitleScales[] = {2, 1.5, 1};

// The chart: a settling trend with its samples marked, a slower channel dashed.
struct Chart {
    // Pixel positions of the plot's edges, giving a width of 416 and a height of 148. The gauges
    // use the same top and bottom, so moving the chart vertically moves them too.
    int left = 112, top = 170, right = 528, bottom = 318;
    int columns = 6, rows = 4;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
constexpr std::uint16_t kGridStyle = 0x8888;
// Twelve set bits and then four clear ones: drawTrace draws twelve steps and skips four.
constexpr std::uint16_t kDashedStyle = 0xFFF0;
constexpr std::uint16_t kSolidStyle = 0xFFFF;
// In pixels along x. The 416-pixel width is exactly eight of these steps, which leaves seven
// markers between the edges.
constexpr int kMarkerEvery = 52;
constexpr int kLabelGap = 5;

// Bar gauges either side of the chart, as levels of 0..1.
struct Gauge {
    int left;
    double level;
    std::uint8_t colour;
};
constexpr int kGaugeWidth = 12;
constexpr Gauge kGauges[] = {
    {24, 0.72, kLightGreen}, {44, 0.45, kYellow},      {64, 0.88, kLightCyan},
    {564, 0.30, kLightRed},  {584, 0.64, kLightGreen}, {604, 0.52, kYellow},
};

// Reports its own errors on stderr, a parse error with the file and line, and returns an empty
// optional in either case, so the caller only has to test the result.
std::optional<vtx::GraphFont> readFont(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vtxtitle: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    vtx::GlyphSourceResult parsed = vtx::ParseGlyphSource(text);
    if (!parsed.font) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), parsed.line, parsed.error.c_str());
    }
    // A member of a local is not moved implicitly on return, so the move is spelled out to avoid
    // copying the font. After a parse error this passes on the empty optional.
    return std::move(parsed.font);
}

// The width the ink of a text covers: the spacing after its last character
// and the stroke thickness at the right are left out.
int inkWidth(const vtx::GraphFont& font, const std::string& text, double scale) {
    // The spacing is taken off before scaling because both it and the text width are in unscaled
    // font units here.
    return static_cast<int>(
        std::lround((vtx::TextWidth(font, text) - vtx::kCharacterSpacing) * scale));
}

void drawCentred(vtx::Graphics& graphics, const vtx::GraphFont& font, const std::string& text,
                 int top, const vtx::StrokeStyle& style) {
    const int left = (kWidth - inkWidth(font, text, style.scale)) / 2;
    vtx::DrawText(graphics, font, left, top, text, style);
}

// Clears the whole page, so it has to run before the other drawing functions. Both boxes keep
// equal margins: the outer one runs from 6 to 633 across, leaving six pixels free on either side.
void drawFrame(vtx::Graphics& graphics) {
    graphics.clear(kBlue);
    graphics.box(6, 6, kWidth - 7, kHeight - 7, kLightCyan, false);
    graphics.box(10, 10, kWidth - 11, kHeight - 11, kCyan, false);
}

void drawName(vtx::Graphics& graphics, const vtx::GraphFont& font) {
    vtx::StrokeStyle shadow{kBlack, kNameScale, true};
    // Centres the yellow letters alone; the shadow hangs out to the right and below. It is drawn
    // first so that the letters cover it where they overlap.
    const int left = (kWidth - inkWidth(font, kName, kNameScale)) / 2;
    vtx::DrawText(graphics, font, left + kShadowOffset, kNameTop + kShadowOffset, kName, shadow);
    vtx::DrawText(graphics, font, left, kNameTop, kName, {kYellow, kNameScale, true});
    graphics.line(60, kRuleY, kWidth - 61, kRuleY, kLightCyan);
}

// Uses the first scale whose ink fits the permitted width. If even the last is too wide, the
// subtitle is left out without an error.
void drawSubtitle(vtx::Graphics& graphics, const vtx::GraphFont& font) {
    for (const double scale : kSubtitleScales) {
        if (inkWidth(font, kSubtitle, scale) <= kSubtitleWidest) {
            drawCentred(graphics, font, kSubtitle, kSubtitleTop, {kWhite, scale});
            return;
        }
    }
}

void drawGrid(vtx::Graphics& graphics, const Chart& chart) {
    graphics.box(chart.left, chart.top, chart.right, chart.bottom, kBlack, true);
    for (int i = 1; i < chart.columns; ++i) {
        const int x = chart.left + chart.width() * i / chart.columns;
        graphics.line(x, chart.top, x, chart.bottom, kDarkGrey, kGridStyle);
    }
    for (int i = 1; i < chart.rows; ++i) {
        const int y = chart.top + chart.height() * i / chart.rows;
        graphics.line(chart.left, y, chart.right, y, kDarkGrey, kGridStyle);
    }
    // Drawn last so that the border covers the ends of the grid lines.
    graphics.box(chart.left, chart.top, chart.right, chart.bottom, kLightGrey, false);
}

// A reading that settles after a step and then drifts upwards; 0..1 of the
// chart's height over its time span t in 0..1.
double settlingReading(double t) {
    // Five half waves under a decaying envelope. The sine is zero at both ends, so the reading
    // starts at 0.42 and ends at about 0.72; it stays inside 0..1 in between, which matters
    // because traceOf does not clamp.
    const double swing = std::sin(t * 5 * std::numbers::pi) * std::exp(-2.2 * t);
    return 0.42 + 0.26 * swing + 0.3 * t;
}

// A slower channel: a long wave about the middle.
double slowReading(double t) {
    return 0.35 + 0.12 * std::sin(t * 2 * std::numbers::pi + 0.6) + 0.1 * t;
}

// Returns one y per pixel column, both edges included, so the index is the distance from
// chart.left and there are width + 1 entries. Screen y grows downwards, hence the subtraction from
// the bottom: 0.42 * 148 rounds to 62 and gives y = 256.
std::vector<int> traceOf(const Chart& chart, double (*reading)(double)) {
    std::vector<int> ys;
    for (int x = 0; x <= chart.width(); ++x) {
        const double value = reading(static_cast<double>(x) / chart.width());
        ys.push_back(chart.bottom - static_cast<int>(std::lround(value * chart.height())));
    }
    return ys;
}

// The style's bits run along x, so the dashes keep their length on a curve
// drawn one pixel step at a time.
void drawTrace(vtx::Graphics& graphics, const Chart& chart, const std::vector<int>& ys,
               std::uint8_t colour, std::uint16_t style) {
    for (std::size_t i = 1; i < ys.size(); ++i) {
        // Reads the style from its top bit down, repeating every 16 steps. With 0xFFF0, steps 12
        // to 15 select bits 3 to 0, which are clear, and are skipped.
        if ((style >> (15 - i % 16) & 1) == 0) {
            continue;
        }
        const int x = chart.left + static_cast<int>(i);
        graphics.line(x - 1, ys[i - 1], x, ys[i], colour);
        // A second line one pixel lower makes the trace two pixels thick.
        graphics.line(x - 1, ys[i - 1] + 1, x, ys[i] + 1, colour);
    }
}

void drawMarkers(vtx::Graphics& graphics, const Chart& chart, const std::vector<int>& ys) {
    // Starts one interval in and stops short of the right edge, so no marker sits on the border.
    for (int x = kMarkerEvery; x < chart.width(); x += kMarkerEvery) {
        const int y = ys[static_cast<std::size_t>(x)];
        // Four pixels square, reaching one pixel above and one below the two rows of the trace.
        graphics.box(chart.left + x - 2, y - 1, chart.left + x + 1, y + 2, kWhite, true);
    }
}

void drawScale(vtx::Graphics& graphics, const vtx::GraphFont& small, const Chart& chart) {
    const vtx::StrokeStyle label{kLightGrey};
    for (int i = 0; i <= chart.rows; ++i) {
        const std::string text = std::to_string(100 * i / chart.rows);
        // Centres the label on its grid line. The labels count up from the bottom and the grid
        // down from the top, yet they meet because 148 divides evenly by 4: the label 25 belongs
        // to y = 318 - 37 = 281.
        const int y = chart.bottom - chart.height() * i / chart.rows - small.height() / 2;
        // Subtracting the ink width aligns the numbers on the right, kLabelGap pixels before the
        // chart.
        vtx::DrawText(graphics, small, chart.left - kLabelGap - inkWidth(small, text, 1), y, text,
                      label);
    }
}

// Later steps paint over earlier ones: the grid fills the background, the settling trace crosses
// above the slow one, and the markers lie on top. The markers reuse the trace's own points, so
// they sit exactly on it.
void drawChart(vtx::Graphics& graphics, const vtx::GraphFont& small) {
    const Chart chart;
    drawGrid(graphics, chart);
    drawTrace(graphics, chart, traceOf(chart, slowReading), kLightRed, kDashedStyle);
    const std::vector<int> settling = traceOf(chart, settlingReading);
    drawTrace(graphics, chart, settling, kLightGreen, kSolidStyle);
    drawMarkers(graphics, chart, settling);
    drawScale(graphics, small, chart);
}

void drawGauges(vtx::Graphics& graphics) {
    const Chart chart;
    for (const Gauge& gauge : kGauges) {
        const int right = gauge.left + kGaugeWidth - 1;
        // The level is measured from the chart's bottom as in traceOf: 0.72 * 148 rounds to 107,
        // so that bar starts at y = 211.
        const int levelTop =
            chart.bottom - static_cast<int>(std::lround(gauge.level * chart.height()));
        graphics.box(gauge.left, chart.top, right, chart.bottom, kBlack, true);
        graphics.box(gauge.left + 2, levelTop, right - 2, chart.bottom - 2, gauge.colour, true);
        graphics.box(gauge.left, chart.top, right, chart.bottom, kLightGrey, false);
    }
}

bool writePicture(const vtx::Graphics& graphics, const std::filesystem::path& path) {
    // Encoding comes before the file is opened, so a failure here leaves an existing output file
    // untouched.
    const auto picture = vtx::EncodePcx(graphics, graphics.drawPage(), vtx::PcxColours::Carried);
    if (!picture) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(picture->data()),
              static_cast<std::streamsize>(picture->size()));
    // Closing flushes the buffered bytes, so the test below also catches errors that appear only
    // at that point, such as a full disk.
    out.close();
    if (!out) {
        std::error_code ignored;
        // Keeps a half-written picture from being left behind. The error_code overload does not
        // throw, and its result is dropped because the failure is already being returned.
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

}  // namespace

// Exits with 2 for wrong usage, 1 when a font or the output fails, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vtxtitle LARGE.glyphs SMALL.glyphs OUTPUT.PCX\n");
        return 2;
    }
    const auto large = readFont(argv[1]);
    const auto small = readFont(argv[2]);
    // Tested only after both reads, so one run reports problems in both fonts.
    if (!large || !small) {
        return 1;
    }
    vtx::Graphics graphics;
    graphics.setMode(vtx::GraphicsMode::Ega640x350);
    drawFrame(graphics);
    drawName(graphics, *large);
    drawSubtitle(graphics, *large);
    drawChart(graphics, *small);
    drawGauges(graphics);
    if (!writePicture(graphics, argv[3])) {
        std::fprintf(stderr, "vtxtitle: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
