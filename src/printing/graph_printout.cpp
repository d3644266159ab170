#include "printing/graph_printout.h"

#include <string_view>

#include "graphs/graph_draw.h"
#include "graphs/graph_parts.h"
#include "graphs/graph_settings.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "printing/print_job.h"
#include "printing/printer_codes.h"
#include "printing/printer_send.h"

namespace vtx {

namespace {

using printer_code::kEsc;

// Colour 7 for whatever the printer prints black.
constexpr int kPrintedColour = 7;
constexpr int kGraphColourEntries[] = {graph_entry::kTitleColour, graph_entry::kDrawingColour,
                                       graph_entry::kAxisTitleColour};

// Epson bit images at 90 dots an inch across (ESC * 6) and 72 rows an inch
// down: a band of eight rows is 24/216 inch of paper feed.
constexpr char kEpsonDensity = 6;
constexpr int kBandRows = 8;
constexpr char kBandFeed = 24;

struct LaserResolution {
    int setting;
    int dotsPerInch;
};
constexpr LaserResolution kLaserResolutions[] = {{3, 300}, {2, 150}};
constexpr int kOtherLaserDotsPerInch = 100;

std::string escape(std::string_view rest) {
    return std::string(1, kEsc) + std::string(rest);
}

bool black(const Graphics& graphics, int x, int y) {
    return graphics.pixel(x, y) != 0;
}

// The columns of the band from row `top`, the top row in each byte's high bit.
std::string epsonBand(const Graphics& graphics, int top) {
    const int width = graphics.width();
    std::string band = escape(std::string(1, '*')) + kEpsonDensity +
                       static_cast<char>(width & 0xFF) + static_cast<char>(width >> 8);
    for (int x = 0; x < width; ++x) {
        unsigned bits = 0;
        for (int pin = 0; pin < kBandRows; ++pin) {
            if (black(graphics, x, top + pin)) {
                bits |= 0x80U >> pin;
            }
        }
        band += static_cast<char>(bits);
    }
    return band + LineEnd(PrinterFamily::Epson);
}

// One PCL raster row, unencoded, the leftmost dot in each byte's high bit.
std::string pclRow(const Graphics& graphics, int y) {
    const int bytes = (graphics.width() + 7) / 8;
    std::string row = escape("*b" + std::to_string(bytes) + "W");
    for (int at = 0; at < bytes; ++at) {
        unsigned bits = 0;
        for (int dot = 0; dot < 8; ++dot) {
            if (black(graphics, at * 8 + dot, y)) {
                bits |= 0x80U >> dot;
            }
        }
        row += static_cast<char>(bits);
    }
    return row;
}

// The pieces of the printed page: on a laser page the graph's place first,
// the eject last.
std::vector<std::string> graphPage(const PrinterSetup& setup, const Graphics& graphics) {
    std::vector<std::string> page;
    if (setup.family == PrinterFamily::Laser) {
        page.push_back(LaserGraphPosition(setup));
        const std::vector<std::string> image =
            PclGraphImage(graphics, LaserGraphDotsPerInch(setup.graphResolution));
        page.insert(page.end(), image.begin(), image.end());
    } else {
        page = EpsonGraphImage(graphics);
    }
    page.push_back(PageEject(setup.family));
    return page;
}

// The printer's reply flag for as long as the graph prints, and the job
// handed to the printer at the end.
class GraphJob {
  public:
    GraphJob(Services& system, const PrinterSetup& setup) : system_(system), setup_(setup) {
        system_.global.ReplyFlag = kPrintingReply;
    }
    ~GraphJob() {
        if (system_.global.ReplyFlag == kPrintingReply) {
            system_.global.ReplyFlag.clear();
        }
        system_.machine.printers.port(setup_.port).finishJob();
    }
    GraphJob(const GraphJob&) = delete;
    GraphJob& operator=(const GraphJob&) = delete;

    bool send(std::string_view codes) {
        return SendToPrinter(system_, setup_, codes, PrintedPart::Control);
    }

  private:
    Services& system_;
    const PrinterSetup& setup_;
};

}  // namespace

void SetPrinterColours(GraphSettings& settings) {
    settings.set(graph_entry::kBackgroundColour, 0);
    settings.set(graph_entry::kPlotAreaColour, 0);
    for (const int entry : kGraphColourEntries) {
        settings.set(entry, kPrintedColour);
    }
    settings.colours.fill(kPrintedColour);
    settings.set(graph_entry::kOwnDashPatterns, -1);
}

int LaserGraphDotsPerInch(int resolution) {
    for (const LaserResolution& known : kLaserResolutions) {
        if (known.setting == resolution) {
            return known.dotsPerInch;
        }
    }
    return kOtherLaserDotsPerInch;
}

std::vector<std::string> EpsonGraphImage(const Graphics& graphics) {
    std::vector<std::string> image{escape(std::string(1, '3')) + kBandFeed};
    for (int top = 0; top < graphics.height(); top += kBandRows) {
        image.push_back(epsonBand(graphics, top));
    }
    image.push_back(escape("2"));
    return image;
}

std::vector<std::string> PclGraphImage(const Graphics& graphics, int dotsPerInch) {
    std::vector<std::string> image{escape("*t" + std::to_string(dotsPerInch) + "R") +
                                   escape("*r1A")};
    for (int y = 0; y < graphics.height(); ++y) {
        image.push_back(pclRow(graphics, y));
    }
    image.push_back(escape("*rB"));
    return image;
}

bool PrintGraph(GraphParts& parts, const PrinterSetup& setup, const GraphPoints& points) {
    const GraphSettings colours = parts.graph;
    SetPrinterColours(parts.graph);
    DrawGraph(parts, points, GraphRedraw::Everything);
    bool printed = true;
    {
        GraphJob job(parts, setup);
        for (const std::string& piece : graphPage(setup, parts.machine.graphics)) {
            if (!job.send(piece)) {
                printed = false;
                break;
            }
        }
    }
    parts.graph = colours;
    return printed;
}

}  // namespace vtx
