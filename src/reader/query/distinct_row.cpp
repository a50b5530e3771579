/*
 * Decides how a DISTINCTROW query is grouped by record. namesRead scans translated SQL for
 * qualifying tables, unqualified fields and aggregate calls. resolveUnqualified assigns each
 * unqualified field to the one input that holds it. distinctRowByRecords groups the plan by the
 * rowid of each input that gives output fields, after checking that sort expressions read only
 * such inputs. It writes plan.groupBy and plan.recordSources only on success and only when some
 * input gives no fields.
 */
#include "reader/query/distinct_row.h"

#include "core/ascii_case.h"
#include "reader/query/expression.h"
#include "reader/query/sql_name.h"

#include <algorithm>
#include <cctype>

namespace zarn::reader {
namespace {

// The names an expression of translated SQL reads: the tables that qualify
// its fields, whether it reads a field with no table named, and whether it
// aggregates.
struct NamesRead {
    std::vector<std::string> tables;      // lower case
    std::vector<std::string> unqualified; // fields with no table named
    bool aggregate = false;
};

// Appends to out rather than resetting it, so all the columns gather into one NamesRead.
void namesRead(const std::string& sql, NamesRead& out) {
    auto identifier = [&](std::size_t& i) { return readQuotedName(sql, i).value_or(""); };
    static const char* const aggregates[] = {"count", "sum", "avg", "min", "max"};
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        // Text in single quotes is skipped, with '' standing for a quote inside it, so words
        // inside strings are never counted.
        if (c == '\'') {
            for (++i; i < sql.size(); ++i)
                if (sql[i] == '\'') {
                    if (i + 1 < sql.size() && sql[i + 1] == '\'') {
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
        } else if (c == '"') {
            std::string name = identifier(i);
            // A quoted name right before a dot is a table. The quoted field after the dot is read
            // only to step past it.
            if (i < sql.size() && sql[i] == '.') {
                out.tables.push_back(asciiLowered(name));
                ++i;
                if (i < sql.size() && sql[i] == '"') identifier(i); // its field
            } else {
                out.unqualified.push_back(std::move(name));
            }
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t k = i;
            while (k < sql.size() &&
                   (std::isalnum(static_cast<unsigned char>(sql[k])) || sql[k] == '_'))
                ++k;
            const std::string word = asciiLowered(sql.substr(i, k - i));
            // Only a word directly followed by ( counts as a call: "count(" does, "count (" does
            // not.
            if (k < sql.size() && sql[k] == '(')
                for (const char* a : aggregates)
                    out.aggregate = out.aggregate || word == a;
            i = k;
        } else {
            ++i;
        }
    }
}

// Names each field read with no table named by the one input that has it,
// as Access does from the schema. Returns why that cannot be done, or "".
std::string resolveUnqualified(const std::vector<QueryRow>& inputs, SourceFields* fields,
                               NamesRead& read, const char* what) {
    if (read.unqualified.empty()) return {};
    if (!fields)
        return std::string("DISTINCTROW over several tables ") + what +
               " a field not named with its table is not supported";
    for (const std::string& field : read.unqualified) {
        const QueryRow* holder = nullptr;
        for (const auto& in : inputs) {
            // The field is looked up by name1, but the table recorded is name2 when set, because
            // qualified names in the SQL use that name.
            if (!fields->kindOf(in.name1, field)) continue;
            if (holder)
                return "DISTINCTROW: the field " + field + " is in more than one of its tables";
            holder = &in;
        }
        if (!holder) return "DISTINCTROW: the field " + field + " is in none of its tables";
        read.tables.push_back(asciiLowered(!holder->name2.empty() ? holder->name2 : holder->name1));
    }
    read.unqualified.clear();
    return {};
}

} // namespace

std::string distinctRowByRecords(const std::vector<QueryRow>& inputs,
                                 const std::vector<std::string>& translatedColumns, bool allFields,
                                 SourceFields* fields, SelectPlan& plan, bool& needsFields) {
    // A plan with GROUP BY or HAVING is left as it is. This also means groupBy is empty when the
    // keys are appended at the end.
    if (!plan.groupBy.empty() || !plan.having.empty()) return {};
    NamesRead read;
    bool everyTable = allFields;
    for (const auto& sql : translatedColumns) {
        everyTable = everyTable || sql == "*";
        namesRead(sql, read);
    }
    if (read.aggregate) return {};
    if (std::string why = resolveUnqualified(inputs, fields, read, "with"); !why.empty()) {
        // needsFields is true only when the refusal came from having no sources to look fields up
        // in.
        needsFields = !fields;
        return why;
    }
    std::vector<std::string> keys, sources, names;
    for (const auto& in : inputs) {
        const std::string& name = !in.name2.empty() ? in.name2 : in.name1;
        // Names are compared lower-cased on both sides, so an input "Orders" matches a column
        // qualified "orders".
        const bool gives = everyTable || std::find(read.tables.begin(), read.tables.end(),
                                                   asciiLowered(name)) != read.tables.end();
        if (!gives) continue;
        keys.push_back(quoteName(name) + ".rowid");
        sources.push_back(in.name1);
        names.push_back(asciiLowered(name));
    }
    // When every input gives fields, the plan stays unchanged. Example: input Orders named o and
    // input Customers, with only "o"."Id" read, gives groupBy "o".rowid and recordSources
    // {Orders}.
    if (keys.size() == inputs.size()) return {};
    // A sort key from a table that gives no fields would differ within a row.
    for (const auto& [sql, descending] : plan.orderExpressions) {
        NamesRead order;
        namesRead(sql, order);
        if (std::string why = resolveUnqualified(inputs, fields, order, "sorted by");
            !why.empty()) {
            needsFields = !fields;
            return why;
        }
        for (const auto& t : order.tables)
            if (std::find(names.begin(), names.end(), t) == names.end())
                return "DISTINCTROW sorted by a field of a table that gives no fields is not "
                       "supported";
    }
    for (std::size_t k = 0; k < keys.size(); ++k)
        plan.groupBy += (k ? ", " : "") + keys[k];
    plan.recordSources = sources;
    return {};
}

} // namespace zarn::reader
