/*
 * Builds the escape sequences that show a graphics page as an image, as strings for the caller to
 * write. For sixels, scalePage() first stretches the page to a pixel size as colour indices, and
 * sixelImage() then encodes those in bands of six rows, one colour at a time. For kitty, a
 * finished PNG is turned into base64 and cut into chunks, and the terminal does the scaling. The
 * functions keep no state between calls.
 */
#include "frontend/terminal/terminal_images.h"

#include <algorithm>

namespace vtx {

namespace {

constexpr int kSixelRows = 6;
constexpr char kSixelZero = '?';  // 63: no pixel of the six set
// A repeat is '!', the count and the character, three in all for a count of 4, so four is the
// first length where it saves anything.
constexpr int kShortestRepeat = 4;
// A multiple of four, so every chunk but the last ends on a whole base64 group.
constexpr std::size_t kKittyChunk = 4096;
constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The colours of the page on display, from its bit planes.
std::vector<std::uint8_t> displayedRow(const Graphics& graphics, int y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(graphics.width()));
    for (int x = 0; x < graphics.width(); ++x) {
        row[static_cast<std::size_t>(x)] = graphics.displayedPixel(x, y);
    }
    return row;
}

// Scales 0..255 to 0..100, rounding to the nearest: 128 gives 12927 / 255 = 50, and 255 gives 100.
int percent(std::uint8_t value) {
    return (value * 100 + 127) / 255;
}

void appendRun(std::string& out, char sixel, int count) {
    if (count >= kShortestRepeat) {
        out += '!' + std::to_string(count) + sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// One colour's row of sixels in a band, trailing empty sixels left off.
std::string sixelRow(const ScaledPage& page, int band, std::uint8_t colour) {
    std::string row;
    char run = 0;
    int count = 0;
    int pendingZeros = 0;
    const auto flush = [&] {
        if (count > 0) {
            appendRun(row, run, count);
        }
    };
    for (int x = 0; x < page.width; ++x) {
        int bits = 0;
        for (int k = 0; k < kSixelRows; ++k) {
            const int y = band * kSixelRows + k;
            // The last band may reach below the page; its missing rows leave their bits clear.
            if (y < page.height &&
                page.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
                             static_cast<std::size_t>(x)] == colour) {
                bits |= 1 << k;
            }
        }
        // The top row is bit 0: with rows 0 and 2 set, bits is 1 + 4 = 5 and the character is 63 +
        // 5 = 68, 'D'.
        const char sixel = static_cast<char>(kSixelZero + bits);
        if (sixel == kSixelZero) {
            // Empty sixels are only counted and get written once a set one follows. Those at the
            // end are thus dropped, and a colour absent from the band gives an empty row.
            ++pendingZeros;
            continue;
        }
        // The gap becomes a run of its own: the run before it is written here, and the gap itself
        // by the flush below, as the new sixel differs from it.
        if (pendingZeros > 0) {
            flush();
            run = kSixelZero;
            count = pendingZeros;
            pendingZeros = 0;
        }
        if (sixel != run) {
            flush();
            run = sixel;
            count = 0;
        }
        ++count;
    }
    flush();
    return row;
}

void appendBase64(std::string& out, std::span<const std::uint8_t> bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        // Missing bytes count as zero and their characters become '='. A single byte 0x4D gives
        // 0x4D0000, so indices 19 and 16, and the text "TQ==".
        const unsigned triple = static_cast<unsigned>(bytes[at]) << 16 |
                                (left > 1 ? static_cast<unsigned>(bytes[at + 1]) << 8 : 0) |
                                (left > 2 ? static_cast<unsigned>(bytes[at + 2]) : 0);
        out += kBase64[triple >> 18 & 0x3F];
        out += kBase64[triple >> 12 & 0x3F];
        out += left > 1 ? kBase64[triple >> 6 & 0x3F] : '=';
        out += left > 2 ? kBase64[triple & 0x3F] : '=';
    }
}

}  // namespace

ScaledPage scalePage(const Graphics& graphics, int width, int height) {
    ScaledPage page;
    if (width <= 0 || height <= 0 || graphics.width() <= 0 || graphics.height() <= 0) {
        return page;
    }
    page.width = width;
    page.height = height;
    for (int index = 0; index < Graphics::kColours; ++index) {
        page.colours[static_cast<std::size_t>(index)] = graphics.displayColour(index);
    }
    page.indices.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    int sourceY = -1;
    std::vector<std::uint8_t> source;
    for (int y = 0; y < height; ++y) {
        const int fromY = y * graphics.height() / height;
        // When enlarging, several rows come from one source row: 200 rows shown on 400 use each
        // twice. The row is read from the graphics only when it changes.
        if (fromY != sourceY) {
            source = displayedRow(graphics, fromY);
            sourceY = fromY;
        }
        for (int x = 0; x < width; ++x) {
            page.indices.push_back(source[static_cast<std::size_t>(x * graphics.width() / width)]);
        }
    }
    return page;
}

std::string sixelImage(const ScaledPage& page) {
    // The 1 in the header leaves pixels without a set bit as they are, and the quoted part gives
    // square pixels and the image size.
    std::string out =
        "\x1bP0;1;0q\"1;1;" + std::to_string(page.width) + ';' + std::to_string(page.height);
    std::array<bool, Graphics::kColours> used{};
    for (const std::uint8_t index : page.indices) {
        used[index & 0x0F] = true;
    }
    for (int index = 0; index < Graphics::kColours; ++index) {
        if (used[static_cast<std::size_t>(index)]) {
            const Rgb c = page.colours[static_cast<std::size_t>(index)];
            out += '#' + std::to_string(index) + ";2;" + std::to_string(percent(c.r)) + ';' +
                   std::to_string(percent(c.g)) + ';' + std::to_string(percent(c.b));
        }
    }
    // Rounds up, so 200 rows make 205 / 6 = 34 bands, the last with only 2 rows.
    const int bands = (page.height + kSixelRows - 1) / kSixelRows;
    for (int band = 0; band < bands; ++band) {
        bool first = true;
        for (int index = 0; index < Graphics::kColours; ++index) {
            const std::string row = sixelRow(page, band, static_cast<std::uint8_t>(index));
            if (row.empty()) {
                continue;
            }
            // '$' goes back to the start of the band, so the colours are laid over one another;
            // '-' below moves down to the next band.
            out += first ? "" : "$";
            out += '#' + std::to_string(index) + row;
            first = false;
        }
        if (band + 1 < bands) {
            out += '-';
        }
    }
    out += "\x1b\\";
    return out;
}

std::string kittyImage(std::span<const std::uint8_t> png, int columns, int rows) {
    std::string data;
    appendBase64(data, png);
    std::string out;
    // The test for 0 sends one chunk even for empty data. 5000 characters make two: 4096 with m=1
    // for more to come, then 904 with m=0.
    for (std::size_t at = 0; at < data.size() || at == 0; at += kKittyChunk) {
        const bool last = at + kKittyChunk >= data.size();
        out += "\x1b_G";
        if (at == 0) {
            // Only the first chunk carries the settings. C=1 keeps the cursor in place, and q=2
            // stops replies, which would arrive among the key input.
            out += "a=T,f=100,i=1,c=" + std::to_string(columns) + ",r=" + std::to_string(rows) +
                   ",C=1,q=2,";
        }
        out += last ? "m=0;" : "m=1;";
        out += std::string_view(data).substr(at, kKittyChunk);
        out += "\x1b\\";
    }
    return out;
}

std::string kittyRemoveImages() {
    return "\x1b_Ga=d,q=2\x1b\\";
}

// Asks with a one-pixel kitty query, then for the device attributes. A terminal without the kitty
// protocol still answers the second, so a reply to that alone tells the two apart.
std::string imageProtocolQueries() {
    return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";
}

}  // namespace vtx
