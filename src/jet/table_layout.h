#pragma once
// A table as the writer lays it out: its columns' type codes, lengths and
// places in a row, checked against Jet 4's limits.

#include "jet/writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zarn::jet::layout {

using u8 = std::uint8_t;

// What the writer refuses, and why; turned into an Error at the top.
struct Failure {
    std::string message;
};

struct ColumnDef {
    std::string name;
    ColumnType type;
    u8 code;
    int length;   // bytes in the definition (Text: 2 per character)
    int maxChars; // Text only
    bool fixed;
    int number;
    int varIndex = 0;
    int fixedOffset = 0;
    u8 flags;
    bool compressed;
};

struct TableDef {
    std::string name;
    bool system = false;
    std::vector<ColumnDef> columns;
    int varCount = 0;
    int fixedBytes = 0;
    const std::vector<std::vector<Value>>* rows = nullptr;
    std::vector<std::vector<Value>> ownRows;
    const Edits* edits = nullptr; // a test fixture's
    std::uint32_t tdefPage = 0;
    int tdefPageCount = 1;
    std::uint32_t usageMapRow = 0; // page << 8 | row
    std::uint32_t freeMapRow = 0;
    std::vector<std::uint32_t> dataPages;
};

std::u16string nameUcs2(const std::string& name);
// Access compares object names without regard to case.
std::u16string folded(const std::u16string& s);
// Throws a Failure naming `what` when the name cannot be a Jet name.
void checkName(const std::string& name, const std::string& what);
u8 typeCode(ColumnType t);
int fixedLength(ColumnType t);
const char* typeName(ColumnType t);
// Throws a Failure when the table breaks a limit.
TableDef defineTable(const std::string& name, const std::vector<Column>& columns, bool system);
// "table "T", row N, column "C"", for messages.
std::string where(const TableDef& t, std::size_t row, const ColumnDef& c);
// MSysObjects, MSysACEs, MSysQueries and MSysRelationships, in that order.
std::vector<TableDef> systemTables();

} // namespace zarn::jet::layout
