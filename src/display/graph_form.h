#pragma once

#include <string>
#include <vector>

#include "display/display_settings.h"
#include "graphs/graph_names.h"

namespace vtx {

class GraphSettings;
struct GeneralSettings;

// Where a graph settings form ("GphSetI" real-time, "GphSet" stored) keeps
// each setting; 0 for one the form does not have.
struct GraphFormFields {
    int name, cardType, title, card, displayType, key, plotStyle, ownStyles, channels, start, grid,
        firstColour, background, drawing, titleColour, axisTitleColour, plotAreaColour, initialDate,
        initialTime, finalDate, finalTime, cumulative, divisions, fixedRange, yMinimum, yMaximum,
        yTitle, points, xFormat, autoPrint;
};

inline constexpr GraphFormFields kRealTimeGraphFields = {1, 2,  3,  4,  0,  0,  5,  6,  7, 8,
                                                         9, 10, 16, 17, 18, 19, 20, 0,  0, 0,
                                                         0, 0,  21, 22, 23, 24, 25, 26, 0, 0};
inline constexpr GraphFormFields kStoredGraphFields = {1,  2,  3,  4,  5,  6,  7,  9,  10, 11,
                                                       12, 13, 19, 20, 21, 22, 23, 24, 25, 26,
                                                       27, 28, 29, 30, 31, 32, 33, 34, 35, 8};

const GraphFormFields& GraphFieldsOf(GraphKind kind);
// The form of the kind and the check set it runs with.
std::string GraphFormName(GraphKind kind);
std::string GraphCheckSet(GraphKind kind);

// A real-time graph holds at most this many points, so that the point
// count of a redraw code never reads as a full redraw.
inline constexpr int kRealTimeGraphPoints = 499;

// What a graph's form chose beside the settings record.
struct GraphChoice {
    int cardType = 0;
    int card = 0;
    int start = 1;
    int channels = 1;
    int points = 2;
    bool present = false;  // stored: the newest records ("PR")
    bool between = false;  // stored: initial to final ("I")
    bool cumulative = false;
    bool autoPrint = false;
    std::string initialDate, initialTime, finalDate, finalTime;
};
GraphChoice GraphChoiceOf(GraphKind kind, const std::vector<std::string>& texts);

// The form's settings into the graph settings record (on top of the
// defaults): plot style, dash patterns, grid, colours, Y divisions and
// range, titles, points and the X-axis format. Divisions and points below 2
// are raised to 2.
void ApplyGraphForm(GraphSettings& settings, GraphKind kind, const std::vector<std::string>& texts);

// The checks of an accepted graph form: the card number installed (SCREEN2
// 14), the start channel and the channel count within the card type's
// channels (SCREEN2 15 and 16), at most 5 channels on the EGA screen (code
// 5, SCREEN2 13), and for stored graphs present records only while
// monitoring runs and a final date not before the initial one. Adjusted
// values are written into the texts.
SettingsVerdict CheckGraphForm(const GeneralSettings& settings, bool monitoring, int adapterCode,
                               GraphKind kind, std::vector<std::string>& texts);

}  // namespace vtx
