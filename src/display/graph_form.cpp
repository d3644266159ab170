/*
 * Turns the field texts of a graph settings form into a graph choice and a settings record, and
 * checks those texts beforehand. Both kinds of graph share the code: GraphFieldsOf picks the table
 * of field numbers, and the rest reads the texts through it. CheckGraphForm can write a corrected
 * start channel and channel count back into the texts, so GraphChoiceOf and ApplyGraphForm see the
 * corrections only when they run after it. Nothing is kept between calls.
 */
#include "display/graph_form.h"

#include <algorithm>
#include <cstddef>

#include "acquisition/card_tables.h"
#include "display/display_card_types.h"
#include "display/display_form.h"
#include "formats/field_codec.h"
#include "graphs/graph_settings.h"
#include "support/messages/message_table.h"
#include "support/strings.h"

namespace vtx {

namespace ge = graph_entry;

namespace {

// The adapter code and the channel limit are both 5 but independent; changing one must not change
// the other.
constexpr int kEgaCode = 5;
constexpr int kEgaChannels = 5;

std::string screen2(int number) {
    return MessageText(MessageModule::Screen2, number);
}

int numberOf(const std::vector<std::string>& texts, int field) {
    return static_cast<int>(DigitsToLong(FieldText(texts, field)));
}

// Field number 0 answers no before the texts are read, so a setting the form lacks counts as off.
bool yes(const std::vector<std::string>& texts, int field) {
    return field != 0 && UCase(FieldText(texts, field)) == "Y";
}

// Text that does not parse as a number reads as 0.0.
double realOf(const std::vector<std::string>& texts, int field) {
    return ParseNumber(FieldText(texts, field)).value_or(0.0);
}

// The field must already exist in the texts, since the vector is not grown here.
void setNumber(std::vector<std::string>& texts, int field, int value) {
    texts[static_cast<std::size_t>(field)] = std::to_string(value);
}

// The X-axis format letters; anything else is chosen from the data.
int xFormatOf(const std::string& letters) {
    const std::string text = UCase(letters);
    if (text == "DH") {
        return 0;
    }
    if (text == "HM") {
        return 1;
    }
    return text == "MS" ? 2 : 3;
}

}  // namespace

const GraphFormFields& GraphFieldsOf(GraphKind kind) {
    return kind == GraphKind::RealTime ? kRealTimeGraphFields : kStoredGraphFields;
}

std::string GraphFormName(GraphKind kind) {
    return kind == GraphKind::RealTime ? "GphSetI" : "GphSet";
}

std::string GraphCheckSet(GraphKind kind) {
    return kind == GraphKind::RealTime ? "DtTmGphI" : "DtTmGph";
}

GraphChoice GraphChoiceOf(GraphKind kind, const std::vector<std::string>& texts) {
    const GraphFormFields& f = GraphFieldsOf(kind);
    GraphChoice choice;
    choice.cardType = CardTypeOfChoice(FieldText(texts, f.cardType));
    // Resultants belong to no card, so the card field is ignored and 1 is used.
    choice.card = choice.cardType == card_type::kResultants ? 1 : numberOf(texts, f.card);
    choice.start = std::max(1, numberOf(texts, f.start));
    choice.channels = std::max(1, numberOf(texts, f.channels));
    choice.points = std::max(2, numberOf(texts, f.points));
    if (kind == GraphKind::RealTime) {
        // Together with the lower bound above this keeps a real-time count within 2 to 499: an
        // entry of 1 gives 2, one of 600 gives 499. The return comes here because the real-time
        // table has 0 for the fields read below.
        choice.points = std::min(choice.points, kRealTimeGraphPoints);
        return choice;
    }
    // Only "PA" turns this off; a blank or any other text counts as present.
    choice.present = UCase(FieldText(texts, f.displayType)) != "PA";
    choice.between = UCase(FieldText(texts, f.key)) == "I";
    choice.cumulative = yes(texts, f.cumulative);
    choice.autoPrint = yes(texts, f.autoPrint);
    choice.initialDate = FieldText(texts, f.initialDate);
    choice.initialTime = FieldText(texts, f.initialTime);
    choice.finalDate = FieldText(texts, f.finalDate);
    choice.finalTime = FieldText(texts, f.finalTime);
    return choice;
}

void ApplyGraphForm(GraphSettings& settings, GraphKind kind,
                    const std::vector<std::string>& texts) {
    const GraphFormFields& f = GraphFieldsOf(kind);
    const std::string style = UCase(FieldText(texts, f.plotStyle));
    // Switches are stored as -1 for on and 0 for off. Style "B" sets the markers and "P" points
    // only; any other letter clears both, so no earlier style survives.
    settings.set(ge::kMarkers, style == "B" ? -1 : 0);
    settings.set(ge::kPointsOnly, style == "P" ? -1 : 0);
    settings.set(ge::kOwnDashPatterns, yes(texts, f.ownStyles) ? -1 : 0);
    settings.set(ge::kGridLines, yes(texts, f.grid) ? -1 : 0);
    settings.set(ge::kChannels, std::max(1, numberOf(texts, f.channels)));
    for (std::size_t k = 0; k < settings.colours.size(); ++k) {
        // Colour k is read from field firstColour + k, so a form's colour fields must be
        // consecutive. The tables leave six places before the background field: 10 to 15
        // real-time, 13 to 18 stored.
        settings.colours[k] = numberOf(texts, f.firstColour + static_cast<int>(k));
    }
    settings.set(ge::kBackgroundColour, numberOf(texts, f.background));
    settings.set(ge::kDrawingColour, numberOf(texts, f.drawing));
    settings.set(ge::kTitleColour, numberOf(texts, f.titleColour));
    settings.set(ge::kAxisTitleColour, numberOf(texts, f.axisTitleColour));
    settings.set(ge::kPlotAreaColour, numberOf(texts, f.plotAreaColour));
    settings.set(ge::kYDivisions, std::max(2, numberOf(texts, f.divisions)));
    settings.set(ge::kFixedYRange, yes(texts, f.fixedRange) ? -1 : 0);
    settings.yMinimum = realOf(texts, f.yMinimum);
    settings.yMaximum = realOf(texts, f.yMaximum);
    settings.title = FieldText(texts, f.title);
    settings.yTitle = FieldText(texts, f.yTitle);
    // Taken from GraphChoiceOf so that the record and the choice hold the same limited count.
    settings.set(ge::kPoints, GraphChoiceOf(kind, texts).points);
    // A form without the field gets 3, the same code as unrecognised letters.
    settings.set(ge::kXAxisFormat, f.xFormat == 0 ? 3 : xFormatOf(FieldText(texts, f.xFormat)));
}

// Refusals return at once, while notices gather and let the form through with corrected numbers.
SettingsVerdict CheckGraphForm(const GeneralSettings& settings, bool monitoring, int adapterCode,
                               GraphKind kind, std::vector<std::string>& texts) {
    const GraphFormFields& f = GraphFieldsOf(kind);
    SettingsVerdict verdict;
    const int cardType = CardTypeOfChoice(FieldText(texts, f.cardType));
    if (cardType == 0) {
        verdict.refusal = screen2(14);
        return verdict;
    }
    if (!CardNumberInstalled(settings, cardType, numberOf(texts, f.card), verdict.refusal)) {
        return verdict;
    }
    int start = std::max(1, numberOf(texts, f.start));
    int channels = std::max(1, numberOf(texts, f.channels));
    const DisplayCardType* type = FindDisplayCardType(cardType);
    const int limit = type != nullptr ? type->channelLimit : channels;
    // Moves the start back so that the channels end on the last one. With a limit of 16, start 20
    // and 4 channels become start 13, and the next test then passes because 13 + 4 - 1 is 16.
    if (start > limit) {
        channels = std::min(channels, limit);
        start = limit - channels + 1;
        verdict.notices.push_back(screen2(15));
    }
    // Here the start is kept and the count cut: with a limit of 16, start 10 and 10 channels leave
    // 7.
    if (start + channels - 1 > limit) {
        channels = limit - start + 1;
        verdict.notices.push_back(screen2(16));
    }
    if (adapterCode == kEgaCode && channels > kEgaChannels) {
        channels = kEgaChannels;
        verdict.notices.push_back(screen2(13));
    }
    // The fields are rewritten only after a notice. A start or count merely raised to 1 stays as
    // typed, and GraphChoiceOf raises it again in the same way.
    if (!verdict.notices.empty()) {
        setNumber(texts, f.start, start);
        setNumber(texts, f.channels, channels);
        verdict.adjusted = true;
    }
    // Comes last because it needs the channel count already cut to fit.
    if (kind == GraphKind::Stored) {
        const SettingsFields stored{f.cardType,    f.card,        f.start,     f.displayType, f.key,
                                    f.initialDate, f.initialTime, f.finalDate, f.finalTime};
        SettingsVerdict rest = CheckDisplaySettings(settings, monitoring, stored, channels, texts);
        verdict.refusal = rest.refusal;
    }
    return verdict;
}

}  // namespace vtx
