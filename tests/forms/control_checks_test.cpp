/*
 * Runs CheckField on single fields of the control forms and compares the message, where an empty
 * text means the entry was accepted. Each case fills the form's texts through entry() and names
 * the field to check. Some rules also read a second field, such as the HI and LOW alarm values, so
 * a case may set two.
 */
#include "forms/form_behaviours.h"

#include <gtest/gtest.h>

#include "support/messages/message_table.h"

namespace vtx {
namespace {

std::vector<std::string> entry(std::initializer_list<std::pair<int, std::string>> fields) {
    // Texts are indexed by field number, so 121 slots reach field 120, the highest used below, and
    // slot 0 stays empty. The index is not bounds-checked: a higher field needs a longer vector.
    std::vector<std::string> texts(121);
    for (const auto& [field, text] : fields) {
        texts[static_cast<std::size_t>(field)] = text;
    }
    return texts;
}

TEST(ControlChecks, CellsOfTheControlFormsRefuseWhatTheEngineCannotUse) {
    const std::string none;
    // Equal pairs are not refused in every case: HI and LOW of 5 and 5 are, but 0 and 0 pass, as
    // does a 3 in CtrOnOff field 7 beside a blank field 8. Numbers may carry a D exponent, so as a
    // bias 2D2 is 200 and too large, while 5D1 is 50 and fits.
    const struct {
        std::string_view form;
        int field;
        std::vector<std::string> texts;
        std::string message;
    } cases[] = {
        {"CtrEqu", 3, entry({{3, "x"}}), "Invalid action key.  Use D or R. "},
        {"CtrEqu", 3, entry({{3, "R"}}), none},
        {"CtrEqu", 4, entry({{4, "12/01/93"}}), none},
        {"CtrEqu", 4, entry({{4, "12-01-93"}}),
         "Invalid Date format.  Use mm/dd/yy format or leave blank. "},
        {"CtrEqu", 4, entry({{4, "13/01/93"}}), "Date is out of range for calendar year. "},
        {"CtrEqu", 7, entry({{7, "+3"}}), none},
        {"CtrEqu", 7, entry({{7, "+x"}}),
         "Invalid date or date cyclic format.  Use mm/dd/yy format, '+days' or leave blank. "},
        {"CtrEqu", 5, entry({{5, "25:00:00"}}), "Time is not within the 24 hour system. "},
        {"CtrEqu", 8, entry({{8, "+3600"}}), none},
        {"CtrEqu", 13, entry({{13, "PBS"}}), none},
        {"CtrEqu", 13, entry({{13, "QQ"}}), "Invalid Alarm key. "},
        {"CtrEqu", 14, entry({{14, "5"}, {15, "5"}}),
         "The HI and LOW alarm values cannot be equal. "},
        {"CtrEqu", 14, entry({{14, "0"}, {15, "0"}}), none},
        {"CtrEqu", 15, entry({{14, "5"}, {15, "9"}}),
         "LOW alarm value cannot be greater than the HI alarm value. "},
        {"CtrOnOff", 6, entry({{6, "Q"}}), "Invalid RFKey entered.  Use R or F. "},
        {"CtrOnOff", 8, entry({{7, "3"}, {8, "3"}}),
         "ON value cannot equal OFF value.  Please correct or these settings will be ignored. "},
        {"CtrOnOff", 8, entry({{7, "3"}}), none},
        {"CtrOnOff", 14, entry({{11, "2"}, {14, "2"}}),
         "Day values cannot be equal. The second day settings will be ignored if not "
         "corrected. "},
        {"CtrOnOff", 12, entry({{12, "ALL"}}), none},
        {"CtrProp", 3, entry({{3, "101"}}), "Bias must be within 0-100%. "},
        {"CtrProp", 3, entry({{3, "2D2"}}), "Bias must be within 0-100%. "},
        {"CtrProp", 3, entry({{3, "5D1"}}), none},
        {"CtrProp", 9, entry({{9, "10"}}),
         "Interval must be greater than or equal to the Acquisition Interval. "},
        {"CtrProp", 9, entry({{9, "20"}}), none},
        {"CtrProp", 13, entry({{13, "X"}}), "Invalid key. Use Y or N. "},
        {"CTRLIN", 73, entry({{73, "AUTO"}}),
         "Invalid Status key.  Use OFF, ON, AUT or leave blank. "},
        {"CTRLIN", 120, entry({{120, "Q"}}), MessageText(MessageModule::Formedit, 35)},
        {"CTRLIN", 74, entry({{74, "P"}}), none},
    };
    for (const auto& c : cases) {
        // CheckField takes texts it may change, so it gets a copy of the const case.
        std::vector<std::string> texts = c.texts;
        // The 20 is the acquisition interval that CtrProp field 9 is measured against: 10 is
        // refused, and 20 itself passes.
        const std::optional<std::string> message = CheckField(c.form, c.field, texts, 20);
        EXPECT_EQ(message.value_or(""), c.message) << c.form << " field " << c.field;
    }
}

}  // namespace
}  // namespace vtx
