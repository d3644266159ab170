#pragma once

#include <string>
#include <vector>

#include "printing/printer_setup.h"

namespace vtx {

struct GraphParts;
class Graphics;
struct GraphPoints;
class GraphSettings;

// The printer's colours of a graph: a white background and plot area, every
// line and text in colour 7 and a dash pattern of its own for each channel.
void SetPrinterColours(GraphSettings& settings);

// The dots a laser printer prints a graph at: 300, 150 or 100 an inch for
// the setup's resolution 3, 2 or any other.
int LaserGraphDotsPerInch(int resolution);

// The graphics screen as a printer's image, every pixel that is not colour
// 0 a black dot: Epson bit-image bands of eight rows from the print
// position, or PCL raster rows at the dots an inch from the cursor. The
// pieces are sent in turn, so an Esc pressed while the graph prints stops
// it at the next.
std::vector<std::string> EpsonGraphImage(const Graphics& graphics);
std::vector<std::string> PclGraphImage(const Graphics& graphics, int dotsPerInch);

// Prints the graph shown: redrawn in the printer's colours, sent as an image
// (on a laser page at the setup's graph row and column), the page ejected,
// then the colours and entries restored. The caller redraws the graph in
// colour. False when the printing was given up.
bool PrintGraph(GraphParts& parts, const PrinterSetup& setup, const GraphPoints& points);

}  // namespace vtx
