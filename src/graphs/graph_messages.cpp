/*
 * Looks a number up in the graph message table, appends the detail and shows the result as a
 * notice.
 */
#include "graphs/graph_messages.h"

#include <string>

#include "support/messages/message_table.h"
#include "support/services.h"

namespace vtx {

void ReportGraphMessage(Services& services, int number, std::string_view detail) {
    ShowMessage(services, MessageText(MessageModule::Graph, number) + std::string(detail),
                message_kind::kNotice);
}

}  // namespace vtx
