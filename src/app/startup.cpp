/*
 * Brings the program from a bare machine to loaded cards, control tables and printer setup. The
 * display is classified first, because the machine checks that follow may show messages. A failed
 * check returns false before the program directory is set or a test is chosen. After that the
 * order carries data forward: ProgramDir is found before the screen library and the test index are
 * looked up in it, and the point tables get their current size before the cards are loaded.
 */
#include "app/startup.h"

#include <string>
#include <string_view>

#include "acquisition/card_loader.h"
#include "acquisition/card_tables.h"
#include "acquisition/simulated_cards.h"
#include "app/end_program.h"
#include "app/system.h"
#include "app/test_index.h"
#include "app/test_loader.h"
#include "app/title.h"
#include "calc/resultants.h"
#include "config/general_information.h"
#include "control/control_store.h"
#include "control/output_channels.h"
#include "formats/screen_library.h"
#include "printing/printer_setup.h"
#include "storage/month_dir.h"
#include "support/input_services.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"

namespace vtx {

namespace {

constexpr std::int64_t kMemoryNeeded = 96400;
constexpr std::int64_t kStackReserve = 12000;
constexpr std::int64_t kStackNeeded = 8000;
constexpr int kDosNeeded = 300;
constexpr std::string_view kProgramLibrary = "ScrLib.QSL";
constexpr std::string_view kLibraryMissing =
    "The screen library ScrLib.QSL is missing or damaged: screens and forms cannot be shown. "
    "Install the program files again. ";

// Codes outside the list, such as 4 or 10, count as not colour and so get the monochrome
// attributes.
bool isColourAdapter(int adapter) {
    switch (adapter) {
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 11:
            return true;
        default:
            return false;
    }
}

// Polls until a key arrives, so start-up stands still here. MemoryAtStart must be set before the
// call.
void showFreeMemory(System& system) {
    TextScreen& screen = system.machine.screen;
    WriteAt(screen, "Free Memory", 1, 1, -1);
    WriteAt(screen, std::to_string(system.global.MemoryAtStart), 2, 1, -1);
    while (system.machine.keyboard.poll(Keyboard::kPollInterval).empty()) {
    }
}

void classifyDisplay(System& system) {
    GlobalState& global = system.global;
    const int adapter = VideoAdapter(system.machine.facts);
    const bool blackAndWhite = global.hasSwitch("/B");
    // Either cause is enough for 3. With adapter 8 and "/B" this gives 3, and ColourDisplay below
    // becomes false although 8 is a colour code.
    global.BlackAndWhite = OnMonochromeController(adapter) || blackAndWhite ? 3 : 0;
    global.MemoryAtStart = system.machine.facts.freeMemory;
    if (global.hasSwitch("/MEM")) {
        showFreeMemory(system);
    }
    // Comes after the free memory display, so its two lines are wiped before anything else is
    // drawn.
    system.machine.screen.clear();
    global.MousePresent = MouseReset(system.machine.mouse);
    global.MonitorType = adapter;
    global.ColourDisplay = isColourAdapter(adapter) && !blackAndWhite;
    global.Attributes = global.ColourDisplay ? kColourAttributes : kMonochromeAttributes;
}

// The checks that end the run before any card is touched: a plain text
// screen is left behind.
bool machineCanRun(System& system) {
    const HostFacts& facts = system.machine.facts;
    // Both limits are inclusive. Stack room of 20000 leaves 20000 - 12000 = 8000 and passes, while
    // 19999 leaves 7999 and fails.
    const bool lowMemory =
        facts.freeMemory < kMemoryNeeded || facts.stackRoom - kStackReserve < kStackNeeded;
    if (lowMemory) {
        const std::string text = MessageText(MessageModule::Acquire, 1) +
                                 std::to_string(facts.freeMemory) +
                                 MessageText(MessageModule::Acquire, 2);
        // With "/DEBUG" low memory is only reported, and control falls through to the DOS check,
        // which has no such exception.
        if (system.global.hasSwitch("/DEBUG")) {
            ShowMessage(system, text, message_kind::kNotice);
        } else {
            ShowMessage(system, text, message_kind::kFatal);
            ReturnToPlainTextScreen(system.machine);
            return false;
        }
    }
    if (facts.dosVersion < kDosNeeded) {
        ShowMessage(system, MessageText(MessageModule::Acquire, 3), message_kind::kFatal);
        ReturnToPlainTextScreen(system.machine);
        return false;
    }
    return true;
}

// Without its own screen library the program shows forms, pick boxes and help
// without their screens, which looks like a hung or broken program: say once
// at start what is wrong.
void checkProgramLibrary(System& system) {
    // The name is appended directly, so ProgramDir must already end in its separator.
    const std::string library = system.global.ProgramDir + std::string(kProgramLibrary);
    if (ListLibraryScreens(system.machine.disk, library).result != LibraryListing::kListed) {
        ShowMessage(system, kLibraryMissing, message_kind::kNotice);
    }
}

}  // namespace

std::string ProgramDirFromPath(System& system, std::string path) {
    FileServices& files = system.files;
    if (path.find(':') == std::string::npos) {
        path = std::string(1, files.CurrentDrive()) + ":" + path;
    }
    // Drops characters from the end until the last backslash is the final one: with current drive
    // D, "\APP\P.EXE" becomes "D:\APP\P.EXE" and then "D:\APP\". The backslash itself stays, as
    // callers append file names to the result.
    while (!path.empty() && path.back() != '\\' && path.find('\\') != std::string::npos) {
        path.pop_back();
    }
    // There is a first character even for an empty path, since the drive and colon were put in
    // front above.
    if (!files.DriveValid(path.front())) {
        return "C:\\";
    }
    return path;
}

bool StartUp(System& system) {
    classifyDisplay(system);
    if (!machineCanRun(system)) {
        return false;
    }
    GlobalState& global = system.global;
    global.ProgramDir = ProgramDirFromPath(system, system.files.ProgramPath());
    ShowTitle(system);
    checkProgramLibrary(system);
    SelectCurrentTest(system);
    SizePointTables(system.cards, system.settings, table_size::kStartUp);
    LoadGeneralInformation(system);
    // Start-up goes on when the general information reports "Y", where LoadWholeTest would stop.
    // The flag is reset so that later steps do not take it for their own failure.
    if (global.ReplyFlag == "Y") {
        global.ReplyFlag = "N";
    }
    // The second sizing follows the general information and precedes the card loading, the same
    // order as in LoadWholeTest.
    SizePointTables(system.cards, system.settings, table_size::kCurrent);
    CheckEquationFiles(system, global.ProgramDir);
    InstallSimulatedCards(system);
    LoadAllCards(system);
    LoadControlTables(system);
    UpdateOutputLevels(system);
    NameMonthDir(system);
    system.printer = LoadPrinterSetup(system);
    return true;
}

}  // namespace vtx
