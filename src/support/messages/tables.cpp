/*
 * Holds the message texts of all modules as constant arrays, with a directory that ties each array
 * to its module's name. A request goes from the module value through tableOf to a directory row,
 * and the caller gets a view of that row's name or entries, so nothing is copied or allocated. The
 * directory is indexed by the enum value, which makes the order of its rows part of the lookup.
 * Checks at compile time cover the number of rows and the numbering and text length within each
 * table, so a bad entry stops the build instead of showing up as a wrong message.
 */
#include "support/messages/message_table.h"

#include <algorithm>
#include <array>

namespace vtx {

namespace {

// Start-up, main menu and utility commands.
constexpr MessageEntry kAcquireMessages[] = {
    {1,
     "Insufficient free RAM to run VANTRIX. Vantrix requires 96400 Bytes of free RAM. Actual free "
     "RAM is "},
    {2, " Bytes. Refer to a DOS and/or Vantrix manual if needed to free up RAM. "},
    {3,
     "The DOS version installed on this computer is less than DOS 3.0. Please upgrade to DOS 3.0 "
     "or greater."},
    {4, "There is a problem opening the files."},
    {5, "The proper configuration files do not exist."},
    {6, "There is a problem with directory "},
    {7, ". Resetting the data drive to C:, if possible."},
    {8, "Can't find the file Forms.Fr or the number of fields in "},
    {9, " is 0."},
    {10, "The File "},
    {11, " cannot be found or there is an access problem. "},
    {12, "WARNING: Monitor and Controls will be turned off. Continue with current operation?"},
    {13, "The Data.Dt# file has not been found."},
    {14, "Do you want to load the Screen Creation Routines."},
    {15, "Loading the Screen Creation Routines."},
    {16,
     "Insufficient disk space to create Transfer File. Utility|Return will not return you to the "
     "VANTRIX program."},
    {17, "The Screen creation program does not exist."},
    {18, "An EGA/VGA adapter is required for displaying graphs. "},
    {19, "Graphs connnot be displayed because the /B has been used on the command line."},
    {20, "The library screen file is not compatible."},
    {21, "The file "},
    {22, " would not open."},
    {23,
     "There are no screen libraries. They can be created with the screen creation module under "
     "Setup. "},
    {24, "The Control Key in the General Information Setup table is off."},
    {25, "Monitor and Controls will be turned off. Continue?"},
    {26, "Are you sure you want to End Program? "},
    {27, "WARNING: Controls and/or Monitors are ON. "},
    {28,
     "There is a Test Name index file error.  The configuration files may be present. Check the "
     "manual for further information."},
    {29, "There is not enough memory to go to DOS. Memory remaining: "},
    {30, ". Stack Remaining : "},
    {31, "The number is greater than the number of cards."},
    {32,
     "The minimum difference between left and right margins must be 45. The right margin has been "
     "changed to"},
    {33, "There is an access problem with file "},
};

// Control point tables, control engine and output channels.
constexpr MessageEntry kControlMessages[] = {
    {1, "There is a problem with the measured variable of control point #"},
    {2, "There is an error in the value of control point #"},
    {3, " Resetting to previous value."},
    {4, "There are no output points in the Control Operation Table. "},
    {5, "Proportional control (P) is for analog outputs only.  Use E or O for this output. "},
    {6, "On/off control (O) is for digital outputs only.  Use E or P for this output. "},
    {7, "The File "},
    {8, " cannot be found or there is an access problem. "},
    {9, "Controls have been turned off."},
    {10, "There is a problem with an equation in "},
    {11, "DAS-8 OutPut Channel Write Error"},
    {12, "Removing "},
    {13, " cards will also remove all associated control points."},
    {14, " output points from control point listing."},
    {15, "There is no more room on the disk."},
};

// Stored-data review and its date and time lists.
constexpr MessageEntry kDisplayMessages[] = {
    {1, "Insufficient memory for this operation. "},
    {2, "Try reducing the number of points plotted.  "},
    {3, "The index file "},
    {4, " cannot be found."},
    {5, "The Initial date or time is inaccurate."},
    {6, "The final date or time is inaccurate."},
    {7, "There are no more Channels. "},
    {8, "Start Channel Number is greater than the number of Channels.  "},
    {9, "The data file "},
    {10, "The value for channel # "},
    {11, " is at its limit."},
    {12, " Resetting to zero."},
    {13, "There are no more records."},
    {14, "The file "},
    {15, " does not exist."},
    {16, "The date is not known or the index file is corrupt."},
    {17, "The file for this setup does not exist. Data must not have been collected."},
    {18,
     "Insufficient memory to read data records.  Remove records through the data transfer utility "
     "or increase your computer's memory."},
};

// Card model, DAS-8, EXP-16 and CTM-05 drivers, monitoring cycle, offset editor,
// General Information corrections and equation checks.
constexpr MessageEntry kDrivMessages[] = {
    {7, "There is no space left on the drive. Monitoring has been turned OFF. "},
    {8, "Too few Base Addresses specified for "},
    {9, " card. Decrease the number of "},
    {10, " installed or increase the number of base addresses."},
    {11, "Error in enabling counters. "},
    {12, "Disarming Counter Mode Error. "},
    {13, "Loading Register Error. "},
    {14, "Base Address Error (CTM-05). "},
    {15, "Counter Mode Error. "},
    {16, "Error in latching counters. "},
    {17, "Error in reading counter #"},
    {18, " is out of range.  Resetting to zero."},
    {19, "DAS-8 Data Error. "},
    {20, "DAS-8 Counter #"},
    {21, " in Card #"},
    {22, " Read Error."},
    {23, "DAS-8 Input Channel Read Error. "},
    {24,
     "The start channel # is greater than the end channel. Changing the end channel to equal the "
     "start channel #."},
    {27, "DAS-8 Counter Load Error. "},
    {28, "DAS-8 OutPut Channel Write Error. "},
    {29, "Gain is set incorrectly for Ep-16 Card # "},
    {30, "CJC Data Error. "},
    {31, "EXP-16 Card Number error."},
    {32, "Channel Set Error. "},
    {33, "Acquisition Error."},
    {34, "Index file is nonexistant."},
    {37, "The Channel number is out of range."},
    {45,
     "No acquisition interval. Resetting acquisition interval to 20 and the write interval to "
     "3600."},
    {46,
     "The disk write interval cannot be less than twice the acquisition Interval. It has been set "
     "to "},
    {47,
     "The graph print interval cannot be less than the disk write interval. It has been set to the "
     "write interval."},
    {48, "Invalid subdirectory format"},
    {49, " Resetting to "},
    {50, " Please correct in the General Info table before proceeding."},
    {51, "A ':' has been placed after the root directory. "},
    {52, "The ' \\ ' was removed from the end of a subdirectory. "},
    {53, "Do not place a '. + extension' in the last graphics subdirectory."},
    {54, "The name of the subdirectory "},
    {55, " must not be greater than 7 characters long. "},
    {56, "The drive "},
    {57, "Cannot create subdirectory "},
    {58, " is not acceptable."},
    {60, "Correct in the General Information Table. "},
};

// MetraBus interface cards with their MTHERM-20 and MAO-8 boards.
constexpr MessageEntry kDrvmetMessages[] = {
    {1,
     "The start channel # is greater than the end channel. Changing the end channel to equal the "
     "start channel #."},
    {2,
     "The Metrabus Card number is greater than the number of connection cards. Please correct. "},
    {3, "The File "},
    {4, " cannot be found or there is an access problem. "},
    {5, "The MAO-8 output channels do not verify. Check connections and/or wire length. "},
    {6,
     "The Metrabus Card # requested in an MTherm input is greater than the # of connection "
     "cards. "},
    {7, "MTherm-20 channel number"},
    {8, " does not correlate."},
};

// Form engine and setup-form field checks. Entries 45 and 56 are the character
// sets that point names and transfer directories may use.
constexpr MessageEntry kFormeditMessages[] = {
    {22, "Invalid letter code. Use P,L or B. "},
    {23, "Invalid letter code. Use Y or N. "},
    {24, "Invalid Display Type. Use PA or PR. "},
    {25, "Invalid letter code. Use S or I. "},
    {26, "Invalid line style. "},
    {27, "Invalid letter code. "},
    {28, "Invalid X-Axis format. "},
    {29, "Invalid key. Use Y or N. "},
    {30, "Display Type PR uses a key of H or P only. "},
    {31, "Display Type PA uses a key of I or S only. "},
    {32, "Invalid key. Use I,S,H or P. "},
    {33, "A card type can be selected only once. "},
    {34, " has been selected already."},
    {35, "Please enter an 'E', 'P' or 'O'. "},
    {36, "   Invalid Card name!"},
    {37,
     "The Base Address is out of the recommended IO address range. Use 256 < Addr < 1620 "
     "Decimal. "},
    {38, "Duplicate Base Address!"},
    {39, "Invalid letter code!  Check Help for valid letter codes."},
    {40, "Invalid letter code!  Check Help for valid letter codes."},
    {41, "Invalid input.  Use VC, C or R. "},
    {42, "Invalid input.  Use (E)pson or (L)aser. "},
    {43, "Invalid input.  Use (L)andscape or (P)ortrait. "},
    {44, "Invalid character code."},
    {45, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_#"},
    {46, " Use C or F. "},
    {47, "Invalid Control Word.  Use only 1,0,x."},
    {48, "   Invalid range key. "},
    {49, "Invalid character found. "},
    {50, "Invalid usage of the E notation. "},
    {51, "Invalid usage of the decimal point. "},
    {52, "Invalid usage of the plus sign. "},
    {53, "Invalid usage of the minus sign. "},
    {54, "Number is out of range. "},
    {55, "Invalid number format. "},
    {56, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_~!#$%&-{}().:\\"},
    {57, "The path name contains an invalid character. "},
    {58, "Please reference the path name to the root directory (eg. C:\\vtx\\mon). "},
    {59, "Please remove the '\\' from the end of the directory name. "},
    {60, "Do not place a '.Extension' in the Directory name. "},
    {61, "The name of the subdirectory must be 7 characters or less to be accepted by Vantrix. "},
    {62,
     "Invalid Month/Year format.  Use MM/YY including a leading 0 if needed. (eg. 02/93, 09/93, "
     "10/93). "},
    {63, "Invalid Month number.  Use a value between 01 to 12 (Jan. to Dec.). "},
    {64, "Please specify Drive letter. (eg. c:\\). "},
};

// Graphs, graph fonts and PCX pictures.
constexpr MessageEntry kGraphMessages[] = {
    {1, "Length of Title is too long. "},
    {2, "Load the Hercules graphics driver before running the program. "},
    {3, "Graphics adapter required."},
    {4, "Font files do not exist. "},
    {5, "There are too many lines. "},
    {6, "Monitor type is incorrect for saving the screen. "},
    {7, "The picture could not be written: "},
};

// Printer control and printed listings.
constexpr MessageEntry kPrinterMessages[] = {
    {2, "The index file "},
    {3, " cannot be found."},
    {4, "The file "},
    {5, " does not exist."},
    {6, "The value for channel # "},
    {7, " is at its limit."},
    {8, " Resetting to zero."},
    {9, "The printer is not responding. Check connections and power. "},
    {10, "The printer settings do not allow enough room for displaying the channels. "},
    {11, "The top and bottom margins are greater than the page length."},
    {12, "The printer width setting is inadequate."},
    {13, "The printer is not responding."},
};

// Point parameters and the point value processor.
constexpr MessageEntry kPtparamMessages[] = {
    {1, "Constant = 0.  Cannot divide.  Resetting to Constant = 1."},
    {2, "System Shutdown due to Point Value Error."},
    {3, "Point Value Error."},
    {4, "Point Value Error.  Resetting value to"},
    {5, " Card Type ="},
    {6, ". Card Number ="},
    {7, " Channel Number ="},
    {8, " Point Value Error - "},
    {9, "A value is below the minimum -1E+38. Resetting to 0."},
    {10, "A value is above the maximum 1E+38. Resetting to 0."},
    {11, "Divide by zero error. Resetting calculation to previous value."},
    {12, "The File "},
    {13, " cannot be found or there is an access problem. "},
    {14,
     "The constant value is out of range.  Range limits are -1E38 < X > 1E38. Resetting this value "
     "to 0."},
    {15,
     "The offset Value is out of range. Range limits -1E38 < X > 1E38. Resetting this value to 0."},
    {16, "Can't find the file Forms.Fr or the number of fields in "},
};

// Data and index files and the transfer utility; 6 to 24 name file errors.
constexpr MessageEntry kInoutMessages[] = {
    {1, "Cannot open acquisiton data file "},
    {2, "Cannot open acquisition index file "},
    {3, ": Path not found.  Create new path? "},
    {4, "Cannot copy Source file onto itself.  Please edit the directories. "},
    {5, "Problem with Vantrix created temporary file."},
    {6, "Out of memory. "},
    {7, "Out of string space. "},
    {8, "Device fault. "},
    {9, "Out of paper. "},
    {10, "Invalid file handle. "},
    {11, "File not found. "},
    {12, "Device I/O error. "},
    {13, "File/Path already exists. "},
    {14, "Disk is full. "},
    {15, "Bad filename. "},
    {16, "Directory is full. "},
    {17, "Device unavailable. "},
    {18, "Permission denied. "},
    {19, "Disk not ready. "},
    {20, "Disk media error. "},
    {21, "Access denied. "},
    {22, "Path not found. "},
    {23, "Invalid drive specification. "},
    {24, "Too many files. "},
};

// Equations, resultant values and the clock setter.
constexpr MessageEntry kEvaluateMessages[] = {
    {2, "Invalid date format.  Use MM-DD-YY format or leave blank. "},
    {3, "Invalid time format.  Use HH:MM:SS format or leave blank. "},
    {4, "Time is not within the 24 hour system."},
    {6, "An enthalpy calculation is in error. Resetting to 22 Btu/#. "},
};

// Live tables, graph settings, screen libraries and setup preconditions.
constexpr MessageEntry kScreen2Messages[] = {
    {1, "Screen does not exist. "},
    {2, "INSTANT VALUES <F10=Full Values>"},
    {3, "FULL VALUES <F10=Instant Values>"},
    {4, "Insufficient memory for this operation. "},
    {5, "Try reducing the number of points plotted. "},
    {7, "Can't find the file "},
    {8, "There are no more channels. "},
    {9, "There are not enough data points to make a graph. "},
    {11,
     "This form cannot be edited while Monitor and/or Controls are ON.  Proceed to turn them "
     "OFF? "},
    {12, "Unable to locate the file Forms.Fr."},
    {13, "The EGA display can only have 5 channels maximum. Resetting to 5 channels."},
    {14, "Card Number is greater than the number installed. "},
    {15, "Start channel is incorrect.  Value is adjusted."},
    {16, "Number of channels is incorrect.  Value is adjusted."},
    {17, "Monitoring MUST BE ACTIVE for present values to be shown."},
    {18, "A Das-8 card must first be installed and setup in the General Info Table."},
    {19,
     "A Mdb-64 or Mid-64 card must be installed first and the General Information Table updated."},
    {20, "No cards have been initilized in the General Setup Table."},
    {21, "No cards or results have been initialized in the General Setup Table."},
    {22, "There are no cards or results stored on disk."},
    {23, "General Setup Information has been edited.  Monitors and/or"},
    {24,
     "The General Information form has been edited. Monitors and/or Controls cannot be turned ON."},
    {25,
     "The Control Operation Table is full. There are output points that will not be active. Please "
     "check the Control Operation Table."},
    {31, "Controls cannot be turned ON until changes have been saved or aborted. "},
};

// One row of the directory. Both members are views: the name refers to a string literal and the
// span to one of the constant arrays above, which last as long as the program, so rows can be
// copied freely. The span takes its length from the array, so a message added to a table needs no
// count changed here. The entry number is not a position in the span: DRIV starts at number 7,
// which is at index 0, and has gaps, for example from 24 to 27.
struct MessageTableData {
    std::string_view name;
    std::span<const MessageEntry> entries;
};

// In the order of MessageModule.
constexpr std::array kMessageTables = {
    MessageTableData{"ACQUIRE", kAcquireMessages},
    MessageTableData{"CONTROL", kControlMessages},
    MessageTableData{"DISPLAY", kDisplayMessages},
    MessageTableData{"DRIV", kDrivMessages},
    MessageTableData{"DRVMET", kDrvmetMessages},
    MessageTableData{"FORMEDIT", kFormeditMessages},
    MessageTableData{"GRAPH", kGraphMessages},
    MessageTableData{"PRINTER", kPrinterMessages},
    MessageTableData{"PTPARAM", kPtparamMessages},
    MessageTableData{"INOUT", kInoutMessages},
    MessageTableData{"EVALUATE", kEvaluateMessages},
    MessageTableData{"SCREEN2", kScreen2Messages},
};
// Screen2 is the last enumerator with value 11, so 12 rows are required. A row left out or added
// on its own stops the build. The check counts rows but does not compare their order: two rows
// swapped would still compile, and each module would then show the other's texts. When a module is
// added after Screen2, the new last enumerator has to take its place in this line, together with a
// new row at the end of the directory.
static_assert(kMessageTables.size() == static_cast<std::size_t>(MessageModule::Screen2) + 1);

// Lookup takes the first entry of a number, so each table keeps its numbers
// unique and ascending within the one-byte limits of an entry.
constexpr bool holdsValidEntries(const MessageTableData& table) {
    // Starting at 0 makes the first comparison reject zero and negative numbers, so the lower
    // limit of 1 needs no test of its own.
    int previous = 0;
    // A table without entries skips the loop and counts as valid.
    for (const MessageEntry& entry : table.entries) {
        if (entry.number <= previous || entry.number > kMaxMessageNumber ||
            entry.text.size() > kMaxMessageLength) {
            return false;
        }
        // Comparing neighbours is enough: when each number is greater than the one before it, no
        // two entries in the table can be equal.
        previous = entry.number;
    }
    return true;
}
// Runs the check on all rows during compilation, so it costs nothing at run time. The result is a
// single yes or no: a failed build does not tell which table or entry broke the rule, and the
// entry changed last is the place to start. Only numbers and lengths are tested. Equal texts are
// accepted, as with FORMEDIT 39 and 40, and the same number may mean something else in another
// table, so a message is identified by table and number together.
static_assert(std::ranges::all_of(kMessageTables, holdsValidEntries));

// The row for a module value outside the directory, with an empty name and no entries. It is an
// object at namespace scope because tableOf returns a reference, which must stay valid after the
// call. Searching its entries finds nothing, so MessageText ends in its fallback text without a
// special case. The data pointer of its name is null, so the name must be used with its length and
// not as a C string.
constexpr MessageTableData kNoTable{};

// Picks the directory row for a module, and is the one place where an enum value becomes an index.
// Both accessors below go through it, so they share the same bounds check and the same answer for
// an unknown value. The reference it returns points to constant data and never dangles.
const MessageTableData& tableOf(MessageModule table) {
    // An enum class can hold a value that has no enumerator, for instance after a cast from an
    // integer. The conversion to an unsigned type turns a negative value into a very large one, so
    // the single comparison below covers both ends of the range.
    const auto index = static_cast<std::size_t>(table);
    // Driv has the value 3, and 3 < 12 selects the fourth row, "DRIV". The value 12 fails the test
    // and gets the empty row, since operator[] of std::array does no checking that could be relied
    // on. Both alternatives are constant objects of the same type, so the expression yields a
    // reference to one of them and not a temporary copy.
    return index < kMessageTables.size() ? kMessageTables[index] : kNoTable;
}

}  // namespace

std::string_view MessageModuleName(MessageModule table) {
    // The view refers to a string literal, so the caller may keep it. An unknown module gives an
    // empty name, which a caller citing a message would print as nothing in front of the number.
    return tableOf(table).name;
}

std::span<const MessageEntry> MessageEntries(MessageModule table) {
    // The span refers to the constant array itself, so it may be kept and walked at any time
    // without being released. Callers have to search it by number, as MessageText does, and must
    // not index it with number - 1: for PRINTER, whose first number is 2, index 1 holds message 3.
    // Spaces at the start or end of a text belong to it, because some messages are pieces to be
    // put together around a value, such as DRIV 8, which ends in "for ", and DRIV 9, which begins
    // with " card.".
    return tableOf(table).entries;
}

}  // namespace vtx
