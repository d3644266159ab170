#include "shell/month_dir.h"

#include "shell/end_program.h"
#include "shell/monitor_switch.h"
#include "shell/show_message.h"
#include "shell/system.h"
#include "support/dates.h"
#include "support/messages/message_table.h"

namespace vtx {

void ResolveMonthDir(System& system) {
    GlobalState& global = system.global;
    FileServices& files = system.files;
    const DateTime today = system.machine.clock.now();
    const std::string date = DateTextLong(today);  // mm-dd-yyyy
    const std::string yy = date.substr(8, 2);
    const std::string mm = date.substr(0, 2);
    global.TodayCode = yy + mm + "mo";
    global.TodayText = mm + "/" + date.substr(3, 2) + "/" + yy;
    global.MonthDir = global.DataDir + "ym" + yy + mm;
    if (files.CountDirs(global.MonthDir) == 0 && !files.MakeDir(global.MonthDir)) {
        ShowMessage(system,
                    MessageText(MessageModule::Acquire, 6) + global.MonthDir +
                        MessageText(MessageModule::Acquire, 7),
                    message_kind::kNotice);
        if (global.ReplyFlag == "Y") {
            EndProgram(system);
        }
        global.MonthDir = "C:";
        if (files.DriveValid('C')) {
            SwitchMonitorControl(system, "N", "");
        }
    }
    global.MonthDir += "\\";
}

}  // namespace vtx
