#pragma once
// DISTINCTROW ("Unique Records") as Access has it: one row per combination
// of the records of the tables that give output fields, so two records with
// equal values both stay, and a table that only filters or joins does not
// multiply rows.

#include "reader/query/saved_query.h"

#include <string>
#include <vector>

namespace zarn::reader {

// Groups the plan's rows by the record identities (SQLite's rowid) of the
// tables that give fields, and names those tables in plan.recordSources.
// Leaves the plan as it is for a totals query and where every table gives
// fields (each row of a join is a combination of its own already).
// inputs: the query's input rows; translatedColumns: its output fields as
// translated SQL; fields: the loaded sources, which say which table holds a
// field named without its table (none: such a field is refused). Returns
// why it cannot be done, or "" (needsFields: without fields, a field
// named without its table is what stopped it).
std::string distinctRowByRecords(const std::vector<QueryRow>& inputs,
                                 const std::vector<std::string>& translatedColumns, bool allFields,
                                 SourceFields* fields, SelectPlan& plan, bool& needsFields);

} // namespace zarn::reader
