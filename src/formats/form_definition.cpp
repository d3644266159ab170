/*
 * Converts a form definition between its in-memory structure and the byte layout it is stored in.
 * Encoding writes a header, one fixed-size descriptor per field in field order and, when some
 * field has help text, a help block; decoding walks the same layout and refuses damaged input.
 * Both directions go through the small Put and Get helpers and one table of byte offsets, so a
 * change to the layout must reach writer and reader alike. Record positions follow from the
 * storage lengths in both directions, so a position held in a field is not what gets written.
 */
#include "formats/form_definition.h"

#include <bit>

#include "support/strings.h"

namespace vtx {

namespace {

// Byte offsets inside a 64-byte field descriptor.
namespace at {
constexpr int kPosition = 0;
constexpr int kRow = 2;
constexpr int kFirstColumn = 4;
constexpr int kLastColumn = 6;
constexpr int kStorageLength = 8;
constexpr int kType = 10;
constexpr int kLetters = 12;
constexpr int kDecimals = 32;
constexpr int kSkip = 36;
constexpr int kFollowsType = 38;
constexpr int kMinimum = 40;
constexpr int kMaximum = 48;
constexpr int kCurrency = 56;
}  // namespace at

constexpr int kTextBytes = 8;  // letters and currency
constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr char kHelpMark = 'H';
constexpr std::string_view kLineEnd = "\r\n";

// Stores the low byte first and keeps just the low 16 bits, so a value survives the trip through
// Get16 if it lies in -32768..32767; 40000 would come back as -25536.
void Put16(std::string& bytes, std::size_t offset, int value) {
    const auto word = static_cast<std::uint16_t>(value);
    bytes[offset] = static_cast<char>(word & 0xFF);
    bytes[offset + 1] = static_cast<char>(word >> 8);
}

// The bytes pass through unsigned types so that a byte of 0x80 or more is not sign-extended before
// it is combined; the last cast restores the sign, so FF FF gives -1, the decimals value for free
// format.
int Get16(std::string_view bytes, std::size_t offset) {
    const auto low = static_cast<std::uint8_t>(bytes[offset]);
    const auto high = static_cast<std::uint8_t>(bytes[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void PutDouble(std::string& bytes, std::size_t offset, double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
}

double GetDouble(std::string_view bytes, std::size_t offset) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = (bits << 8) | static_cast<std::uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
    }
    return std::bit_cast<double>(bits);
}

// The padded text must come out at exactly kTextBytes, since replace would otherwise change the
// length of the descriptor and shift what follows.
void PutText(std::string& bytes, std::size_t offset, std::string_view text) {
    const std::string padded = PadRight(text, kTextBytes);
    bytes.replace(offset, kTextBytes, padded);
}

std::string EncodeDescriptor(const FieldDescriptor& field, int position) {
    std::string bytes(kDescriptorBytes, '\0');
    Put16(bytes, at::kPosition, position);
    Put16(bytes, at::kRow, field.row);
    Put16(bytes, at::kFirstColumn, field.firstColumn);
    Put16(bytes, at::kLastColumn, field.lastColumn);
    Put16(bytes, at::kStorageLength, field.storageLength);
    Put16(bytes, at::kType, field.type);
    PutText(bytes, at::kLetters, field.letters);
    Put16(bytes, at::kDecimals, field.decimals);
    Put16(bytes, at::kSkip, field.skip ? 1 : 0);
    Put16(bytes, at::kFollowsType, field.followsType);
    PutDouble(bytes, at::kMinimum, field.minimum);
    PutDouble(bytes, at::kMaximum, field.maximum);
    PutText(bytes, at::kCurrency, field.currency);
    return bytes;
}

FieldDescriptor DecodeDescriptor(std::string_view bytes) {
    FieldDescriptor field;
    field.row = Get16(bytes, at::kRow);
    field.firstColumn = Get16(bytes, at::kFirstColumn);
    field.lastColumn = Get16(bytes, at::kLastColumn);
    field.storageLength = Get16(bytes, at::kStorageLength);
    field.type = Get16(bytes, at::kType);
    field.letters = std::string(bytes.substr(at::kLetters, kTextBytes));
    field.decimals = Get16(bytes, at::kDecimals);
    field.skip = Get16(bytes, at::kSkip) != 0;
    field.followsType = Get16(bytes, at::kFollowsType);
    field.minimum = GetDouble(bytes, at::kMinimum);
    field.maximum = GetDouble(bytes, at::kMaximum);
    field.currency = std::string(bytes.substr(at::kCurrency, kTextBytes));
    return field;
}

// A skipped slot holds no place on the screen; every other field must lie
// on the 80 x 25 screen and take at least one byte of the record.
bool IsUsable(const FieldDescriptor& field) {
    // Tested ahead of the skipped-slot case, which accepts zero storage: a negative length would
    // move the positions of later fields backwards.
    if (field.storageLength < 0) {
        return false;
    }
    if (field.type == field_type::kSkippedSlot) {
        return true;
    }
    return field.storageLength >= 1 && field.row >= 1 && field.row <= kScreenRows &&
           field.firstColumn >= 1 && field.lastColumn >= field.firstColumn &&
           field.lastColumn <= kScreenColumns;
}

bool HasHelp(const FormDefinition& form) {
    for (int i = 1; i <= form.count(); ++i) {
        if (!form.fields[static_cast<std::size_t>(i)].help.empty()) {
            return true;
        }
    }
    return false;
}

// Reads the help lines that follow the descriptors. Each must end with CR LF
// within kMaxHelpLength characters; otherwise the block is damaged.
bool DecodeHelp(std::string_view bytes, FormDefinition& form) {
    // Starts behind the mark. With help "Name" and then an empty one, the bytes after H give ends
    // 4 and 0 and move the offset from 1 to 7 to 9. The offset stays within the view because it
    // advances only past a line end that was found.
    std::size_t offset = 1;
    for (int i = 1; i <= form.count(); ++i) {
        const std::string_view rest = bytes.substr(offset);
        const std::size_t end = rest.find(kLineEnd);
        if (end == std::string_view::npos || end > static_cast<std::size_t>(kMaxHelpLength)) {
            return false;
        }
        form.fields[static_cast<std::size_t>(i)].help = std::string(rest.substr(0, end));
        offset += end + kLineEnd.size();
    }
    return true;
}

}  // namespace

int FormDefinition::recordLength() const {
    int length = 0;
    for (int i = 1; i <= count(); ++i) {
        length += fields[static_cast<std::size_t>(i)].storageLength;
    }
    return length;
}

std::string EncodeFormDefinition(const FormDefinition& form) {
    std::string bytes(kFormHeaderBytes, '\0');
    Put16(bytes, 0, form.count());
    Put16(bytes, 2, form.recordLength());
    // Storage lengths 2, 10 and 4 give positions 1, 3 and 13 and a record length of 16.
    int position = 1;
    for (int i = 1; i <= form.count(); ++i) {
        const FieldDescriptor& field = form.fields[static_cast<std::size_t>(i)];
        bytes += EncodeDescriptor(field, position);
        position += field.storageLength;
    }
    if (HasHelp(form)) {
        bytes += kHelpMark;
        // Fields without help get an empty line too, because the reader matches lines to fields by
        // order alone.
        for (int i = 1; i <= form.count(); ++i) {
            bytes += form.fields[static_cast<std::size_t>(i)].help;
            bytes += kLineEnd;
        }
    }
    return bytes;
}

std::optional<FormDefinition> DecodeFormDefinition(std::string_view bytes) {
    if (bytes.size() < static_cast<std::size_t>(kFormHeaderBytes)) {
        return std::nullopt;
    }
    const int count = Get16(bytes, 0);
    // A negative count is taken as 0 here so that the cast cannot turn it into a huge size. A
    // count of 3 needs 64 + 3 * 64 = 256 bytes.
    const std::size_t end =
        kFormHeaderBytes + static_cast<std::size_t>(count > 0 ? count : 0) * kDescriptorBytes;
    if (count <= 0 || bytes.size() < end) {
        return std::nullopt;
    }
    FormDefinition form;
    int position = 1;
    for (int i = 1; i <= count; ++i) {
        const std::size_t offset =
            kFormHeaderBytes + static_cast<std::size_t>(i - 1) * kDescriptorBytes;
        FieldDescriptor field = DecodeDescriptor(bytes.substr(offset, kDescriptorBytes));
        if (!IsUsable(field)) {
            return std::nullopt;
        }
        field.position = position;
        position += field.storageLength;
        form.fields.push_back(std::move(field));
    }
    const std::string_view after = bytes.substr(end);
    // Trailing bytes that do not begin with the mark are ignored and leave the help texts empty.
    if (!after.empty() && after.front() == kHelpMark && !DecodeHelp(after, form)) {
        return std::nullopt;
    }
    return form;
}

}  // namespace vtx
