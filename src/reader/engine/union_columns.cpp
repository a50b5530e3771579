#include "reader/engine/union_columns.h"

#include "boundary/query_codes.h"
#include "core/ascii_case.h"
#include "reader/engine/sql_engine.h"
#include "reader/functions/function_table.h"
#include "reader/query/select_parser.h"
#include "reader/query/statement_tokens.h"
#include "reader/query/union_query.h"

#include <algorithm>
#include <set>

namespace zarn::reader {
namespace {

using namespace access;

// Aggregates whose value is a number whatever they count or add.
constexpr const char* kNumberAggregates[] = {"Count", "Sum", "Avg"};
constexpr const char* kOperatorWords[] = {"And", "Or",   "Not", "Xor", "Eqv",
                                          "Imp", "Like", "In",  "Is",  "Between"};

template <std::size_t N> bool named(const Token& t, const char* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names),
                       [&t](const char* n) { return isWordToken(t, n); });
}

// The column a call of that function gives, by what its table says it gives.
std::optional<PartColumn> columnFromFunction(std::string_view name) {
    const FunctionName* f = accessFunctions().find(name);
    if (!f) return std::nullopt;
    switch (f->gives) {
    case Gives::Text:
        return PartColumn::Text;
    case Gives::Number:
    case Gives::Currency:
        return PartColumn::Number;
    case Gives::Date:
        return PartColumn::Date;
    case Gives::Varies:
        break;
    }
    return std::nullopt;
}

std::string columnName(const std::string& name) {
    return name.empty() ? "a column" : "the column " + name;
}

} // namespace

std::optional<PartColumn> columnFromDeclared(std::string_view declared) {
    switch (kindOfDeclared(declared).value_or(ColumnKind::Other)) {
    case ColumnKind::Text:
        return PartColumn::Text;
    case ColumnKind::Integer:
    case ColumnKind::Real:
    case ColumnKind::Single:
    case ColumnKind::Currency:
        return PartColumn::Number;
    case ColumnKind::YesNo:
        return PartColumn::YesNo;
    case ColumnKind::Date:
        return PartColumn::Date;
    case ColumnKind::Other:
        break;
    }
    return PartColumn::Other;
}

std::optional<PartColumn> columnFromExpression(std::string_view access) {
    std::vector<Token> t;
    if (tokenize(access, t) || t.size() < 2) return std::nullopt;
    unwrapParentheses(t);
    if (t.size() == 2) {
        switch (t[0].kind) {
        case Tok::Number:
            return PartColumn::Number;
        case Tok::String:
            return PartColumn::Text;
        case Tok::Date:
            return PartColumn::Date;
        default:
            return isWordToken(t[0], "Null") ? std::optional(PartColumn::None) : std::nullopt;
        }
    }
    // The operators outside parentheses.
    bool concatenated = false, arithmetic = false, other = false;
    int depth = 0;
    std::size_t closedAt = 0; // where the first '(' at the top closes
    for (std::size_t k = 0; t[k].kind != Tok::End; ++k) {
        if (isOpToken(t[k], "(")) ++depth;
        if (isOpToken(t[k], ")") && --depth == 0 && closedAt == 0) closedAt = k;
        if (depth != 0 || t[k].kind == Tok::End) continue;
        if (isOpToken(t[k], "&")) {
            concatenated = true;
        } else if (isOpToken(t[k], "*") || isOpToken(t[k], "/") || isOpToken(t[k], "\\") ||
                   isOpToken(t[k], "^") || isWordToken(t[k], "Mod")) {
            arithmetic = true;
        } else if ((t[k].kind == Tok::Op && !isOpToken(t[k], "(") && !isOpToken(t[k], ")") &&
                    !isOpToken(t[k], ".")) ||
                   named(t[k], kOperatorWords)) {
            // Another operator: + and - (texts, dates), comparisons, And, Like...
            other = true;
        }
    }
    // & joins texts whatever stands beside it (a Null too).
    if (concatenated) return PartColumn::Text;
    // A lone call: Name ( ... ) to the end.
    if (t[0].kind == Tok::Name && !t[0].bracketed && t.size() >= 4 && isOpToken(t[1], "(") &&
        closedAt == t.size() - 2) {
        if (named(t[0], kNumberAggregates)) return PartColumn::Number;
        return columnFromFunction(t[0].text);
    }
    if (arithmetic && !other && !isOpToken(t[0], "-") && !isOpToken(t[0], "+"))
        return PartColumn::Number;
    return std::nullopt;
}

UnionColumnPlan planUnionColumn(const std::vector<PartColumn>& parts, bool compares) {
    UnionColumnPlan out;
    out.parts.assign(parts.size(), Conversion::Keep);
    std::set<PartColumn> kinds;
    bool none = false;
    for (PartColumn p : parts) {
        if (p == PartColumn::None)
            none = true;
        else
            kinds.insert(p);
    }
    auto uncertain = [&](const char* why) {
        if (compares) out.error = why;
        return out;
    };
    // A Yes/No field as the last part shows every value of the column as
    // True or False: beside values that are not made texts, or after it a
    // part of no known type, it is refused even in turn.
    if (kinds.contains(PartColumn::YesNo)) {
        if (kinds.contains(PartColumn::Unsure) || kinds.contains(PartColumn::Numbers) ||
            kinds.contains(PartColumn::Other) ||
            (!kinds.contains(PartColumn::Text) && kinds.size() > 1)) {
            out.error = "numbers, dates and Yes/No values together";
            return out;
        }
        if (parts.back() == PartColumn::None) {
            out.error = "a Yes/No field before a last part without values of a known type";
            return out;
        }
    }
    if (kinds.contains(PartColumn::Unsure))
        return uncertain("a part's expression of a type not known gives values of several kinds");
    if (kinds.contains(PartColumn::Other) && kinds.size() > 1)
        return uncertain("a binary field beside values of other kinds");
    if (kinds.contains(PartColumn::Text)) {
        if (kinds.contains(PartColumn::Numbers))
            return uncertain("a part's expression of a type not known gives numbers beside texts");
        for (std::size_t k = 0; k < parts.size(); ++k)
            switch (parts[k]) {
            case PartColumn::Number:
                out.parts[k] = Conversion::NumberText;
                break;
            case PartColumn::YesNo:
                out.parts[k] = Conversion::YesNoText;
                break;
            case PartColumn::Date:
                out.parts[k] = Conversion::DateText;
                break;
            default:
                break;
            }
        return out;
    }
    // Without a text: one kind, or numbers of both sorts, keep their values.
    kinds.erase(PartColumn::Numbers);
    if (parts.end() != std::find(parts.begin(), parts.end(), PartColumn::Numbers))
        kinds.insert(PartColumn::Number);
    // Shown by the first part's type even in turn: a 5 as "True", a date as
    // a number.
    if (kinds.size() > 1) {
        out.error = "numbers, dates and Yes/No values together";
        return out;
    }
    if (none && !kinds.empty())
        return uncertain("a part without values, of a type not known, beside values of one kind");
    return out;
}

namespace {

using Probed = std::vector<SqlEngine::ProbedColumn>;

// Each part's columns as SQLite prepares them. False when an error is set,
// or (none set) when the parts' widths differ, which SQLite refuses by name.
bool probeParts(const std::vector<const UnionStep*>& parts, SqlEngine& engine,
                std::vector<Probed>& columns, std::string& error) {
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (auto e = engine.probeColumns(selectAllFrom(parts[p]->sql), columns[p]); !e.empty()) {
            error = e;
            return false;
        }
        if (columns[p].size() != columns[0].size()) return false;
    }
    return true;
}

// The expressions of a part's select list in order; none when "*" stands
// for several columns (the expressions no longer line up with them) or
// their count is not the width.
std::vector<std::string> partExpressions(const UnionStep& part, std::size_t width) {
    std::vector<std::string> expressions;
    const StatementRows rows = selectRows(part.accessText);
    for (const QueryRow& r : rows.rows) {
        if (r.attribute == querycodes::code(querycodes::Attribute::Options) && r.flag &&
            (*r.flag & querycodes::kAllFields))
            expressions.clear();
        if (r.attribute == querycodes::code(querycodes::Attribute::Column))
            expressions.push_back(r.expression);
    }
    if (std::any_of(expressions.begin(), expressions.end(),
                    [](const std::string& e) { return e == "*" || e.ends_with(". *"); }) ||
        expressions.size() != width)
        expressions.clear();
    return expressions;
}

PartColumn columnFromValues(const SqlEngine::SeenValues& v) {
    return v.dateText || (v.number && v.text) ? PartColumn::Unsure
           : v.text                           ? PartColumn::Text
           : v.number                         ? PartColumn::Numbers
                                              : PartColumn::None;
}

// The kind of each column of part p (into kinds[column][p]): from the field
// read, else from the expression, else from the values its rows hold.
bool partKinds(const UnionStep& part, const Probed& probed, std::size_t p, SqlEngine& engine,
               std::vector<std::vector<PartColumn>>& kinds, std::string& error) {
    const std::size_t width = kinds.size();
    const std::vector<std::string> expressions = partExpressions(part, width);
    std::vector<SqlEngine::SeenValues> seen;
    bool looked = false;
    for (std::size_t c = 0; c < width; ++c) {
        std::optional<PartColumn> kind =
            probed[c].declared       ? columnFromDeclared(*probed[c].declared)
            : c < expressions.size() ? columnFromExpression(expressions[c])
                                     : std::nullopt;
        if (!kind) {
            if (!looked) {
                looked = true;
                if (auto e = engine.seenValues(selectAllFrom(part.sql), seen); !e.empty()) {
                    error = e;
                    return false;
                }
            }
            kind = columnFromValues(c < seen.size() ? seen[c] : SqlEngine::SeenValues{});
        }
        kinds[c][p] = *kind;
    }
    return true;
}

// The plan: how each part converts each column (conversions[part][column]);
// false, naming the column, where Access's type for one is not certain.
bool planConversions(const std::vector<std::vector<PartColumn>>& kinds, const Probed& names,
                     bool compares, std::vector<std::vector<Conversion>>& conversions,
                     std::string& error) {
    for (std::size_t c = 0; c < kinds.size(); ++c) {
        const UnionColumnPlan column = planUnionColumn(kinds[c], compares);
        if (!column.error.empty()) {
            error = "a union query: " + columnName(names[c].name) +
                    ", whose type Access takes from its parts, is not supported (" + column.error +
                    ")";
            return false;
        }
        for (std::size_t p = 0; p < conversions.size(); ++p)
            conversions[p][c] = column.parts[p];
    }
    return true;
}

// A column of a part as its select list gives it: as it is, or as the text
// CStr gives its value, in the file's text order.
std::string convertedColumn(const std::string& name, Conversion conversion) {
    const std::string q = quoteName(name);
    if (conversion == Conversion::Keep) return q;
    const char* mark = conversion == Conversion::YesNoText  ? kYesNoMarkFunction
                       : conversion == Conversion::DateText ? kDateMarkFunction
                                                            : nullptr;
    const std::string value = mark ? mark + ("(" + q + ")") : q;
    const std::string text = std::string(accessFunctions().find("CStr")->sql) + "(" + value + ")";
    return "(CASE WHEN " + q + " IS NULL THEN NULL ELSE " + text + " END) COLLATE " +
           kAccessCollation + " AS " + q;
}

// A part's select list with its conversions; empty when it keeps every
// column as it is.
bool partSelectList(const Probed& columns, const std::vector<Conversion>& convert,
                    std::string& list, std::string& error) {
    if (std::all_of(convert.begin(), convert.end(),
                    [](Conversion c) { return c == Conversion::Keep; }))
        return true;
    for (std::size_t c = 0; c < convert.size(); ++c) {
        const std::string& name = columns[c].name;
        for (std::size_t d = 0; d < c; ++d)
            if (equalsIgnoringAsciiCase(columns[d].name, name)) {
                error =
                    "a union query: a part with two columns named " + name + " is not supported";
                return false;
            }
        list += (c ? ", " : "") + convertedColumn(name, convert[c]);
    }
    return true;
}

} // namespace

std::vector<std::string> unionPartLists(const SelectPlan& plan, SqlEngine& engine,
                                        std::string& error) {
    std::vector<const UnionStep*> parts;
    for (const UnionStep& step : plan.unionSteps)
        if (step.kind == UnionStep::Kind::Part) parts.push_back(&step);
    std::vector<Probed> columns(parts.size());
    if (!probeParts(parts, engine, columns, error)) return {};
    const std::size_t width = columns.empty() ? 0 : columns[0].size();
    std::vector<std::vector<PartColumn>> kinds(width, std::vector<PartColumn>(parts.size()));
    for (std::size_t p = 0; p < parts.size(); ++p)
        if (!partKinds(*parts[p], columns[p], p, engine, kinds, error)) return {};
    std::vector<std::vector<Conversion>> conversions(parts.size(), std::vector<Conversion>(width));
    if (!planConversions(kinds, columns.empty() ? Probed{} : columns[0], plan.unionCompares,
                         conversions, error))
        return {};
    std::vector<std::string> lists(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p)
        if (!partSelectList(columns[p], conversions[p], lists[p], error)) return {};
    return lists;
}

} // namespace zarn::reader
