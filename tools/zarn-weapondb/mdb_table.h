#pragma once
// Reads a table of an Access file back through libmdb (mdbtools), as typed
// values: the dump verb prints them, and the tests compare them with what
// the writer was given. NULL and the empty text stay apart.

#include "jet/writer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarn::weapondb {

struct TableColumn {
    std::string name;
    int type = 0; // the Jet type code (0x04 Long, 0x0A Text, ...)
};

struct TableData {
    std::vector<TableColumn> columns;
    std::vector<std::vector<jet::Value>> rows; // Text/Memo as UTF-8 strings
};

struct TableRead {
    std::optional<TableData> table;
    std::string error;
};

TableRead readMdbTable(const std::filesystem::path& file, const std::string& table);

// Names of the user tables (system tables aside), in catalog order.
std::optional<std::vector<std::string>> mdbUserTables(const std::filesystem::path& file,
                                                      std::string& error);

} // namespace zarn::weapondb
