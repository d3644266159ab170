/*
 * Checks the message tables by looking up their names, single texts and stored entries. One list
 * of cases, kTables, drives both the name and text test and the storage test, while the other
 * tests ask for numbers and modules that must fall back to "Undefined error". Nothing here walks
 * the enum, so a new module is covered only once it has a row in that list.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/messages/message_table.h"

namespace vtx {
namespace {

struct TableCase {
    MessageModule table;
    std::string_view name;
    // A bound and not a count of entries: a table may leave numbers out below it.
    int entryCount;  // the highest number the table may hold
    int knownNumber;
    std::string_view knownText;
};

// One entry of each table, chosen for the blanks and misspellings that must
// survive byte for byte.
constexpr TableCase kTables[] = {
    {MessageModule::Acquire, "ACQUIRE", 33, 19,
     "Graphs connnot be displayed because the /B has been used on the command line."},
    {MessageModule::Control, "CONTROL", 15, 13,
     " cards will also remove all associated control points."},
    {MessageModule::Display, "DISPLAY", 18, 18,
     "Insufficient memory to read data records.  Remove records through the data transfer "
     "utility or increase your computer's memory."},
    {MessageModule::Driv, "DRIV", 60, 52,
     "The ' \\ ' was removed from the end of a subdirectory. "},
    {MessageModule::Drvmet, "DRVMET", 8, 7, "MTherm-20 channel number"},
    {MessageModule::Formedit, "FORMEDIT", 64, 48, "   Invalid range key. "},
    {MessageModule::Graph, "GRAPH", 7, 6, "Monitor type is incorrect for saving the screen. "},
    {MessageModule::Printer, "PRINTER", 14, 9,
     "The printer is not responding. Check connections and power. "},
    {MessageModule::Ptparam, "PTPARAM", 16, 5, " Card Type ="},
    {MessageModule::Inout, "INOUT", 24, 1, "Cannot open acquisiton data file "},
    {MessageModule::Evaluate, "EVALUATE", 16, 3,
     "Invalid time format.  Use HH:MM:SS format or leave blank. "},
    {MessageModule::Screen2, "SCREEN2", 33, 20,
     "No cards have been initilized in the General Setup Table."},
};

TEST(MessageTable, EveryTableHasItsNameAndItsTexts) {
    for (const TableCase& c : kTables) {
        EXPECT_EQ(MessageModuleName(c.table), c.name);
        EXPECT_EQ(MessageText(c.table, c.knownNumber), c.knownText)
            << c.name << " " << c.knownNumber;
    }
}

TEST(MessageTable, NumbersTheTableDoesNotHoldAreUndefined) {
    // DRIV 59 and PRINTER 14 are within their tables' bounds but have no entry. 256 + 19 would
    // turn into 19 if the number were cut to a byte, and the INT_MIN and INT_MAX cases show that
    // the extremes are handled like other unknown numbers.
    const struct {
        MessageModule table;
        int number;
    } cases[] = {
        {MessageModule::Acquire, 0},    {MessageModule::Acquire, 34},
        {MessageModule::Acquire, -1},   {MessageModule::Acquire, 128},
        {MessageModule::Driv, 59},      {MessageModule::Driv, 256 + 19},
        {MessageModule::Driv, INT_MIN}, {MessageModule::Printer, 14},
        {MessageModule::Screen2, 127},  {MessageModule::Screen2, INT_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageText(c.table, c.number), "Undefined error")
            << MessageModuleName(c.table) << " " << c.number;
    }
}

TEST(MessageTable, AModuleOutsideTheEnumHasNoTable) {
    // One past Screen2 is outside the enum only while Screen2 has the highest value; a module
    // added after it would make this number valid.
    const auto unknown = static_cast<MessageModule>(static_cast<int>(MessageModule::Screen2) + 1);
    EXPECT_EQ(MessageText(unknown, 1), "Undefined error");
    EXPECT_TRUE(MessageModuleName(unknown).empty());
}

TEST(MessageTable, StoredEntriesFitTheirTable) {
    for (const TableCase& c : kTables) {
        // Starting from 0 also rules out an entry numbered 0 or below. Gaps between numbers are
        // allowed, repeats are not.
        int previous = 0;
        for (const MessageEntry& entry : MessageEntries(c.table)) {
            EXPECT_GT(entry.number, previous) << c.name << ": numbers ascend without repeats";
            EXPECT_LE(entry.number, c.entryCount) << c.name << " " << entry.number;
            EXPECT_LE(entry.text.size(), kMaxMessageLength) << c.name << " " << entry.number;
            previous = entry.number;
        }
    }
}

}  // namespace
}  // namespace vtx
