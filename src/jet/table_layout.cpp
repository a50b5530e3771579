/*
 * Lays out each table the writer stores and enforces Jet's naming and size limits on it.
 * defineTable checks every column name with checkName, rejects case-insensitive duplicates by
 * their folded UCS-2 form, maps each type to its code and fixed length, gives fixed columns
 * running byte offsets and variable columns sequential indexes, then sets their flags and
 * compression. systemTables runs defineTable over four system tables in a fixed order and then
 * adjusts two owner columns. Any broken limit is thrown as a Failure whose message names the
 * table, column or row.
 */
#include "jet/table_layout.h"

#include "core/ascii_case.h"
#include "jet/text.h"

#include <set>

namespace zarn::jet::layout {

// The conversion error is discarded and an invalid name becomes empty, so the result is meaningful
// only for names that checkName has already accepted.
std::u16string nameUcs2(const std::string& name) {
    std::string ignored;
    return toUcs2(name, ignored).value_or(std::u16string{});
}

// Access compares object names without regard to case.
std::u16string folded(const std::u16string& s) {
    return asciiLowered(s);
}

void checkName(const std::string& name, const std::string& what) {
    std::string why;
    auto text = toUcs2(name, why);
    // The reason from toUcs2 follows the quoted name, e.g. 'column of table "T" "x" is not valid
    // UTF-8 (byte 2)'.
    if (!text) throw Failure{what + " \"" + name + "\" " + why};
    if (text->empty()) throw Failure{what + " has an empty name"};
    // The limit counts UCS-2 units after conversion, not UTF-8 bytes, so a name of accented
    // letters is measured by its characters.
    if (static_cast<int>(text->size()) > kMaxNameLength)
        throw Failure{what + " \"" + name + "\" has " + std::to_string(text->size()) +
                      " characters; names hold at most " + std::to_string(kMaxNameLength)};
    // Only a leading space is refused; spaces elsewhere, including at the end, pass.
    if ((*text)[0] == u' ') throw Failure{what + " \"" + name + "\" starts with a space"};
    for (char16_t c : *text) {
        if (c < 0x20 || c == u'.' || c == u'!' || c == u'`' || c == u'[' || c == u']')
            throw Failure{what + " \"" + name +
                          "\" holds a character that names cannot hold (. ! ` [ ] or a control "
                          "character)"};
    }
}

// These codes go into each column entry of the table definition; a value outside the enum yields
// 0.
u8 typeCode(ColumnType t) {
    switch (t) {
    case ColumnType::Boolean:
        return 0x01;
    case ColumnType::Byte:
        return 0x02;
    case ColumnType::Integer:
        return 0x03;
    case ColumnType::Long:
        return 0x04;
    case ColumnType::Currency:
        return 0x05;
    case ColumnType::Single:
        return 0x06;
    case ColumnType::Double:
        return 0x07;
    case ColumnType::DateTime:
        return 0x08;
    case ColumnType::Binary:
        return 0x09;
    case ColumnType::Text:
        return 0x0A;
    case ColumnType::Ole:
        return 0x0B;
    case ColumnType::Memo:
        return 0x0C;
    }
    return 0;
}

// Returns the bytes a column takes in the fixed area of a row, or -1 for Binary, Text, Ole and
// Memo, which defineTable treats as variable-length.
int fixedLength(ColumnType t) {
    switch (t) {
    case ColumnType::Boolean:
        return 0; // lives in the null mask
    case ColumnType::Byte:
        return 1;
    case ColumnType::Integer:
        return 2;
    case ColumnType::Long:
    case ColumnType::Single:
        return 4;
    case ColumnType::Double:
    case ColumnType::Currency:
    case ColumnType::DateTime:
        return 8;
    default:
        return -1;
    }
}

const char* typeName(ColumnType t) {
    switch (t) {
    case ColumnType::Boolean:
        return "Yes/No";
    case ColumnType::Byte:
        return "Byte";
    case ColumnType::Integer:
        return "Integer";
    case ColumnType::Long:
        return "Long";
    case ColumnType::Double:
        return "Double";
    case ColumnType::Single:
        return "Single";
    case ColumnType::Currency:
        return "Currency";
    case ColumnType::DateTime:
        return "Date/Time";
    case ColumnType::Binary:
        return "Binary";
    case ColumnType::Text:
        return "Text";
    case ColumnType::Ole:
        return "OLE";
    case ColumnType::Memo:
        return "Memo";
    }
    return "?";
}

// Lays out the columns: fixed ones at running offsets, variable ones numbered.
TableDef defineTable(const std::string& name, const std::vector<Column>& columns, bool system) {
    TableDef t;
    t.name = name;
    t.system = system;
    // A table with no columns is refused before any column is examined.
    if (columns.empty()) throw Failure{"table \"" + name + "\" has no columns"};
    if (static_cast<int>(columns.size()) > kMaxColumns)
        throw Failure{"table \"" + name + "\" has " + std::to_string(columns.size()) +
                      " columns; a table holds at most " + std::to_string(kMaxColumns)};
    std::set<std::u16string> seen;
    int number = 0;
    for (const Column& c : columns) {
        checkName(c.name, "column of table \"" + name + "\"");
        // The duplicate key is the folded UCS-2 name, so "Name" and "NAME" collide.
        if (!seen.insert(folded(nameUcs2(c.name))).second)
            throw Failure{"table \"" + name + "\" has two columns named \"" + c.name + "\""};
        ColumnDef d;
        d.name = c.name;
        d.type = c.type;
        d.code = typeCode(c.type);
        // Column numbers follow the input order from 0, whether the column is fixed or variable.
        d.number = number++;
        d.maxChars = 0;
        const int fixedLen = fixedLength(c.type);
        d.fixed = fixedLen >= 0;
        d.compressed = false;
        if (c.type == ColumnType::Text) {
            // Size 0 means the maximum. Text(50) gives maxChars 50 and length 100, two bytes per
            // UCS-2 character; only user tables get compressed Text.
            const int chars = c.size == 0 ? kMaxTextLength : c.size;
            if (chars < 1 || chars > kMaxTextLength)
                throw Failure{"column \"" + c.name + "\" of table \"" + name + "\" is Text(" +
                              std::to_string(c.size) + "); Text holds 1 to " +
                              std::to_string(kMaxTextLength) + " characters"};
            d.maxChars = chars;
            d.length = chars * 2;
            d.compressed = !system;
        } else if (c.type == ColumnType::Binary) {
            // Size 0 means 255 bytes.
            const int bytes = c.size == 0 ? 255 : c.size;
            if (bytes < 1 || bytes > kMaxBinaryLength)
                throw Failure{"column \"" + c.name + "\" of table \"" + name + "\" is Binary(" +
                              std::to_string(c.size) + "); Binary holds 1 to " +
                              std::to_string(kMaxBinaryLength) + " bytes"};
            d.length = bytes;
        } else if (c.type == ColumnType::Memo) {
            d.length = 0;
            d.compressed = true;
        } else if (c.type == ColumnType::Ole) {
            d.length = 0;
        } else {
            // Boolean reports length 1 although fixedLength gives it no bytes in the fixed area.
            d.length = c.type == ColumnType::Boolean ? 1 : fixedLen;
        }
        if (d.fixed) {
            // Boolean keeps offset 0 and adds nothing to fixedBytes. For columns Long, Boolean,
            // Double the offsets are 0, 0 and 4, and fixedBytes ends at 12.
            d.fixedOffset = c.type == ColumnType::Boolean ? 0 : t.fixedBytes;
            t.fixedBytes += fixedLen;
            d.flags = c.type == ColumnType::Boolean ? 0x01 : 0x03;
        } else {
            // Variable columns are numbered 0, 1, 2 in order, so varCount ends as their total.
            d.varIndex = t.varCount++;
            d.flags = 0x02;
        }
        if (system) d.flags |= 0x10; // as Access flags the system tables' columns
        t.columns.push_back(d);
    }
    return t;
}

std::string where(const TableDef& t, std::size_t row, const ColumnDef& c) {
    // Rows are counted from 1 in the message, so the first row is "row 1".
    return "table \"" + t.name + "\", row " + std::to_string(row + 1) + ", column \"" + c.name +
           "\"";
}

// The system tables every file holds, laid out as Access lays them out.
std::vector<TableDef> systemTables() {
    using T = ColumnType;
    std::vector<TableDef> out;
    // The order is relied on elsewhere: fillSystemRows uses tables[0] and tables[2], and the flag
    // changes below index columns by position.
    out.push_back(defineTable("MSysObjects",
                              {{"Id", T::Long},
                               {"ParentId", T::Long},
                               {"Name", T::Text, 255},
                               {"Type", T::Integer},
                               {"DateCreate", T::DateTime},
                               {"DateUpdate", T::DateTime},
                               {"Owner", T::Binary, 510},
                               {"Flags", T::Long},
                               {"Database", T::Memo},
                               {"Connect", T::Memo},
                               {"ForeignName", T::Text, 255},
                               {"RmtInfoShort", T::Binary, 510},
                               {"RmtInfoLong", T::Ole},
                               {"Lv", T::Ole},
                               {"LvProp", T::Ole},
                               {"LvModule", T::Ole},
                               {"LvExtra", T::Ole}},
                              true));
    out.push_back(defineTable("MSysACEs",
                              {{"ObjectId", T::Long},
                               {"SID", T::Binary, 510},
                               {"ACM", T::Long},
                               {"FInheritable", T::Boolean}},
                              true));
    out.push_back(defineTable("MSysQueries",
                              {{"ObjectId", T::Long},
                               {"Attribute", T::Byte},
                               {"Order", T::Binary, 510},
                               {"Name1", T::Text, 255},
                               {"Name2", T::Text, 255},
                               {"Expression", T::Memo},
                               {"Flag", T::Integer},
                               {"LvExtra", T::Long}},
                              true));
    out.push_back(defineTable("MSysRelationships",
                              {{"szRelationship", T::Text, 255},
                               {"grbit", T::Long},
                               {"ccolumn", T::Long},
                               {"icolumn", T::Long},
                               {"szObject", T::Text, 255},
                               {"szColumn", T::Text, 255},
                               {"szReferencedObject", T::Text, 255},
                               {"szReferencedColumn", T::Text, 255}},
                              true));
    // The owner columns carry one flag more in Access-made files.
    out[0].columns[6].flags = 0x32;
    // These are Owner (index 6 of MSysObjects) and SID (index 1 of MSysACEs); 0x32 replaces the
    // 0x12 that defineTable gave these variable system columns.
    out[1].columns[1].flags = 0x32;
    for (auto& t : out)
        for (auto& c : t.columns)
            c.compressed = c.type == ColumnType::Memo;
    return out;
}

} // namespace zarn::jet::layout
