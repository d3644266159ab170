#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

class FileServices;
struct UiParts;

// Whoever keeps a name list's files: the test list (the tests' files and
// data) and the graph name lists (one settings file per name).
class NameListOwner {
  public:
    virtual ~NameListOwner() = default;
    // The name at items[inserted - 1] was typed below items[source - 1]:
    // makes what the new name owns. False when it could not (after saying
    // why, and after removing whatever it had made); the list drops the name.
    virtual bool Insert(const std::vector<std::string>& items, int source, int inserted) = 0;
    // Del on the only name of the list.
    virtual void DeleteOnly(const std::vector<std::string>& items) = 0;
    // `name` has left the list, whose current item is now `current`: removes
    // what it owned. False when it could not find it (after saying so); the
    // list takes the name back and nothing was deleted.
    virtual bool Delete(const std::vector<std::string>& items, const std::string& name,
                        int current) = 0;
};

// A list of names edited in the pick list: Enter chooses (the caller acts on
// it), Ins types a new name below the current one, Del removes the current
// one. Names are at most 7 letters and digits, unique without regard to
// case, never empty.
struct NameList {
    std::string_view mode;           // "YY" tests, "YR" and "YP" graph names
    std::vector<std::string> items;  // the names, trimmed
    int mostEntries = 0;
    std::int64_t roomNeeded = 0;  // free bytes on the program drive an insert needs
    // The delete question's middle part: what else goes with the name.
    std::string_view deleteWarning;
    NameListOwner* owner = nullptr;
};

inline constexpr int kNameLength = 7;

// Where the list shows the current item's text, after drawing its items as
// they are now.
struct NameItemPlace {
    int row = 0;
    int col = 0;
};
using RedrawNameList = std::function<NameItemPlace()>;

enum class NameEdit {
    Open,       // the list stays open
    Abandoned,  // Esc while a name was typed: the list closes
};

// Ins: the most-entries check, the insert notice, the name typed in place,
// its checks (an empty name cancels), and the owner's work.
NameEdit InsertName(UiParts& ui, NameList& list, int& current, const RedrawNameList& redraw);
// Del: the question, then the owner's work; the item above becomes current
// when the last one went.
void DeleteName(UiParts& ui, NameList& list, int& current);

// A name file ("TestNum", "GraphR.Nm" + digit, "GraphP.Nm" + digit):
// 8-byte records numbered from 1, each a name left-justified and blank
// padded, all blanks empty.
inline constexpr int kNameRecordLength = 8;
// The non-empty names of records 1 up to `most`, in file order; none when
// the file cannot be read or its first record is blank.
std::vector<std::string> ReadNameFile(FileServices& files, std::string_view path, int most);
// The names as records 1..n, then blank records up to `records` (none for
// 0), written whole (FileServices::WriteFileInPlace).
bool WriteNameFile(FileServices& files, std::string_view path,
                   const std::vector<std::string>& names, int records);

// The name, without regard to case, among the items but item `except`.
bool NameTaken(const std::vector<std::string>& items, std::string_view name, int except);

}  // namespace vtx
