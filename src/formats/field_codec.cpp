/*
 * Converts between the byte record of a form and the texts shown in its fields. UnpackRecord goes
 * from record to texts and StoreField from text to record; both settle the effective type first
 * and then take one of four branches: number, date, punctuated text or plain text. Numbers and
 * dates have blank values of their own, which also complete a short record. StoreField builds the
 * new text of a number or date with the same helpers UnpackRecord uses, so that it reads the same
 * either way. Nothing is kept between calls; the caller owns texts and record.
 */
#include "formats/field_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include "support/dates.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr char kBlank = ' ';
// The double blank as a value, because DecodeNumber compares with it by order and not by bits. The
// assertion stops the build if the two forms ever differ.
constexpr double kBlankDouble = -1.79769313486231e308;
static_assert(std::bit_cast<double>(kBlankDoubleBits) == kBlankDouble);

// More digits than this before the point cannot be a double.
constexpr std::size_t kMostIntegerDigits = 308;
// One sign for the number and one for its exponent, as in -1.5E-3.
constexpr int kMostSigns = 2;

// The punctuated types store their characters without the punctuation of the
// form they show: each piece of the stored text stands at a fixed position of
// the display form.
struct Piece {
    int position;  // 1-based, in the display form
    int length;
};

struct PunctuatedForm {
    int type;
    std::string_view pattern;
    std::array<Piece, 3> pieces;
};

// The stored telephone characters 5551234567 are shown as (555) 123-4567: 3 characters at position
// 2, 3 at 7 and 4 at 11. The postal form has two pieces, so its third is 0, 0.
constexpr PunctuatedForm kPunctuatedForms[] = {
    {field_type::kTelephone, "(   )    -    ", {{{2, 3}, {7, 3}, {11, 4}}}},
    {field_type::kThreeTwoFour, "   -  -    ", {{{1, 3}, {5, 2}, {8, 4}}}},
    {field_type::kPostalCode, "     -    ", {{{1, 5}, {7, 4}, {0, 0}}}},
};

const PunctuatedForm* punctuatedForm(int type) {
    for (const PunctuatedForm& form : kPunctuatedForms) {
        if (form.type == type) {
            return &form;
        }
    }
    return nullptr;
}

bool isNumeric(int type) {
    return type == field_type::kInteger || type == field_type::kLong ||
           type == field_type::kSingle || type == field_type::kDouble ||
           type == field_type::kCurrency;
}

bool isDate(int type) {
    return type == field_type::kDate || type == field_type::kDayFirstDate;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

// Shifting makes the result independent of the machine's own byte order: 0x8001, the integer blank
// -32767, gives the bytes 01 80.
std::string littleEndian(std::uint64_t bits, int bytes) {
    std::string text(static_cast<std::size_t>(bytes), '\0');
    for (char& byte : text) {
        byte = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    return text;
}

// Reads from the highest byte down. There must be at least count bytes, which DecodeNumber and
// DecodeDay check beforehand; the unsigned cast keeps a byte of 0x80 or more from spreading its
// sign over the higher bits.
std::uint64_t fromLittleEndian(std::string_view bytes, int count) {
    std::uint64_t bits = 0;
    for (int i = count - 1; i >= 0; --i) {
        bits = (bits << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    }
    return bits;
}

// Bytes cut or blank-padded to a field's storage length.
std::string toStorage(std::string bytes, int storageLength) {
    bytes.resize(static_cast<std::size_t>(std::max(storageLength, 0)), kBlank);
    return bytes;
}

// Types without a blank value of their own give no bytes here, and toStorage then fills their
// whole length with blanks. The length of the result also serves as the storage size in
// fixedStorageBytes, so a new numeric type has to be added here as well as in isNumeric.
std::string blankValueBytes(int type) {
    switch (type) {
        case field_type::kInteger:
            return littleEndian(static_cast<std::uint16_t>(kBlankInteger), 2);
        case field_type::kLong:
            return littleEndian(static_cast<std::uint32_t>(kBlankLong), 4);
        case field_type::kSingle:
            return littleEndian(kBlankSingleBits, 4);
        case field_type::kDouble:
        case field_type::kCurrency:
            return littleEndian(kBlankDoubleBits, 8);
        case field_type::kDate:
        case field_type::kDayFirstDate:
            return EncodeDay(kBlankDay);
        default:
            return {};
    }
}

int fixedStorageBytes(int type) {
    return static_cast<int>(blankValueBytes(type).size());
}

// The storage bytes of an empty field, as long as its storage.
std::string blankFieldBytes(const FieldDescriptor& field) {
    return toStorage(blankValueBytes(EffectiveType(field)), field.storageLength);
}

// The field's bytes in the record; bytes the record lacks read as blank.
std::string fieldBytes(std::string_view record, const FieldDescriptor& field) {
    std::string bytes = blankFieldBytes(field);
    const std::size_t start = static_cast<std::size_t>(std::max(field.position - 1, 0));
    if (start < record.size()) {
        const std::string_view stored = record.substr(start, bytes.size());
        bytes.replace(0, stored.size(), stored);
    }
    return bytes;
}

void putFieldBytes(std::string& record, const FormDefinition& form, const FieldDescriptor& field,
                   std::string_view bytes) {
    const std::size_t start = static_cast<std::size_t>(std::max(field.position - 1, 0));
    // A short record is completed from BlankRecord and not with spaces, since two spaces in an
    // integer field would read back as 8224.
    if (record.size() < static_cast<std::size_t>(form.recordLength())) {
        record += BlankRecord(form).substr(record.size());
    }
    if (record.size() < start + bytes.size()) {
        record.resize(start + bytes.size(), kBlank);
    }
    record.replace(start, bytes.size(), bytes);
}

// A text at least as wide as its field, so that showing it covers the field.
std::string fitToWidth(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) {
        text = PadRight(text, width);
    }
    return text;
}

std::string withoutBlanks(std::string_view text) {
    std::string result;
    std::copy_if(text.begin(), text.end(), std::back_inserter(result),
                 [](char c) { return c != kBlank; });
    return result;
}

// ---- numbers

std::string numberPicture(int type, int width, int decimals) {
    // Width 8 with 2 decimals puts the point at position 6 and gives ####,.##, where the comma
    // asks for thousands separators; currency turns that into $$##,.##. Without decimals the comma
    // takes the last position.
    std::string picture(static_cast<std::size_t>(std::max(width, 1)), '#');
    const int length = static_cast<int>(picture.size());
    if (decimals > 0) {
        // At least one position stays for the point: width 2 with 5 decimals gives .# with the
        // point at 1, and the test below then leaves out the comma, which would fall before the
        // text.
        const int point = length - std::min(decimals, length - 1);  // 1-based
        picture[static_cast<std::size_t>(point - 1)] = '.';
        if (point >= 2) {
            picture[static_cast<std::size_t>(point - 2)] = ',';
        }
    } else {
        picture.back() = ',';
    }
    if (type == field_type::kCurrency && picture.starts_with("##")) {
        picture.replace(0, 2, "$$");
    }
    return picture;
}

// A currency symbol other than "$" takes the dollar's place, followed by a
// blank when it is longer than one character; the text stays right-aligned
// in the field.
std::string withCurrencySymbol(std::string text, std::string_view currency, int width) {
    const std::string symbol = TrimBoth(currency);
    const auto dollar = text.find('$');
    if (symbol.find('$') != std::string::npos || dollar == std::string::npos) {
        return text;
    }
    // With the symbol kr and width 9, "   $12.50" becomes "kr 12.50" and is padded back to 9
    // characters. An empty symbol simply removes the dollar. A result wider than the field is
    // returned whole.
    text.replace(dollar, 1, symbol.size() > 1 ? symbol + " " : symbol);
    const std::string shown = TrimBoth(text);
    const auto room = static_cast<std::size_t>(std::max(width, 0));
    if (shown.size() >= room) {
        return shown;
    }
    return std::string(room - shown.size(), kBlank) + shown;
}

std::string shownNumber(const FieldDescriptor& field, std::optional<double> value) {
    if (!value) {
        return std::string(static_cast<std::size_t>(std::max(field.width(), 0)), kBlank);
    }
    return fitToWidth(FormatNumber(field, *value), field.width());
}

struct NumberParts {
    bool negative = false;
    std::string integer;
    std::string fraction;
    bool negativeExponent = false;
    std::string exponent;
};

// The longest number at the start of the text: sign, digits, point, digits,
// exponent letter, sign, digits.
NumberParts leadingNumber(std::string_view text) {
    // Expects the text ParseNumber has cleaned, where E is the only exponent letter. Reading stops
    // at the first character out of place, so 12-5 gives 12. An E counts only after at least one
    // digit, and an E with no digits behind it leaves the exponent empty, which valueOf ignores.
    NumberParts parts;
    std::size_t at = 0;
    const auto takeSign = [&](bool& negative) {
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            ++at;
        }
    };
    const auto takeDigits = [&](std::string& digits) {
        while (at < text.size() && isDigit(text[at])) {
            digits += text[at++];
        }
    };
    takeSign(parts.negative);
    takeDigits(parts.integer);
    if (at < text.size() && text[at] == '.') {
        ++at;
        takeDigits(parts.fraction);
    }
    if (at < text.size() && text[at] == 'E' && !(parts.integer + parts.fraction).empty()) {
        ++at;
        takeSign(parts.negativeExponent);
        takeDigits(parts.exponent);
    }
    return parts;
}

std::optional<double> valueOf(const NumberParts& parts) {
    if (parts.integer.empty() && parts.fraction.empty()) {
        return std::nullopt;
    }
    if (parts.integer.size() > kMostIntegerDigits) {
        return std::nullopt;
    }
    // The number is put together again for from_chars, which takes no leading plus sign: .5
    // becomes 0.5, and the sign is applied at the end.
    std::string text = parts.integer.empty() ? "0" : parts.integer;
    if (!parts.fraction.empty()) {
        text += "." + parts.fraction;
    }
    if (!parts.exponent.empty()) {
        text += std::string(parts.negativeExponent ? "e-" : "e") + parts.exponent;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports overflow and underflow with the same error, so the direction is worked
    // out here: 1E400 is refused, 1E-400 becomes 0.
    if (error == std::errc::result_out_of_range) {
        // With at most 308 digits before the point only the exponent can make
        // the magnitude too large; too small a magnitude is zero.
        const bool tiny =
            parts.negativeExponent || parts.integer.find_first_not_of('0') == std::string::npos;
        if (!tiny) {
            return std::nullopt;
        }
        value = 0;
    } else if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return parts.negative ? -value : value;
}

// ---- dates

struct DateParts {
    std::string first;
    std::string second;
    std::string year;
};

std::optional<DateParts> splitDate(std::string_view text) {
    const auto a = text.find_first_of("-/");
    if (a == std::string_view::npos) {
        return std::nullopt;
    }
    const auto b = text.find_first_of("-/", a + 1);
    if (b == std::string_view::npos) {
        return std::nullopt;
    }
    return DateParts{std::string(text.substr(0, a)), std::string(text.substr(a + 1, b - a - 1)),
                     std::string(text.substr(b + 1))};
}

// Month, day and year positions empty; what may stand in the year is the
// century the template shows.
bool isBlankDate(std::string_view text) {
    const auto parts = splitDate(text);
    if (!parts) {
        return TrimBoth(text).empty();
    }
    // The template "  -  -20  " is blank by this test, while a day, a month or a third character
    // in the year makes the text a date to be checked.
    return TrimBoth(parts->first).empty() && TrimBoth(parts->second).empty() &&
           withoutBlanks(parts->year).size() <= 2;
}

std::string twoDigitPart(std::string part) {
    part = TrimBoth(part);
    return part.size() == 1 ? "0" + part : part;
}

std::string yearWithCentury(std::string year) {
    year = withoutBlanks(year);
    // The length is tested along with the digits because allDigits is true for an empty text and
    // stoi throws without a digit. 66 becomes 1966 and 65 becomes 2065.
    if (year.size() == 2 && allDigits(year)) {
        return std::to_string(YearFromTwoDigits(std::stoi(year)));
    }
    if (year.size() == 4 && allDigits(year)) {
        const int value = std::stoi(year);
        if (value < kFirstYear || value > kLastYear) {
            return std::to_string(YearFromTwoDigits(value % 100));
        }
    }
    return year;
}

// "dd-mm-yyyy" <-> "mm-dd-yyyy".
std::string swapDayAndMonth(std::string_view text) {
    // The swap undoes itself, so one function serves both directions: 31-12-1999 gives 12-31-1999.
    // It cuts at fixed positions, so storeDate normalises a typed date before swapping it.
    return Mid(text, 4, 2) + "-" + Left(text, 2) + "-" + Mid(text, 7);
}

std::string dateText(int day, int type) {
    const std::string date = DayToDate(day);
    return type == field_type::kDayFirstDate && !date.empty() ? swapDayAndMonth(date) : date;
}

std::string shownDate(const FieldDescriptor& field, int day, int century) {
    if (day < kLowestShownDay) {
        return fitToWidth(EmptyDateText(century), field.width());
    }
    return fitToWidth(dateText(day, EffectiveType(field)), field.width());
}

// ---- punctuated types

std::string shownPunctuated(const PunctuatedForm& form, std::string_view stored) {
    std::string text(form.pattern);
    std::size_t offset = 0;
    for (const Piece& piece : form.pieces) {
        const auto length = static_cast<std::size_t>(piece.length);
        // An unused piece has position 0, which would become a huge index and make replace throw.
        if (length == 0) {
            continue;
        }
        // The offset is held to the stored length because substr throws beyond it. Padding each
        // part to its piece's length keeps the punctuation in its place when the stored text is
        // short.
        const std::string part =
            PadRight(stored.substr(std::min(offset, stored.size()), length), piece.length);
        text.replace(static_cast<std::size_t>(piece.position - 1), length, part);
        offset += length;
    }
    return text;
}

// A text that lost its leading blanks (a trimmed field) is put back in place
// by its first punctuation mark, so that every piece is read where it stands.
std::string inDisplayPlace(std::string_view text, const PunctuatedForm& form) {
    // For the 3-2-4 form the first mark belongs at index 3. In 5-12-3456 it stands at index 1, so
    // two blanks go in front and the pieces line up again. The telephone form begins with its
    // mark, so nothing is inserted there.
    const auto mark = form.pattern.find_first_not_of(kBlank);
    const auto found = text.find(form.pattern[mark]);
    std::string placed(text);
    if (found != std::string_view::npos && found < mark) {
        placed.insert(0, mark - found, kBlank);
    }
    return PadRight(placed, static_cast<int>(form.pattern.size()));
}

std::string storedPunctuated(const PunctuatedForm& form, std::string_view text) {
    std::string stored;
    for (const Piece& piece : form.pieces) {
        stored += Mid(text, piece.position, piece.length);
    }
    return stored;
}

// ---- store

bool storeNumber(const FieldDescriptor& field, int type, std::string& text, std::string& bytes) {
    // An empty text stores the blank value without a range check. Returning true means refused,
    // and then neither text nor bytes has been changed.
    if (TrimBoth(text).empty()) {
        bytes = blankFieldBytes(field);
        return false;
    }
    const std::optional<double> value = ParseNumber(text);
    if (!value || *value < field.minimum || *value > field.maximum) {
        return true;
    }
    const std::optional<std::string> encoded = EncodeNumber(type, *value);
    if (!encoded) {
        return true;
    }
    bytes = toStorage(*encoded, field.storageLength);
    // The text is made from the encoded bytes and not from the typed value, so the user sees what
    // was kept: 2.7 in an integer field becomes 2.
    text = shownNumber(field, DecodeNumber(type, *encoded));
    return false;
}

bool storeDate(const FieldDescriptor& field, int type, std::string& text, std::string& bytes) {
    if (isBlankDate(text)) {
        bytes = blankFieldBytes(field);
        return false;
    }
    const std::string date = NormaliseDate(text);
    const int day = DateToDay(type == field_type::kDayFirstDate ? swapDayAndMonth(date) : date);
    if (day == kInvalidDay || day < field.minimum || day > field.maximum) {
        return true;
    }
    bytes = toStorage(EncodeDay(day), field.storageLength);
    text = fitToWidth(dateText(day, type), field.width());
    return false;
}

std::string storedText(int type, std::string& text, int storageLength) {
    if (type == field_type::kUpperText) {
        text = UCase(text);
    } else if (type == field_type::kCapitalised) {
        text = CapitaliseWords(text);
    }
    return PadRight(text, storageLength);
}

}  // namespace

int EffectiveType(const FieldDescriptor& field) {
    if (field.type != field_type::kFollows) {
        return field.type;
    }
    // A field cannot follow the following type itself; such a field is text.
    return field.followsType == field_type::kFollows ? field_type::kText : field.followsType;
}

std::string BlankRecord(const FormDefinition& form) {
    std::string record(static_cast<std::size_t>(std::max(form.recordLength(), 0)), kBlank);
    for (int i = 1; i <= form.count(); ++i) {
        const FieldDescriptor& field = form.fields[static_cast<std::size_t>(i)];
        const std::string bytes = blankFieldBytes(field);
        const auto start = static_cast<std::size_t>(std::max(field.position - 1, 0));
        // The record starts as all blanks, so text fields and gaps are already right. A field that
        // does not fit wholly inside is left out, which keeps the record at the form's length.
        if (start + bytes.size() <= record.size()) {
            record.replace(start, bytes.size(), bytes);
        }
    }
    return record;
}

std::optional<std::string> EncodeNumber(int type, double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    switch (type) {
        case field_type::kInteger: {
            // Rounding comes before the range test and the test before the cast, since casting a
            // double that does not fit is undefined. -2.5 becomes -3, and 32767.9 still fits as
            // 32767.
            const double whole = std::floor(value);
            if (whole < std::numeric_limits<std::int16_t>::min() ||
                whole > std::numeric_limits<std::int16_t>::max()) {
                return std::nullopt;
            }
            return littleEndian(static_cast<std::uint16_t>(static_cast<std::int16_t>(whole)), 2);
        }
        case field_type::kLong: {
            // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
            const double whole = std::nearbyint(value);
            if (whole < std::numeric_limits<std::int32_t>::min() ||
                whole > std::numeric_limits<std::int32_t>::max()) {
                return std::nullopt;
            }
            return littleEndian(static_cast<std::uint32_t>(static_cast<std::int32_t>(whole)), 4);
        }
        case field_type::kSingle: {
            if (std::fabs(value) > std::numeric_limits<float>::max()) {
                return std::nullopt;
            }
            return littleEndian(std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
        }
        case field_type::kDouble:
        case field_type::kCurrency:
            return littleEndian(std::bit_cast<std::uint64_t>(value), 8);
        default:
            return std::nullopt;
    }
}

std::optional<double> DecodeNumber(int type, std::string_view bytes) {
    const int size = fixedStorageBytes(type);
    // Text and date types are turned away here, so the default branch below is left with double
    // and currency. The size test protects fromLittleEndian from short input.
    if (!isNumeric(type) || static_cast<int>(bytes.size()) < size) {
        return std::nullopt;
    }
    const std::uint64_t bits = fromLittleEndian(bytes, size);
    switch (type) {
        case field_type::kInteger: {
            const auto value = static_cast<std::int16_t>(bits);
            return value == kBlankInteger ? std::nullopt : std::optional<double>(value);
        }
        case field_type::kLong: {
            const auto value = static_cast<std::int32_t>(bits);
            return value == kBlankLong ? std::nullopt : std::optional<double>(value);
        }
        case field_type::kSingle: {
            const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            if (bits == kBlankSingleBits || !std::isfinite(value)) {
                return std::nullopt;
            }
            return value;
        }
        default: {
            const auto value = std::bit_cast<double>(bits);
            if (!std::isfinite(value) || value <= kBlankDouble) {
                return std::nullopt;
            }
            return value;
        }
    }
}

std::string EncodeDay(int day) {
    return littleEndian(static_cast<std::uint16_t>(static_cast<std::int16_t>(day)), 2);
}

int DecodeDay(std::string_view bytes) {
    if (bytes.size() < 2) {
        return kBlankDay;
    }
    // The signed cast brings negative days back: the bytes FF FF are 65535 unsigned and -1 as a
    // day.
    return static_cast<std::int16_t>(fromLittleEndian(bytes, 2));
}

std::string EmptyDateText(int century) {
    // Adding 100 and dropping the first digit keeps a leading zero: century 5 gives 105 and then
    // 05.
    const std::string digits = std::to_string(century % 100 + 100).substr(1);
    return "  -  -" + digits + "  ";
}

std::string FormatNumber(const FieldDescriptor& field, double value) {
    const int type = EffectiveType(field);
    // A single is formatted as a float, so that 0.1 does not show the extra digits it has once
    // widened to a double, 0.10000000149.
    const bool single = type == field_type::kSingle;
    if (field.decimals < 0) {
        return TrimBoth(single ? Str(static_cast<float>(value)) : Str(value));
    }
    const std::string picture = numberPicture(type, field.width(), field.decimals);
    std::string text =
        single ? FormatNumber(static_cast<float>(value), picture) : FormatNumber(value, picture);
    if (type == field_type::kCurrency) {
        text = withCurrencySymbol(std::move(text), field.currency, field.width());
    }
    return text;
}

std::optional<double> ParseNumber(std::string_view text) {
    std::string cleaned;
    bool digitSeen = false;
    // The comma of 1,234.50 is dropped, and 1.5D3 becomes 1.5E3, which is 1500. Waiting for a
    // digit before taking an exponent letter keeps a symbol such as DEM in front of a number from
    // being read as one.
    for (const char c : text) {
        if (isDigit(c)) {
            digitSeen = true;
            cleaned += c;
        } else if (c == '+' || c == '-' || c == '.') {
            cleaned += c;
        } else if (digitSeen && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
            cleaned += 'E';
        }
    }
    const auto count = [&cleaned](std::string_view set) {
        return std::count_if(cleaned.begin(), cleaned.end(),
                             [set](char c) { return set.find(c) != std::string_view::npos; });
    };
    if (count("+-") > kMostSigns || count(".") > 1 || count("E") > 1) {
        return std::nullopt;
    }
    return valueOf(leadingNumber(cleaned));
}

std::string NormaliseDate(std::string_view text) {
    const auto parts = splitDate(text);
    // Without two separators the text is returned unchanged. Otherwise 3/7/66 becomes 03-07-1966;
    // the first two parts are treated alike, so the order of day and month does not matter here.
    if (!parts) {
        return std::string(text);
    }
    return twoDigitPart(parts->first) + "-" + twoDigitPart(parts->second) + "-" +
           yearWithCentury(parts->year);
}

void UnpackRecord(std::string_view record, const FormDefinition& form, FieldTexts& texts, int first,
                  int last, int century) {
    const int count = form.count();
    // The list grows but is not shrunk, and slot 0 is not filled here.
    if (static_cast<int>(texts.size()) < count + 1) {
        texts.resize(static_cast<std::size_t>(count + 1));
    }
    last = last == 0 ? count : std::min(last, count);
    for (int i = std::max(first, 1); i <= last; ++i) {
        const FieldDescriptor& field = form.fields[static_cast<std::size_t>(i)];
        const int type = EffectiveType(field);
        // The field's own type is tested, not the effective one, and the slot's text stays as it
        // was.
        if (field.type == field_type::kSkippedSlot) {
            continue;
        }
        const std::string bytes = fieldBytes(record, field);
        std::string& text = texts[static_cast<std::size_t>(i)];
        if (isNumeric(type)) {
            text = shownNumber(field, DecodeNumber(type, bytes));
        } else if (isDate(type)) {
            text = shownDate(field, DecodeDay(bytes), century);
        } else if (const PunctuatedForm* punctuated = punctuatedForm(type)) {
            text = shownPunctuated(*punctuated, bytes);
        } else {
            // A scrolling field's text holds its whole storage.
            text = fitToWidth(bytes, field.width());
        }
    }
}

bool StoreField(int field, FieldTexts& texts, const FormDefinition& form, std::string& record) {
    // A field number outside the form or without a text stores nothing and still returns false,
    // because true is kept for refused values.
    if (field < 1 || field > form.count() || static_cast<int>(texts.size()) <= field) {
        return false;
    }
    const FieldDescriptor& descriptor = form.fields[static_cast<std::size_t>(field)];
    if (descriptor.type == field_type::kSkippedSlot) {
        return false;
    }
    const int type = EffectiveType(descriptor);
    std::string& text = texts[static_cast<std::size_t>(field)];
    std::string bytes;
    if (isNumeric(type)) {
        // Returning before putFieldBytes is what leaves the old bytes in the record.
        if (storeNumber(descriptor, type, text, bytes)) {
            return true;
        }
    } else if (isDate(type)) {
        if (storeDate(descriptor, type, text, bytes)) {
            return true;
        }
    } else if (const PunctuatedForm* punctuated = punctuatedForm(type)) {
        // The text must be put in place first, as storedPunctuated reads by position; the caller
        // also gets it back in that form.
        text = inDisplayPlace(text, *punctuated);
        bytes = toStorage(storedPunctuated(*punctuated, text), descriptor.storageLength);
    } else {
        bytes = storedText(type, text, descriptor.storageLength);
    }
    putFieldBytes(record, form, descriptor, bytes);
    return false;
}

}  // namespace vtx
