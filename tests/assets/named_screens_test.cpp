// The screens the program shows by name from its own library "ScrLib.QSL",
// each looked up in the library the build compiled.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "formats/screen_library.h"

namespace vtx {
namespace {

namespace fs = std::filesystem;

// Every adapter shows 25 text rows; only some show the 43 or 50 of the
// extended modes, so the program's own screens stay within 25.
constexpr int kRowsOfEveryAdapter = 25;

constexpr std::string_view kNamedScreens[] = {
    // The title in text mode; the box the help and About screens are drawn
    // over; the help screens of menu 0 and the About screen.
    "VANTRIX",
    "MenuCls",
    "HELPKEYS",
    "HELPOPS",
    "HELPEQU",
    "HELPFNC1",
    "HELPFNC2",
    "HELPCMD",
    "ABOUT2",

    // Notices: while a test loads or its files are copied, while control
    // entries are removed or a changed test restarts, while point names are
    // checked, while a printout runs, while a thinned date or time list is
    // built.
    "Wait",
    "CtrlPts",
    "XRefPtNm",
    "Printing",
    "DTTMMSG",

    // Setup forms: General Information with its EXP-16 and MetraBus count
    // windows, the card choice, the card set-ups, the point parameters, the
    // resultant values and the printer page.
    "GenInf",
    "EpTotal",
    "MBusTot",
    "RlTmTab",
    "DasIn",
    "ExpIn",
    "PioIn",
    "CtmIn",
    "MTh20In",
    "Mao8In",
    "PtParam",
    "PtParamD",
    "ResIn",
    "PrnPage",

    // Control setup: the Control Operation Table and the settings forms of
    // equation, digital equation, proportional and on/off control.
    "CtrlIn",
    "CtrEqu",
    "CtrEquD",
    "CtrProp",
    "CtrOnOff",

    // Utility forms: Set Clock and Data Transfer.
    "Clock",
    "Transfer",

    // Display settings: stored-data table, printed table, both graph kinds and
    // the point listing choice.
    "TabSet",
    "PrtSet",
    "GphSet",
    "GphSetI",
    "PtListIn",

    // Live value tables, one per card type and the resultant values, and the
    // analog offset editors drawn over them.
    "DasOut",
    "ExpOut",
    "PioOut",
    "CtmOut",
    "MThOut",
    "MaoOut",
    "ResOut",
    "DasOff",
    "ExpOff",
    "MTh20Off",

    // The stored-data table and the two point listings.
    "DisPas",
    "PtLst",
    "PtLstFl",
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(NamedScreens, EachIsInTheLibraryWithinTheRowsOfEveryAdapter) {
    const std::string library = ReadBytes(fs::path(VANTRIX_HOME_DIR) / "ScrLib.QSL");
    ASSERT_TRUE(LibraryScreenNames(library)) << "ScrLib.QSL is missing or not a screen library";
    for (const std::string_view name : kNamedScreens) {
        const LibraryLookup found = FindLibraryScreen(library, name);
        EXPECT_EQ(found.result, LibraryResult::Shown) << name << " is not in the library";
        if (found.result == LibraryResult::Shown) {
            EXPECT_LE(found.screen.bottom, kRowsOfEveryAdapter)
                << name << " ends on row " << found.screen.bottom;
        }
    }
}

}  // namespace
}  // namespace vtx
