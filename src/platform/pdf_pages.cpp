/*
 * Renders a printed job as a PDF held in a string. PdfOfJob opens one cairo PDF surface that
 * writes into the string, then for each page sets the sheet size and draws the graphics, followed
 * by the text. Positions are in points, 72 to the inch, and each character takes one column of the
 * page's pitch. The surface must be finished before the string is complete.
 */
#include "platform/pdf_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <memory>

#include "platform/cp437.h"

namespace vtx {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kLineHeight = kPointsPerInch / 6;
constexpr double kLetterWidth = 8.5 * kPointsPerInch;
constexpr double kLetterLength = 11 * kPointsPerInch;
// The share of a line that the characters' height takes, and where the
// baseline lies in it.
constexpr double kGlyphHeight = 0.8;
constexpr double kBaseline = 0.78;
constexpr double kMeasureSize = 10;

// Cairo delivers the document in pieces. The closure is the target string, which has to outlive
// the surface.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct SheetSize {
    double width;
    double height;
};

SheetSize sheetOf(const PrintedPage& page, double columnWidth) {
    std::size_t widest = 0;
    for (const std::string& line : page.lines) {
        widest = std::max(widest, line.size());
    }
    const double width = page.landscape ? kLetterLength : kLetterWidth;
    const double height = page.pageLines * kLineHeight;
    // One spare column is added to the widest line. At 10 characters an inch a column is 7.2
    // points: 80 characters need 583.2 and fit the 612 of a letter sheet, 90 need 655.2 and widen
    // it.
    return {std::max(width, (static_cast<double>(widest) + 1) * columnWidth), height};
}

// A fixed-pitch font whose characters advance by exactly one column.
void chooseFont(cairo_t* cr, double columnWidth) {
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kMeasureSize);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "0", &extents);
    // The fallback keeps the division below from meeting a zero advance.
    const double advance = extents.x_advance > 0 ? extents.x_advance : kMeasureSize * 0.6;
    cairo_matrix_t matrix;
    // Width and height scale separately. If "0" advances 6 at size 10, a 7.2 point column gives a
    // horizontal scale of 12, and 12 * 0.6 is 7.2 again.
    cairo_matrix_init_scale(&matrix, kMeasureSize * columnWidth / advance,
                            kLineHeight * kGlyphHeight);
    cairo_set_font_matrix(cr, &matrix);
}

// The page's graphics, black where the printer put its dots, at their
// place and resolution on the sheet.
void drawGraphics(cairo_t* cr, const PrintedRaster& raster) {
    if (raster.empty() || raster.dotsPerInch <= 0 || raster.rowsPerInch <= 0) {
        return;
    }
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> dots(
        cairo_image_surface_create(CAIRO_FORMAT_A8, raster.width, raster.height),
        cairo_surface_destroy);
    cairo_surface_flush(dots.get());
    unsigned char* data = cairo_image_surface_get_data(dots.get());
    const int stride = cairo_image_surface_get_stride(dots.get());
    // A surface that could not be created has no pixel data.
    if (data == nullptr) {
        return;
    }
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            data[static_cast<std::ptrdiff_t>(y) * stride + x] = raster.black(x, y) ? 255 : 0;
        }
    }
    // Cairo has to be told that the pixels were changed directly, or it may draw from stale
    // contents.
    cairo_surface_mark_dirty(dots.get());
    cairo_save(cr);
    // After scaling, one unit is one dot, so the raster's left and top below are given in dots. At
    // 144 dots an inch the factor is 0.5.
    cairo_scale(cr, kPointsPerInch / raster.dotsPerInch, kPointsPerInch / raster.rowsPerInch);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask_surface(cr, dots.get(), raster.left, raster.top);
    cairo_restore(cr);
}

void drawPage(cairo_t* cr, const PrintedPage& page, double columnWidth) {
    drawGraphics(cr, page.graphics);
    chooseFont(cr, columnWidth);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (std::size_t row = 0; row < page.lines.size(); ++row) {
        if (page.lines[row].find_first_not_of(' ') == std::string::npos) {
            continue;
        }
        // Cairo places text by its baseline: row 0 sits at 0.78 * 12 = 9.36 points.
        cairo_move_to(cr, 0, (static_cast<double>(row) + kBaseline) * kLineHeight);
        cairo_show_text(cr, cp437ToUtf8(page.lines[row]).c_str());
    }
    cairo_show_page(cr);
}

}  // namespace

std::string PdfOfJob(const PrintedJob& job) {
    if (job.pages.empty()) {
        return {};
    }
    std::string document;
    const auto columnWidth = [](const PrintedPage& page) {
        return kPointsPerInch / page.charactersPerInch;
    };
    // The surface needs a size when it is created; the loop sets it again for each page, before
    // anything is drawn on it.
    const SheetSize first = sheetOf(job.pages.front(), columnWidth(job.pages.front()));
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(appendBytes, &document, first.width, first.height),
        cairo_surface_destroy);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                                cairo_destroy);
    for (const PrintedPage& page : job.pages) {
        const SheetSize sheet = sheetOf(page, columnWidth(page));
        cairo_pdf_surface_set_size(surface.get(), sheet.width, sheet.height);
        drawPage(cr.get(), page, columnWidth(page));
    }
    // Finishing writes the rest of the document through appendBytes, so the status and the string
    // count only after it.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    return document;
}

}  // namespace vtx
