// The fields the program reads and writes by their numbers, checked against
// the form definitions the build compiled into "Forms.Fr": each must exist and
// be of a type that can hold what its readers and writers put there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "formats/form_definition.h"
#include "formats/section_table.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

// What a field must be able to hold.
enum class Holds {
    kText,          // characters: types 1, 2, 17, 22 and 23
    kNumber,        // a numeric type: 3, 4, 5, 10 or 18
    kReal,          // a numeric type with decimals: 4, 5 or 10
    kNumberOrText,  // a number, stored as one or as the text its reader converts
    kLetter,        // one key letter: a letter pair, or a text field one column wide
    kPickList,      // type 22: typing opens the field's pick list
    kBitPattern,    // type 16: the eight positions of a port control word
};

// Fields first, first + step, ... up to last of one section.
struct NamedFields {
    std::string_view section;
    int first = 0;
    int last = 0;
    int step = 1;
    Holds holds = Holds::kText;
    std::string_view letters = {};  // the two letters a letter pair must offer, when fixed
};

constexpr NamedFields kNamedFields[] = {
    // Set Clock: today's date and time as shown, the new date and time as typed.
    {"CLOCK", 1, 4, 1, Holds::kText},

    // General Information: the card type of each of the five card rows, the
    // row's card count and its four base addresses.
    {"GENINF", 1, 25, 6, Holds::kPickList},
    {"GENINF", 2, 26, 6, Holds::kNumber},
    {"GENINF", 3, 6, 1, Holds::kNumber},
    {"GENINF", 9, 12, 1, Holds::kNumber},
    {"GENINF", 15, 18, 1, Holds::kNumber},
    {"GENINF", 21, 24, 1, Holds::kNumber},
    {"GENINF", 27, 30, 1, Holds::kNumber},
    // General Information: the acquisition, disk-write and graph-print intervals.
    {"GENINF", 31, 33, 1, Holds::kNumber},
    // General Information: the option letter P, S, B or N, one too many for a
    // letter pair; the results option and the Control Key, Y or N.
    {"GENINF", 34, 34, 1, Holds::kText},
    {"GENINF", 35, 36, 1, Holds::kLetter, "YN"},
    // General Information: data, screen and graphics directories, and the test
    // description of the status line.
    {"GENINF", 37, 40, 1, Holds::kText},

    // The EXP-16 count; the MTHERM-20 and MAO-8 counts.
    {"EPTOTAL", 1, 1, 1, Holds::kNumber},
    {"MBUSTOT", 1, 2, 1, Holds::kNumber},

    // DAS-8 card: analog start and end channel, the names of slots 1-8, the
    // digital logic key D or R, the names of slots 9-15, digital I/O on, the
    // counter names, counters on.
    {"DASIN", 1, 2, 1, Holds::kNumber},
    {"DASIN", 3, 10, 1, Holds::kText},
    {"DASIN", 11, 11, 1, Holds::kLetter, "DR"},
    {"DASIN", 12, 18, 1, Holds::kText},
    {"DASIN", 19, 19, 1, Holds::kLetter, "YN"},
    {"DASIN", 20, 21, 1, Holds::kText},
    {"DASIN", 22, 22, 1, Holds::kLetter, "YN"},

    // EXP-16 card: start and end channel; the gain as typed ("1,000" reads as
    // 1000); the DAS-8 channel it is wired to and the thermocouple channel
    // range; the thermocouple type list; C or F; the channel names.
    {"EXPIN", 1, 2, 1, Holds::kNumber},
    {"EXPIN", 3, 3, 1, Holds::kText},
    {"EXPIN", 4, 6, 1, Holds::kNumber},
    {"EXPIN", 7, 7, 1, Holds::kPickList},
    {"EXPIN", 8, 8, 1, Holds::kLetter, "CF"},
    {"EXPIN", 9, 24, 1, Holds::kText},

    // PIO card: start and end bit, the port control word, the logic key, the
    // names of bits 1-24 and their direction letters I or O.
    {"PIOIN", 1, 2, 1, Holds::kNumber},
    {"PIOIN", 3, 3, 1, Holds::kBitPattern},
    {"PIOIN", 4, 4, 1, Holds::kLetter, "DR"},
    {"PIOIN", 5, 28, 1, Holds::kText},
    {"PIOIN", 29, 52, 1, Holds::kLetter, "IO"},

    // CTM-05 card, five fields per counter: the use flag X, the point name,
    // the count source, gating and source edge codes.
    {"CTMIN", 1, 21, 5, Holds::kLetter},
    {"CTMIN", 2, 22, 5, Holds::kText},
    {"CTMIN", 3, 23, 5, Holds::kNumber},
    {"CTMIN", 4, 24, 5, Holds::kNumber},
    {"CTMIN", 5, 25, 5, Holds::kNumber},

    // MTHERM-20 board: start and end channel, the interface kind list, the
    // interface card number and bus address, then per channel its name and its
    // letter T or V.
    {"MTH20IN", 1, 2, 1, Holds::kNumber},
    {"MTH20IN", 3, 3, 1, Holds::kPickList},
    {"MTH20IN", 4, 5, 1, Holds::kNumber},
    {"MTH20IN", 6, 44, 2, Holds::kText},
    {"MTH20IN", 7, 45, 2, Holds::kLetter, "TV"},

    // MAO-8 board: start and end output, bus address, the interface kind list,
    // the interface card number, then per output its name and its range letter
    // (up to two characters: "-V").
    {"MAO8IN", 1, 3, 1, Holds::kNumber},
    {"MAO8IN", 4, 4, 1, Holds::kPickList},
    {"MAO8IN", 5, 5, 1, Holds::kNumber},
    {"MAO8IN", 6, 20, 2, Holds::kText},
    {"MAO8IN", 7, 21, 2, Holds::kText},

    // Point parameters: the point name, constant, operator, units, offset,
    // range key, low and high value, value-processing key and sampling divisor.
    {"PTPARAM", 1, 1, 1, Holds::kText},
    {"PTPARAM", 2, 2, 1, Holds::kNumberOrText},
    {"PTPARAM", 3, 4, 1, Holds::kText},
    {"PTPARAM", 5, 5, 1, Holds::kNumberOrText},
    {"PTPARAM", 6, 6, 1, Holds::kText},
    {"PTPARAM", 7, 8, 1, Holds::kNumberOrText},
    {"PTPARAM", 9, 9, 1, Holds::kText},
    {"PTPARAM", 10, 10, 1, Holds::kNumberOrText},
    // Point parameters, digital form: the constant and the offset.
    {"PTPARAMD", 2, 2, 1, Holds::kNumberOrText},
    {"PTPARAMD", 5, 5, 1, Holds::kNumberOrText},

    // Resultant values: the message interval and calculation period, then per
    // resultant its name, its kind letter list and its equation.
    {"RESIN", 1, 2, 1, Holds::kNumber},
    {"RESIN", 3, 48, 3, Holds::kText},
    {"RESIN", 4, 49, 3, Holds::kPickList},
    {"RESIN", 5, 50, 3, Holds::kText},

    // Control Operation Table: per entry its name, the value and alarm flag
    // shown beside it, its state (OFF, ON or AUT) and control type (E, P, O).
    {"CTRLIN", 1, 70, 3, Holds::kText},
    {"CTRLIN", 2, 71, 3, Holds::kText},
    {"CTRLIN", 3, 72, 3, Holds::kText},
    {"CTRLIN", 73, 119, 2, Holds::kText},
    {"CTRLIN", 74, 120, 2, Holds::kText},

    // Equation control: the action key, three schedule blocks of start date,
    // start time and equation (dates and times as typed, "+n" for cycles), the
    // alarm key, HI and LOW alarm values, the two live cells.
    {"CTREQU", 3, 3, 1, Holds::kLetter, "DR"},
    {"CTREQU", 4, 13, 1, Holds::kText},
    {"CTREQU", 14, 15, 1, Holds::kReal},
    {"CTREQU", 16, 17, 1, Holds::kText},
    // Equation control of a digital output: the same without alarms.
    {"CTREQUD", 3, 3, 1, Holds::kLetter, "DR"},
    {"CTREQUD", 4, 14, 1, Holds::kText},

    // On/off control: action key, window mode, the two window equations, the
    // RFKey, ON and OFF values of both windows, the two days with their start
    // and stop times ("ALL" allowed), the alarm key and values, the live cells.
    {"CTRONOFF", 2, 2, 1, Holds::kLetter, "DR"},
    {"CTRONOFF", 3, 3, 1, Holds::kNumber},
    {"CTRONOFF", 4, 5, 1, Holds::kText},
    {"CTRONOFF", 6, 6, 1, Holds::kLetter, "RF"},
    {"CTRONOFF", 7, 10, 1, Holds::kReal},
    {"CTRONOFF", 11, 11, 1, Holds::kNumber},
    {"CTRONOFF", 12, 13, 1, Holds::kText},
    {"CTRONOFF", 14, 14, 1, Holds::kNumber},
    {"CTRONOFF", 15, 17, 1, Holds::kText},
    {"CTRONOFF", 18, 19, 1, Holds::kReal},
    {"CTRONOFF", 20, 21, 1, Holds::kText},

    // Proportional control: action key, bias, measured-variable equation,
    // setpoint, the three gains, control interval, alarm key and values, the
    // limit key, output low and high limit, the live cells.
    {"CTRPROP", 2, 2, 1, Holds::kLetter, "DR"},
    {"CTRPROP", 3, 3, 1, Holds::kNumber},
    {"CTRPROP", 4, 4, 1, Holds::kText},
    {"CTRPROP", 5, 8, 1, Holds::kReal},
    {"CTRPROP", 9, 9, 1, Holds::kNumber},
    {"CTRPROP", 10, 10, 1, Holds::kText},
    {"CTRPROP", 11, 12, 1, Holds::kReal},
    {"CTRPROP", 13, 13, 1, Holds::kLetter, "YN"},
    {"CTRPROP", 14, 15, 1, Holds::kReal},
    {"CTRPROP", 16, 17, 1, Holds::kText},

    // Printer page: left and right margin, the font VC, C or R, the printer
    // family, the port, the orientation, top and bottom margin, page length,
    // graph resolution, graph row and column. The numbers also go to the
    // printer as the digits entered.
    {"PRNPAGE", 1, 2, 1, Holds::kNumberOrText},
    {"PRNPAGE", 3, 3, 1, Holds::kText},
    {"PRNPAGE", 4, 4, 1, Holds::kLetter, "EL"},
    {"PRNPAGE", 5, 5, 1, Holds::kNumberOrText},
    {"PRNPAGE", 6, 6, 1, Holds::kLetter, "LP"},
    {"PRNPAGE", 7, 12, 1, Holds::kNumberOrText},

    // The card choice of the card set-ups and live tables: the card type list
    // and the card number.
    {"RLTMTAB", 1, 1, 1, Holds::kPickList},
    {"RLTMTAB", 2, 2, 1, Holds::kNumber},

    // Stored-data table settings: card type, card number, start channel,
    // display type PA or PR, the key S, I, H or P, cumulative, and the date and
    // time lists of the range.
    {"TABSET", 1, 1, 1, Holds::kPickList},
    {"TABSET", 2, 3, 1, Holds::kNumber},
    {"TABSET", 4, 5, 1, Holds::kText},
    {"TABSET", 6, 6, 1, Holds::kLetter, "YN"},
    {"TABSET", 7, 10, 1, Holds::kPickList},
    // Printed table settings: the same without the key.
    {"PRTSET", 1, 1, 1, Holds::kPickList},
    {"PRTSET", 2, 3, 1, Holds::kNumber},
    {"PRTSET", 4, 4, 1, Holds::kText},
    {"PRTSET", 5, 5, 1, Holds::kLetter, "YN"},
    {"PRTSET", 6, 9, 1, Holds::kPickList},
    // Point listing choice: the card type list with "All...", Detailed or
    // Points, By Card or Alpha, Screen or Printer.
    {"PTLISTIN", 1, 1, 1, Holds::kPickList},
    {"PTLISTIN", 2, 4, 1, Holds::kText},

    // The graph name the graph forms are filled in with.
    {"GPHNAME", 1, 1, 1, Holds::kText},
    {"GPHNMRT", 1, 1, 1, Holds::kText},
    // Real-time graph settings: settings file name, card type, title, card
    // number, plot style P, L or B, own line styles, channel count and start,
    // grid lines, six channel colours and five more colours, Y divisions,
    // fixed Y range, Y minimum and maximum, Y-axis title, number of points.
    {"GPHSETI", 1, 3, 1, Holds::kText},
    {"GPHSETI", 4, 4, 1, Holds::kNumber},
    {"GPHSETI", 5, 5, 1, Holds::kText},
    {"GPHSETI", 6, 6, 1, Holds::kLetter, "YN"},
    {"GPHSETI", 7, 8, 1, Holds::kNumber},
    {"GPHSETI", 9, 9, 1, Holds::kLetter, "YN"},
    {"GPHSETI", 10, 21, 1, Holds::kNumber},
    {"GPHSETI", 22, 22, 1, Holds::kLetter, "YN"},
    {"GPHSETI", 23, 24, 1, Holds::kNumber},
    {"GPHSETI", 25, 25, 1, Holds::kText},
    {"GPHSETI", 26, 26, 1, Holds::kNumber},
    // Stored-data graph settings: as above, plus the display type, the key I
    // or S, automatic printing, the date and time lists of the range,
    // cumulative values and the X-axis format.
    {"GPHSET", 1, 1, 1, Holds::kText},
    {"GPHSET", 2, 2, 1, Holds::kPickList},
    {"GPHSET", 3, 3, 1, Holds::kText},
    {"GPHSET", 4, 4, 1, Holds::kNumber},
    {"GPHSET", 5, 5, 1, Holds::kText},
    {"GPHSET", 6, 6, 1, Holds::kLetter, "IS"},
    {"GPHSET", 7, 7, 1, Holds::kText},
    {"GPHSET", 8, 9, 1, Holds::kLetter, "YN"},
    {"GPHSET", 10, 11, 1, Holds::kNumber},
    {"GPHSET", 12, 12, 1, Holds::kLetter, "YN"},
    {"GPHSET", 13, 23, 1, Holds::kNumber},
    {"GPHSET", 24, 27, 1, Holds::kPickList},
    {"GPHSET", 28, 28, 1, Holds::kLetter, "YN"},
    {"GPHSET", 29, 29, 1, Holds::kNumber},
    {"GPHSET", 30, 30, 1, Holds::kLetter, "YN"},
    {"GPHSET", 31, 32, 1, Holds::kNumber},
    {"GPHSET", 33, 33, 1, Holds::kText},
    {"GPHSET", 34, 34, 1, Holds::kNumber},
    {"GPHSET", 35, 35, 1, Holds::kText},

    // Data transfer: the card type list, the card number, the month MM/YY and
    // the source and destination directories.
    {"TRANSFER", 1, 1, 1, Holds::kPickList},
    {"TRANSFER", 2, 2, 1, Holds::kNumber},
    {"TRANSFER", 3, 5, 1, Holds::kText},

    // Live value tables: the point names, then the fitted values or the
    // markers "NA" and "EXP".
    {"DASOUT", 1, 34, 1, Holds::kText},
    {"EXPOUT", 1, 32, 1, Holds::kText},
    {"PIOOUT", 1, 48, 1, Holds::kText},
    {"CTMOUT", 1, 10, 1, Holds::kText},
    {"MTHOUT", 1, 40, 1, Holds::kText},
    {"MAOOUT", 1, 16, 1, Holds::kText},
    {"RESOUT", 1, 32, 1, Holds::kText},
    // Stored-data table: six channel names and units, then per record row of
    // the page its date, time and six values.
    {"DISPAS", 1, 132, 1, Holds::kText},
    // Point listings: four cards of a card title and 24 names each, and 12
    // detailed rows of 11 texts each.
    {"PTLST", 1, 100, 1, Holds::kText},
    {"PTLSTFL", 1, 132, 1, Holds::kText},
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int EffectiveType(const FieldDescriptor& field) {
    return field.type == field_type::kFollows ? field.followsType : field.type;
}

bool IsText(int type) {
    using namespace field_type;
    return type == kText || type == kUpperText || type == kScrolling || type == kPickList ||
           type == kCapitalised;
}

bool IsReal(int type) {
    using namespace field_type;
    return type == kSingle || type == kDouble || type == kCurrency;
}

bool IsNumber(int type) {
    using namespace field_type;
    return IsReal(type) || type == kInteger || type == kLong;
}

// The two letters of a letter pair, as "Y,N" stores them.
std::string PairLetters(const FieldDescriptor& field) {
    return {field.letters[0], field.letters[2]};
}

bool OffersLetters(const FieldDescriptor& field, std::string_view letters) {
    std::string offered = PairLetters(field);
    std::string wanted(letters);
    std::ranges::sort(offered);
    std::ranges::sort(wanted);
    return letters.empty() || offered == wanted;
}

bool IsLetter(const FieldDescriptor& field, std::string_view letters) {
    const int type = EffectiveType(field);
    if (type == field_type::kLetterPair) {
        return OffersLetters(field, letters);
    }
    return IsText(type) && field.width() == 1;
}

bool CanHold(const NamedFields& row, const FieldDescriptor& field) {
    const int type = EffectiveType(field);
    switch (row.holds) {
        case Holds::kText:
            return IsText(type);
        case Holds::kNumber:
            return IsNumber(type);
        case Holds::kReal:
            return IsReal(type);
        case Holds::kNumberOrText:
            return IsNumber(type) || IsText(type);
        case Holds::kLetter:
            return IsLetter(field, row.letters);
        case Holds::kPickList:
            return type == field_type::kPickList;
        case Holds::kBitPattern:
            return type == field_type::kBitPattern;
    }
    return false;
}

std::string Expected(const NamedFields& row) {
    switch (row.holds) {
        case Holds::kText:
            return "text";
        case Holds::kNumber:
            return "a number";
        case Holds::kReal:
            return "a number with decimals";
        case Holds::kNumberOrText:
            return "a number or its text";
        case Holds::kLetter:
            return "one key letter" +
                   (row.letters.empty() ? std::string() : " (" + std::string(row.letters) + ")");
        case Holds::kPickList:
            return "a pick list (type 22)";
        case Holds::kBitPattern:
            return "a bit pattern (type 16)";
    }
    return {};
}

std::string Found(const FieldDescriptor& field) {
    std::string found = "type " + std::to_string(field.type);
    if (field.type == field_type::kFollows) {
        found += " following type " + std::to_string(field.followsType);
    }
    if (EffectiveType(field) == field_type::kLetterPair) {
        found += " with letters " + PairLetters(field);
    }
    return found + ", width " + std::to_string(field.width());
}

// The definition in the section's block range of "Forms.Fr".
std::optional<FormDefinition> SectionDefinition(std::string_view section,
                                                const std::string& formsFile) {
    const std::optional<BlockRange> range = SectionTable(section, SectionLayout::FormsFile, 1);
    if (!range) {
        return std::nullopt;
    }
    return DecodeFormDefinition(std::string_view(formsFile).substr(
        static_cast<std::size_t>(range->offset()),
        static_cast<std::size_t>(range->blocks() * kBlockBytes)));
}

void ExpectField(const NamedFields& row, int field, const FormDefinition& form) {
    if (field > form.count()) {
        ADD_FAILURE() << row.section << " field " << field << ": expected " << Expected(row)
                      << ", but the form has only " << form.count() << " fields";
        return;
    }
    const FieldDescriptor& found = form.fields[static_cast<std::size_t>(field)];
    EXPECT_TRUE(CanHold(row, found)) << row.section << " field " << field << ": expected "
                                     << Expected(row) << ", found " << Found(found);
}

TEST(NamedFields, EachHoldsWhatTheProgramPutsThere) {
    const std::string formsFile = ReadBytes(fs::path(VANTRIX_HOME_DIR) / "Forms.Fr");
    ASSERT_EQ(formsFile.size(), static_cast<std::size_t>(kFormsFileBlocks) * kBlockBytes);
    std::map<std::string_view, std::optional<FormDefinition>> definitions;
    for (const NamedFields& row : kNamedFields) {
        const auto [entry, added] = definitions.try_emplace(row.section);
        if (added) {
            entry->second = SectionDefinition(row.section, formsFile);
            EXPECT_TRUE(entry->second) << row.section << ": no form definition in Forms.Fr";
        }
        if (!entry->second) {
            continue;
        }
        for (int field = row.first; field <= row.last; field += row.step) {
            ExpectField(row, field, *entry->second);
        }
    }
}

}  // namespace
}  // namespace vtx
