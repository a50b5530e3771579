#pragma once
// The type of each column of a union query. Access gives a column whose
// parts differ between a text and a number, a date or a Yes/No the text
// type: the other parts' values become the texts CStr gives them ("12",
// "True", "1/2/2003"), which compare in the file's text order, so that 1 and
// "1" are one row under UNION. Where Access's type for a column is not
// certain and the union compares its values, the query is refused by name.

#include "reader/query/saved_query.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::reader {

class SqlEngine;

// What one part of a union holds in one column.
enum class PartColumn {
    None,    // only Nulls, or no rows, of a type not known
    Text,    // a text field or expression
    Number,  // a number field (Byte ... Double, Currency) or expression
    YesNo,   // a Yes/No field
    Date,    // a date field or expression
    Other,   // a field of another kind (binary, OLE object)
    Numbers, // an expression of a type not known that gave numbers
    Unsure,  // an expression of a type not known that gave dates, or numbers and texts
};

// A column's type from the declared type of the field it reads, or from its
// Access text (a literal, &, a function whose result type is fixed); none
// when neither tells.
std::optional<PartColumn> columnFromDeclared(std::string_view declared);
std::optional<PartColumn> columnFromExpression(std::string_view access);

// What each part's column becomes: itself, or its text.
enum class Conversion { Keep, NumberText, YesNoText, DateText };
struct UnionColumnPlan {
    std::vector<Conversion> parts;
    std::string error; // why Access's type is not certain
};
// parts: the column in each part; compares: the union dedupes or sorts. A
// type not certain is refused only where values are compared, but for a
// mix of numbers, dates and Yes/No values, which would show as one part's
// type: SQLite shows a column as Yes/No when its last part is a Yes/No field.
UnionColumnPlan planUnionColumn(const std::vector<PartColumn>& parts, bool compares);

// The select list of each part of the plan's union, in the order of its
// Part steps: empty to read it as it is. error: what is refused.
std::vector<std::string> unionPartLists(const SelectPlan& plan, SqlEngine& engine,
                                        std::string& error);

} // namespace zarn::reader
