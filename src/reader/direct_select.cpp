#include "reader/direct_select.h"

#include "core/ascii_case.h"
#include "reader/query/expression.h"
#include "reader/values/fresh_pages.h"

#include <algorithm>
#include <numeric>

namespace zarn::reader {
namespace {

// Reads the SQL the reconstruction writes, piece by piece; any piece that is
// not what is expected ends the reading.
class SqlReader {
public:
    explicit SqlReader(std::string_view sql) : s_(sql) {}
    bool done() const { return i_ == s_.size(); }

    bool take(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    // "name" with "" for a quote inside.
    bool name(std::string& out) { return quoted('"', out); }
    // 'text' with '' for an apostrophe inside.
    bool text(std::string& out) { return quoted('\'', out); }

private:
    std::string_view s_;
    std::size_t i_ = 0;
    bool quoted(char quote, std::string& out) {
        out.clear();
        if (i_ >= s_.size() || s_[i_] != quote) return false;
        for (std::size_t k = i_ + 1; k < s_.size(); ++k) {
            if (s_[k] != quote) {
                out.push_back(s_[k]);
            } else if (k + 1 < s_.size() && s_[k + 1] == quote) {
                out.push_back(quote);
                ++k;
            } else {
                i_ = k + 1;
                return true;
            }
        }
        return false;
    }
};

// The text inside as many pairs of outer parentheses as enclose all of it.
std::string_view unwrapped(std::string_view sql) {
    for (;;) {
        if (sql.size() < 2 || sql.front() != '(' || sql.back() != ')') return sql;
        int depth = 0;
        char quote = 0;
        for (std::size_t k = 0; k < sql.size(); ++k) {
            const char c = sql[k];
            if (quote) {
                if (c == quote) quote = 0; // a doubled quote closes and opens again
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0 && k + 1 < sql.size()) {
                return sql; // the first parenthesis closes before the end
            }
        }
        sql = sql.substr(1, sql.size() - 2);
    }
}

// The parts of sql between top-level occurrences of separator (outside
// quotes and parentheses).
std::vector<std::string_view> splitTop(std::string_view sql, std::string_view separator) {
    std::vector<std::string_view> parts;
    int depth = 0;
    char quote = 0;
    std::size_t from = 0;
    for (std::size_t k = 0; k < sql.size(); ++k) {
        const char c = sql[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && sql.substr(k, separator.size()) == separator) {
            parts.push_back(sql.substr(from, k - from));
            k += separator.size() - 1;
            from = k + 1;
        }
    }
    parts.push_back(sql.substr(from));
    return parts;
}

struct Columns {
    const std::string& table;
    const std::vector<ColumnDef>& defs;

    // SQLite finds names ignoring the case of ASCII letters.
    std::optional<std::size_t> find(const std::string& name) const {
        const std::string folded = asciiLowered(name);
        for (std::size_t k = 0; k < defs.size(); ++k)
            if (asciiLowered(defs[k].name) == folded) return k;
        return std::nullopt;
    }
    // "table"."column" or "column", read from r.
    std::optional<std::size_t> reference(SqlReader& r) const {
        std::string first, second;
        if (!r.name(first)) return std::nullopt;
        if (!r.take(".")) return find(first);
        if (asciiLowered(first) != asciiLowered(table) || !r.name(second)) return std::nullopt;
        return find(second);
    }
    std::optional<std::size_t> wholeReference(std::string_view sql) const {
        SqlReader r(unwrapped(sql));
        const auto found = reference(r);
        return found && r.done() ? found : std::nullopt;
    }
};

// "column" = 'text' (the text with the collation the translation gives it).
bool equalText(std::string_view term, const Columns& columns, DirectSelect& select) {
    const std::vector<std::string_view> sides = splitTop(unwrapped(term), " = ");
    if (sides.size() != 2) return false;
    const auto column = columns.wholeReference(sides[0]);
    if (!column || columns.defs[*column].kind != ColumnKind::Text) return false;
    SqlReader r(unwrapped(sides[1]));
    std::string text;
    if (!r.text(text)) return false;
    if (!r.done() && !(r.take(" COLLATE ") && r.take(kAccessCollation) && r.done())) return false;
    select.equalTexts.emplace_back(*column, std::move(text));
    return true;
}

bool outputColumn(const std::string& sql, const Columns& columns, DirectSelect& select) {
    auto all = [&] {
        for (std::size_t k = 0; k < columns.defs.size(); ++k) {
            select.fields.push_back(k);
            select.names.push_back(columns.defs[k].name);
        }
        return true;
    };
    if (sql == "*") return all();
    SqlReader r(sql);
    std::string first;
    if (!r.name(first)) return false;
    std::optional<std::size_t> column;
    if (r.take(".")) {
        if (asciiLowered(first) != asciiLowered(columns.table)) return false;
        if (r.take("*")) return r.done() && all();
        std::string second;
        if (!r.name(second)) return false;
        column = columns.find(second);
    } else {
        column = columns.find(first);
    }
    if (!column) return false;
    std::string name = columns.defs[*column].name; // SQLite names a field as its table does
    if (!r.done() && !(r.take(" AS ") && r.name(name) && r.done())) return false;
    select.fields.push_back(*column);
    select.names.push_back(std::move(name));
    return true;
}

} // namespace

std::optional<DirectSelect> directSelectOf(const SelectPlan& plan,
                                           const std::vector<ColumnDef>& defs) {
    if (plan.distinct || plan.top || !plan.groupBy.empty() || !plan.having.empty() ||
        !plan.implicitKeys.empty() || plan.sortByAllColumns || !plan.recordSources.empty() ||
        plan.sources.size() != 1 || plan.from != quoteName(plan.sources[0]) ||
        plan.orderKeys.size() > 1)
        return std::nullopt;
    const Columns columns{plan.sources[0], defs};
    DirectSelect select;
    for (const auto& column : plan.columns)
        if (!outputColumn(column, columns, select)) return std::nullopt;
    // Fields of one name would be told apart by their table: SQLite's way.
    for (std::size_t a = 0; a < select.names.size(); ++a)
        for (std::size_t b = a + 1; b < select.names.size(); ++b)
            if (select.names[a] == select.names[b]) return std::nullopt;
    if (!plan.where.empty())
        for (std::string_view term : splitTop(unwrapped(plan.where), " AND "))
            if (!equalText(term, columns, select)) return std::nullopt;
    if (!plan.orderExpressions.empty()) {
        // One text field of the table, on which SQLite has its index.
        const auto column = columns.wholeReference(plan.orderExpressions[0].first);
        if (!column || plan.sortTable.empty() || columns.defs[*column].kind != ColumnKind::Text)
            return std::nullopt;
        select.sortColumn = column;
        select.descending = plan.orderExpressions[0].second;
    }
    return select;
}

const std::vector<std::uint32_t>& DirectTable::orderBy(std::size_t column, bool descending,
                                                       TextOrder order) {
    auto found = sorted_.find({column, descending});
    if (found != sorted_.end()) return found->second;
    // Every text's sort key packed small, which decides nearly every
    // comparison alone; texts whose packed keys are equal are compared
    // whole. Then the rows in key order, ties in stored order (SQLite's sort
    // keeps it, either way), rows without a value first going up, last
    // going down.
    const std::size_t n = rows.rowCount();
    struct Entry {
        SortPrefix key;
        std::uint32_t row;
    };
    std::vector<Entry> texts;
    std::vector<std::uint32_t> nulls;
    texts.reserve(n);
    makePagesNow(texts.data(), n * sizeof(Entry));
    for (std::size_t r = 0; r < n; ++r) {
        if (rows.isText(r, column))
            texts.push_back(
                {textSortPrefix(rows.shown(r, column), order), static_cast<std::uint32_t>(r)});
        else
            nulls.push_back(static_cast<std::uint32_t>(r));
    }
    // Ties go by stored order whichever way the keys go: one order of all
    // rows, sorted in place.
    auto sortAs = [&](auto keyBefore) {
        std::sort(texts.begin(), texts.end(), [&](const Entry& a, const Entry& b) {
            const std::uint64_t* x = a.key.words;
            const std::uint64_t* y = b.key.words;
            if (x[0] != y[0]) return keyBefore(x[0], y[0]);
            if (x[1] != y[1]) return keyBefore(x[1], y[1]);
            if (x[2] != y[2]) return keyBefore(x[2], y[2]);
            const int c = compareTexts(rows.shown(a.row, column), rows.shown(b.row, column), order);
            if (c != 0) return keyBefore(c, 0);
            return a.row < b.row;
        });
    };
    if (descending)
        sortAs([](auto p, auto q) { return q < p; });
    else
        sortAs([](auto p, auto q) { return p < q; });
    std::vector<std::uint32_t> sorted;
    sorted.reserve(n);
    makePagesNow(sorted.data(), n * sizeof(std::uint32_t));
    if (!descending) sorted = nulls;
    for (const Entry& e : texts)
        sorted.push_back(e.row);
    if (descending) sorted.insert(sorted.end(), nulls.begin(), nulls.end());
    return sorted_.emplace(std::make_pair(column, descending), std::move(sorted)).first->second;
}

std::vector<std::uint8_t> DirectTable::keptRows(const DirectSelect& select, TextOrder order) const {
    if (select.equalTexts.empty()) return {};
    // Equal under the order; the same bytes always are. A field filtered
    // on holds few values, mostly in runs: the last other text compared, and
    // whether it was equal, is kept for each.
    struct Last {
        std::string text;
        bool equal = false, known = false;
    };
    std::vector<Last> last(select.equalTexts.size());
    auto passes = [&](std::size_t r) {
        for (std::size_t k = 0; k < select.equalTexts.size(); ++k) {
            const auto& [column, want] = select.equalTexts[k];
            if (!rows.isText(r, column)) return false;
            const std::string_view text = rows.shown(r, column);
            if (text == want) continue;
            Last& seen = last[k];
            if (!seen.known || text != seen.text) {
                seen.text.assign(text);
                seen.equal = compareTexts(text, want, order) == 0;
                seen.known = true;
            }
            if (!seen.equal) return false;
        }
        return true;
    };
    std::vector<std::uint8_t> kept(rows.rowCount());
    for (std::size_t r = 0; r < kept.size(); ++r)
        kept[r] = passes(r);
    return kept;
}

template <typename Visit>
void DirectTable::inOrder(const std::vector<std::uint32_t>* sorted, Visit visit) const {
    if (!sorted) {
        for (std::size_t r = 0; r < rows.rowCount(); ++r)
            visit(r);
        return;
    }
    // Rows in that order lie all over the block: the fields, then the
    // texts, of rows some way ahead are fetched while this one is written.
    constexpr std::size_t kFieldsAhead = 16, kTextsAhead = 8;
    const std::vector<std::uint32_t>& order = *sorted;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k + kFieldsAhead < order.size()) rows.prefetchFields(order[k + kFieldsAhead]);
        if (k + kTextsAhead < order.size()) rows.prefetchTexts(order[k + kTextsAhead]);
        visit(order[k]);
    }
}

void DirectTable::run(const DirectSelect& select, TextOrder order, RowSink& sink) {
    sink.names(select.names);
    const std::vector<std::uint8_t> kept = keptRows(select, order); // empty: every row
    auto keeps = [&](std::size_t r) { return kept.empty() || kept[r]; };
    const std::vector<std::uint32_t>* sorted =
        select.sortColumn ? &orderBy(*select.sortColumn, select.descending, order) : nullptr;
    std::vector<std::string_view> cells(select.fields.size());
    auto give = [&](std::size_t r) {
        for (std::size_t k = 0; k < select.fields.size(); ++k)
            cells[k] = rows.shown(r, select.fields[k]);
        sink.rowOfViews(cells);
    };
    bool wholeRows = sink.takesLines() && select.fields.size() == rows.columnCount();
    for (std::size_t k = 0; wholeRows && k < select.fields.size(); ++k)
        wholeRows = select.fields[k] == k;
    if (!wholeRows) {
        inOrder(sorted, [&](std::size_t r) {
            if (keeps(r)) give(r);
        });
        return;
    }
    // Every field in the table's order: a row goes out as it lies, unless a
    // field needs an escape; rows that lie one after the other go together.
    const char* run = nullptr; // the run's first byte, runBytes of them
    std::size_t runBytes = 0, runRows = 0;
    auto flush = [&] {
        if (runRows) sink.lines(std::string_view(run, runBytes), runRows);
        runRows = runBytes = 0;
    };
    inOrder(sorted, [&](std::size_t r) {
        if (!keeps(r)) return;
        if (!rows.lineAsIs(r)) {
            flush();
            give(r);
            return;
        }
        const std::string_view line = rows.line(r);
        if (runRows == 0 || run + runBytes != line.data()) {
            flush();
            run = line.data();
        }
        runBytes += line.size();
        ++runRows;
    });
    flush();
}

} // namespace zarn::reader
