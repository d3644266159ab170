/*
 * Runs the real-time and stored graphs from the choice of a graph's name to its display.
 * runGraphSequence loops over the settings form, saves each accepted form in the graph's own file
 * and passes the resulting choice to a callback. The callback builds a GraphView, which holds the
 * points, enters and leaves graphics, draws, prints and saves. A key loop then feeds the view:
 * live values add one point per cycle, while stored graphs read their points again from a record
 * window after a move or when a new reading is due.
 */
#include "display/graph_display.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config_store.h"
#include "display/date_time_lists.h"
#include "display/display_card_types.h"
#include "display/display_form.h"
#include "display/display_loop.h"
#include "display/graph_form.h"
#include "display/graph_picture_name.h"
#include "display/live_fields.h"
#include "display/stored_graph_points.h"
#include "forms/form_run.h"
#include "forms/forms_parts.h"
#include "graphs/graph_draw.h"
#include "graphs/graph_fonts.h"
#include "graphs/graph_names.h"
#include "graphs/graph_parts.h"
#include "graphs/graph_picture.h"
#include "graphs/graph_screen.h"
#include "printing/graph_printout.h"
#include "printing/printer_parts.h"
#include "storage/record_window.h"
#include "support/dates.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/strings.h"

namespace vtx {

namespace {

struct FieldValue {
    int field;
    std::string text;
};

// A record as long as the form's: a shorter file is completed with blank
// fields.
std::string fullRecord(const FormDefinition& form, std::string record) {
    const std::string blank = BlankRecord(form);
    if (record.size() < blank.size()) {
        // Only the missing tail is taken from the blank record, so what the file holds stays as it
        // is; a longer record is not cut.
        record += blank.substr(record.size());
    }
    return record;
}

// The record with some fields given new texts.
std::string recordOf(const FormDefinition& form, std::string record,
                     const std::vector<FieldValue>& values, int century) {
    // Filled up first, so that unpacking and storing work on a record that has room for the form's
    // fields.
    record = fullRecord(form, std::move(record));
    FieldTexts texts;
    UnpackRecord(record, form, texts, 1, 0, century);
    for (const FieldValue& value : values) {
        // The field number must lie within the unpacked texts, as it is not checked here. The text
        // goes in first because StoreField picks it out of the array by its number.
        texts[static_cast<std::size_t>(value.field)] = value.text;
        StoreField(value.field, texts, form, record);
    }
    return record;
}

constexpr std::string_view kNoSettingsFile = "Graph data file cannot be found.";
constexpr std::string_view kWorking = "Working...";
constexpr int kWorkingRow = 25;
constexpr int kWorkingCentre = 43;
constexpr int kWorkingAttribute = 190;
constexpr long kSecondsPerDay = 86400;
// Control codes are the letter's place in the alphabet: B is 2, P is 16 and S is 19.
constexpr int kCtrlB = 2;
constexpr int kCtrlP = 16;
constexpr int kCtrlS = 19;

std::string screen2(int number) {
    return MessageText(MessageModule::Screen2, number);
}

// The record of a graph's settings file, field 1 naming the graph; none
// (reported) when the file is missing.
std::optional<std::string> readGraphSettings(FormsParts& system, GraphKind kind,
                                             const std::string& name) {
    std::optional<std::string> record =
        system.files.ReadWholeFile(GraphSettingsPath(system, kind, name));
    const std::optional<FormDefinition> form = ReadFormDefinition(system, GraphFormName(kind));
    // A missing form definition ends the same way as a missing settings file, since the record
    // cannot be taken apart without it.
    if (!record || !form) {
        ShowMessage(system, kNoSettingsFile, message_kind::kNotice);
        return std::nullopt;
    }
    // The picked name overrides whatever name the file holds, so a settings file copied under
    // another name still shows its own. The century handed on is the year without its last two
    // digits: 2024 gives 20.
    return recordOf(*form, *record, {{GraphFieldsOf(kind).name, name}},
                    system.machine.clock.now().year / 100);
}

// The accepted texts (with what the checks adjusted) into the graph's file;
// the record as written comes back.
std::string saveGraphSettings(FormsParts& system, GraphKind kind, const std::string& name,
                              const std::string& record, const std::vector<std::string>& texts) {
    const std::optional<FormDefinition> form = ReadFormDefinition(system, GraphFormName(kind));
    // Without the definition nothing is written, and the caller goes on with the record it had.
    if (!form) {
        return record;
    }
    // Storing works on a copy, so the accepted texts from which the caller then builds the graph's
    // choice stay as they are.
    FieldTexts stored = texts;
    std::string updated = fullRecord(*form, record);
    // Bounded by both the form and the texts; a field without a text keeps what the old record
    // held.
    for (int field = 1; field <= form->count() && field < static_cast<int>(stored.size());
         ++field) {
        StoreField(field, stored, *form, updated);
    }
    const std::string path = GraphSettingsPath(system, kind, name);
    // A failed write is reported but does not stop the graph: the updated record is still returned
    // and serves the next pass of the form.
    if (!system.files.WriteFileInPlace(path, updated)) {
        ShowMessage(system, "The graph settings could not be written to " + path + ". ",
                    message_kind::kNotice);
    }
    return updated;
}

std::string dateNow(const FormsParts& system) {
    return DateTextShort(system.machine.clock.now());
}

std::string timeNow(const FormsParts& system) {
    return SecondsToTime(SecondsOfDay(system.machine.clock.now()));
}

// One shown graph: its choice, points and redraw state, the keys that save
// it, and the automatic saving at the graph print interval.
class GraphView {
  public:
    GraphView(FormsParts& system, GraphParts& graphs, PrinterParts& printer, GraphKind kind,
              GraphChoice choice)
        : system_(system),
          graphs_(graphs),
          printer_(printer),
          kind_(kind),
          choice_(std::move(choice)),
          points_(choice_.channels) {}

    // Graphics with the defaults and the form's settings on top; false after
    // a report.
    bool enter(const std::vector<std::string>& texts) {
        // The steps depend on their order: fonts, then the form's settings, then graphics mode,
        // and the plot area once that mode is on. Either failure returns before the later steps.
        if (!LoadGraphFonts(graphs_)) {
            return false;
        }
        ApplyGraphForm(graphs_.graph, kind_, texts);
        if (!EnterGraphics(graphs_)) {
            return false;
        }
        SetPlotArea(graphs_.graph);
        // The print interval starts when the graph opens, so the first automatic action comes a
        // full interval later.
        lastAutomatic_ = SecondsOfDay(system_.machine.clock.now());
        return true;
    }

    // The callbacks call this after a failed enter as well, so it must work when graphics mode was
    // never reached.
    void leave() {
        system_.machine.graphics.setMode(GraphicsMode::Text);
        system_.global.GraphicsScreen = false;
    }

    GraphPoints& points() { return points_; }
    GraphChoice& choice() { return choice_; }

    // Scales to the points; a change of the limits draws everything.
    void draw(GraphRedraw redraw) {
        // A stored graph spans the points it read; fewer records than
        // asked for make fewer points.
        if (kind_ == GraphKind::Stored) {
            graphs_.graph.set(graph_entry::kPoints, points_.count());
        }
        // Scaling comes before drawing, as it may raise a request for the data alone to a full
        // redraw.
        if (ScaleGraph(graphs_.graph, points_)) {
            redraw = GraphRedraw::Everything;
        }
        DrawGraph(graphs_, points_, redraw);
    }

    // Ctrl-S, Ctrl-P, Ctrl-B; true when the key was one of them.
    bool takeSaveKey(const std::string& key) {
        if (key.size() != 1) {
            return false;
        }
        // The cast keeps characters above 127 from turning into negative codes.
        const int code = static_cast<unsigned char>(key[0]);
        if (code == kCtrlS) {
            save(true);
        } else if (code == kCtrlP || code == kCtrlB) {
            // Ctrl-B does both: it prints here and then saves just below.
            print();
            if (code == kCtrlB) {
                save(true);
            }
        } else {
            return false;
        }
        // A full redraw follows the printing or saving. The true result makes the key loops skip
        // the rest of their pass, so new values that arrived meanwhile wait for the next one.
        draw(GraphRedraw::Everything);
        return true;
    }

    // The graph print action once the interval has passed since the last
    // one, across midnight too.
    void automaticAction() {
        // Any action other than "P", "S" or "B" switches the automatic saving off, even when the
        // graph asks for it.
        const std::string action = UCase(system_.settings.GraphPrintAction);
        if (!choice_.autoPrint || (action != "P" && action != "S" && action != "B")) {
            return;
        }
        const long now = SecondsOfDay(system_.machine.clock.now());
        long elapsed = now - lastAutomatic_;
        // The clock starts again from 0 at midnight: from 86390 to 20 the difference is -86370,
        // and adding a day gives the true 30 seconds.
        if (elapsed < 0) {
            elapsed += kSecondsPerDay;
        }
        if (elapsed < system_.settings.GraphPrintInterval) {
            return;
        }
        // Set to the time taken before the action, so a slow printout does not push the following
        // ones back by its own length.
        lastAutomatic_ = now;
        // "B" passes both this test and the next, so it prints first and then saves.
        if (action != "S") {
            print();
        }
        if (action != "P") {
            // Saves without asking, because no operator need be at the keyboard when the interval
            // runs out.
            save(false);
        }
        draw(GraphRedraw::Everything);
    }

  private:
    void print() { PrintGraph(graphs_, printer_.printer, points_); }

    void save(bool asking) {
        // Graphs of current values are named by the moment of saving, graphs of past records by
        // their initial date and time. Saving the same past graph twice therefore builds the same
        // path.
        const bool now = kind_ == GraphKind::RealTime || choice_.present;
        const PictureMoment moment = now ? PictureMoment{dateNow(system_), timeNow(system_)}
                                         : PictureMoment{choice_.initialDate, choice_.initialTime};
        // The letter in the picture's path tells the three sorts apart: "I" real time, "P" present
        // values of a stored graph, "S" past records.
        const char kindLetter = kind_ == GraphKind::RealTime ? 'I' : (choice_.present ? 'P' : 'S');
        SaveGraphPictureFile(
            system_, GraphPicturePath(system_.settings, choice_.cardType, kindLetter, moment),
            asking);
    }

    // The view owns none of these three; they must outlive it.
    FormsParts& system_;
    GraphParts& graphs_;
    PrinterParts& printer_;
    GraphKind kind_;
    // Must stay declared before points_: members are built in this order, and points_ takes its
    // channel count from choice_. The constructor's own parameter has been moved from by then.
    GraphChoice choice_;
    GraphPoints points_;
    long lastAutomatic_ = 0;
};

// The instant values of the plotted channels, appended as a new point.
void addCyclePoint(FormsParts& system, GraphView& view) {
    const GraphChoice& choice = view.choice();
    std::vector<double> point;
    for (int k = 0; k < choice.channels; ++k) {
        const LivePoint live = ReadLivePoint(system, choice.cardType, choice.card, choice.start + k,
                                             ValueSet::Instant);
        // A channel without a held value still gets an entry, a NaN, so that the values after it
        // keep their places. The point has choice.channels values in any case.
        point.push_back(live.held ? live.value : std::nan(""));
    }
    view.points().add(point, dateNow(system), timeNow(system), choice.points);
}

void pointNames(FormsParts& system, GraphView& view) {
    const GraphChoice& choice = view.choice();
    for (int k = 0; k < choice.channels; ++k) {
        // names counts from 0 and channels from the chosen start: with start 5 and three channels,
        // 5, 6 and 7 go to places 0, 1 and 2.
        view.points().names[static_cast<std::size_t>(k)] = TrimBoth(
            ReadLivePoint(system, choice.cardType, choice.card, choice.start + k, ValueSet::Instant)
                .name);
    }
}

void runRealTimeGraph(FormsParts& system, GraphView& view) {
    // The names are read before the first draw and not again; they belong to the channels, which
    // do not change while this graph is open.
    pointNames(system, view);
    view.draw(GraphRedraw::Everything);
    // Drops a signal left from before the graph opened, so the first point comes from a cycle that
    // ends while it is shown.
    system.tick.NewValues = false;
    while (true) {
        const std::string key = WaitDisplayKey(system, TickMode::Graph);
        if (key == std::string(1, key::kEsc)) {
            return;
        }
        if (view.takeSaveKey(key)) {
            continue;
        }
        if (system.tick.NewValues) {
            // Cleared before the values are read and drawn, so a cycle that ends during that work
            // raises the flag again for the next pass.
            system.tick.NewValues = false;
            addCyclePoint(system, view);
            view.draw(GraphRedraw::Data);
        }
        view.automaticAction();
    }
}

// ---- stored graphs

// The channel colours follow a one-channel move, so that every channel
// keeps its colour.
void rotateColours(GraphSettings& settings, int before, int after) {
    // Going from start 3 to 4, channel 4 moves from the second place to the first, and rotating
    // left by one brings its colour along. A step back rotates the other way; any other change, or
    // none, leaves the colours alone.
    if (after == before + 1) {
        std::rotate(settings.colours.begin(), settings.colours.begin() + 1, settings.colours.end());
    } else if (after == before - 1) {
        std::rotate(settings.colours.rbegin(), settings.colours.rbegin() + 1,
                    settings.colours.rend());
    }
}

// ChUp and ChDn count too: they change the channels shown, so the legend must be drawn again. The
// remaining moves need only the data.
bool isChannelMove(WindowMove move) {
    return move == WindowMove::Left || move == WindowMove::Right || move == WindowMove::ChUp ||
           move == WindowMove::ChDn;
}

class WorkingNotice {
  public:
    explicit WorkingNotice(TextScreen& screen) : screen_(screen) {
        // The notice has 10 characters, so it starts at 43 - 5 = 38 and covers columns 38 to 47,
        // which are saved before it is written.
        const int col = kWorkingCentre - static_cast<int>(kWorking.size()) / 2;
        saved_ = SaveRect(screen_, kWorkingRow, col, kWorkingRow,
                          col + static_cast<int>(kWorking.size()) - 1);
        WriteAt(screen_, kWorking, kWorkingRow, col, kWorkingAttribute);
    }
    ~WorkingNotice() { RestoreRect(screen_, saved_); }
    // Not copyable, since a second notice would put the saved text back once more, over whatever
    // had been written since.
    WorkingNotice(const WorkingNotice&) = delete;
    WorkingNotice& operator=(const WorkingNotice&) = delete;

  private:
    TextScreen& screen_;
    SavedRect saved_;
};

bool enoughPoints(FormsParts& system, const GraphPoints& points) {
    // A line needs two points, so a smaller result is reported and not shown.
    if (points.count() >= 2) {
        return true;
    }
    ShowMessage(system, screen2(9), message_kind::kNotice);
    return false;
}

bool presentDue(FormsParts& system, long& lastReading) {
    const long now = SecondsOfDay(system.machine.clock.now());
    long elapsed = now - lastReading;
    if (elapsed < 0) {
        elapsed += kSecondsPerDay;
    }
    // The time of the last reading moves on only when one is due, so the passes in between add up
    // to the acquisition interval. The correction above carries the count across midnight.
    if (elapsed < system.settings.AcquisitionInterval) {
        return false;
    }
    lastReading = now;
    return true;
}

void runStoredGraph(FormsParts& system, GraphParts& graphs, GraphView& view, RecordWindow& window) {
    view.draw(GraphRedraw::Everything);
    // Present values follow the newest records and a graph between two dates is fixed at both
    // ends, so the moving keys work only for the remaining sort.
    const bool moves = !view.choice().present && !view.choice().between;
    long lastReading = SecondsOfDay(system.machine.clock.now());
    while (true) {
        const std::string key = WaitDisplayKey(system, TickMode::Graph);
        if (key == std::string(1, key::kEsc)) {
            return;
        }
        if (view.takeSaveKey(key)) {
            continue;
        }
        if (view.choice().present && presentDue(system, lastReading)) {
            // The window is opened anew on the newest page before the points are read; a failure
            // of either step closes the graph and leads back to the form.
            if (!ReopenNewestPage(system, window) ||
                !ReadStoredGraphPoints(system, window, view.choice(), view.points())) {
                return;
            }
            view.draw(GraphRedraw::Data);
        }
        const std::optional<WindowMove> move = moves ? GraphKeyWord(key) : std::nullopt;
        if (move) {
            // Kept from before the move, because MoveRecordWindow changes the window's start
            // channel and the colours need both values.
            const int before = window.startChannel;
            const MoveResult result = MoveRecordWindow(system, window, *move);
            if (result == MoveResult::Failed) {
                return;
            }
            if (result == MoveResult::Moved) {
                // Only one-channel moves turn the colours, and this must come before the draw
                // below, which uses them.
                if (*move == WindowMove::Left || *move == WindowMove::Right) {
                    rotateColours(graphs.graph, before, window.startChannel);
                }
                // The points are read again only if the window really moved; at the end of the
                // records or channels the old ones still hold.
                if (!ReadStoredGraphPoints(system, window, view.choice(), view.points())) {
                    return;
                }
            }
            view.draw(isChannelMove(*move) ? GraphRedraw::DataAndLegend : GraphRedraw::Data);
        }
        view.automaticAction();
    }
}

bool pointsFit(FormsParts& system, const GraphChoice& choice) {
    // Tested before the graph's points are gathered, with the size going by points times channels;
    // a refusal returns to the form, where smaller numbers can be given.
    if (GraphPointsFit(choice.points, choice.channels, system.machine.facts.freeMemory)) {
        return true;
    }
    ShowMessage(system, screen2(4) + screen2(5), message_kind::kNotice);
    return false;
}

// The settings form of the chosen graph, run until Esc; each accepted form
// is saved in the graph's file and shown.
template <typename Show>
void runGraphSequence(FormsParts& system, GraphKind kind, const Show& show) {
    const std::optional<std::string> name = PickGraphName(system, kind);
    if (!name) {
        return;
    }
    std::optional<std::string> record = readGraphSettings(system, kind, *name);
    if (!record) {
        return;
    }
    while (true) {
        FormRun form{GraphFormName(kind), GraphCheckSet(kind), 0, "Y"};
        // The form works on the record of this graph's file, which is how each graph keeps
        // settings of its own.
        form.ownRecord = *record;
        if (kind == GraphKind::Stored) {
            // Read on each pass, so card types whose files have appeared since the last graph are
            // offered too.
            std::vector<std::string> stored =
                StoredCardTypeList(system.files, system.global.DataDir);
            // The closure holds its own copy of the card types, as `stored` goes out of scope
            // before the form runs.
            form.lists = [&system, stored](int field, const std::vector<std::string>& texts) {
                if (field == kStoredGraphFields.cardType) {
                    return stored;
                }
                return DateTimeList(system, kGraphDateTimes, field, texts);
            };
        }
        if (RunForm(system, form) != FormOutcome::Accepted) {
            return;
        }
        const SettingsVerdict verdict =
            CheckGraphForm(system.settings, system.run.monitoring(), system.global.MonitorType,
                           kind, form.accepted);
        for (const std::string& notice : verdict.notices) {
            ShowMessage(system, notice, message_kind::kNotice);
        }
        // Saved before the refusal is acted on, so the form comes back with what the operator
        // entered rather than with the older settings.
        record = saveGraphSettings(system, kind, *name, *form.ownRecord, form.accepted);
        if (!verdict.refusal.empty()) {
            ShowMessage(system, verdict.refusal, message_kind::kNotice);
            continue;
        }
        // Built after the checks, so that it goes by the accepted texts as they stand then.
        const GraphChoice choice = GraphChoiceOf(kind, form.accepted);
        if (!pointsFit(system, choice)) {
            continue;
        }
        show(choice, form.accepted);
    }
}

}  // namespace

void RunRealTimeGraph(FormsParts& system, GraphParts& graphs, PrinterParts& printer) {
    system.tick.LiveDisplay = true;
    runGraphSequence(system, GraphKind::RealTime,
                     [&](const GraphChoice& choice, const std::vector<std::string>& texts) {
                         // A new view for each accepted form, so a real-time graph starts without
                         // points and fills up as cycles end.
                         GraphView view(system, graphs, printer, GraphKind::RealTime, choice);
                         if (view.enter(texts)) {
                             runRealTimeGraph(system, view);
                         }
                         view.leave();
                     });
}

void RunStoredGraph(FormsParts& system, GraphParts& graphs, PrinterParts& printer) {
    // Asked before a graph is picked, so the operator does not choose a name and fill in a form
    // with nothing to show.
    if (StoredCardTypeList(system.files, system.global.DataDir).empty()) {
        ShowMessage(system, screen2(22), message_kind::kNotice);
        return;
    }
    runGraphSequence(system, GraphKind::Stored,
                     [&](const GraphChoice& choice, const std::vector<std::string>& texts) {
                         GraphView view(system, graphs, printer, GraphKind::Stored, choice);
                         RecordWindow window;
                         {
                             // The inner block ends the notice, and so restores the text below it,
                             // while the text screen is still up; enter switches to graphics
                             // afterwards.
                             const WorkingNotice working(system.machine.screen);
                             // The order matters: the points can be read only from an open window,
                             // and counted only once read. The first failure skips the rest.
                             if (!OpenRecordWindow(system, StoredGraphWindow(choice), window) ||
                                 !ReadStoredGraphPoints(system, window, choice, view.points()) ||
                                 !enoughPoints(system, view.points())) {
                                 // Returns from the callback only, so the operator is back at the
                                 // form. Graphics have not been entered yet, so there is nothing
                                 // to leave.
                                 return;
                             }
                         }
                         if (view.enter(texts)) {
                             runStoredGraph(system, graphs, view, window);
                         }
                         view.leave();
                     });
}

}  // namespace vtx
