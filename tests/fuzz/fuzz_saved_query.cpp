// The reconstruction of a saved query from its MSysQueries rows, the rows
// taken from the fuzz input as text:
//
//   object flags
//   attribute <TAB> flag <TAB> name1 <TAB> name2 <TAB> expression <TAB> order
//   ...
//
// (an empty flag is a NULL Flag). Any rows give a select or a refusal in
// words, and a select is SQL that SQLite parses. A subquery or a union
// query's text reads only what it names.

#include "reader/engine/sql_engine.h"
#include "reader/functions/function_table.h"
#include "reader/query/saved_query.h"

#include "fuzz_check.h"
#include "sql_errors.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

using namespace zarn::reader;

namespace {

template <typename T> T number(std::string_view s, T fallback) {
    T v = fallback;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(by);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

// An error of the engine's last call: of a kind other than malformed SQL,
// and of some kind exactly when there is one.
void checkError(const SqlEngine& engine, const std::string& error, const std::string& sql) {
    FUZZ_CHECK(error.empty() == (engine.failure().kind == SqlFailure::Kind::None),
               sql + "  :  " + error);
    FUZZ_CHECK(!malformedSql(engine.failure()), sql + "  :  " + error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = split(text, '\n');
    const int objectFlags = number<int>(lines[0], 0);
    std::vector<QueryRow> rows;
    for (std::size_t k = 1; k < lines.size() && rows.size() < 64; ++k) {
        const auto f = split(lines[k], '\t');
        QueryRow row;
        row.attribute = number<int>(f[0], 0);
        if (f.size() > 1 && !f[1].empty()) row.flag = number<int>(f[1], 0);
        if (f.size() > 2) row.name1 = f[2];
        if (f.size() > 3) row.name2 = f[3];
        if (f.size() > 4) row.expression = f[4];
        row.order = f.size() > 5 ? number<std::uint32_t>(f[5], 0) : static_cast<std::uint32_t>(k);
        rows.push_back(std::move(row));
    }

    std::vector<std::string> inputs;
    std::string texts; // where a subquery or a union query names what it reads
    for (const auto& r : rows) {
        if (r.attribute == 5) inputs.push_back(r.name1);
        texts += r.expression + '\n';
    }

    const Reconstruction r = reconstructSelect(rows, objectFlags, nullptr, accessTranslation());
    if (!r.ok()) return 0;
    const SelectPlan& plan = r.plan;
    FUZZ_CHECK((!plan.columns.empty() && !plan.from.empty()) || !plan.unionSteps.empty());
    FUZZ_CHECK(!plan.sources.empty());
    for (const auto& s : plan.sources)
        FUZZ_CHECK(std::find(inputs.begin(), inputs.end(), s) != inputs.end() ||
                       texts.find(s) != std::string::npos,
                   s);
    FUZZ_CHECK(!plan.top || *plan.top > 0);

    // The tables it reads, with a few fields; names it reads beyond those
    // are the query's fault and SQLite says so. SQLite's own tables are no
    // tables of a query. A budget of work keeps a join of many tables from
    // taking seconds: slow inputs are not what this looks for.
    SqlEngine engine;
    engine.limitWork(20'000'000);
    for (const auto& s : plan.sources)
        if (engine.createTable(s, {{"a", ColumnKind::Text}, {"b", ColumnKind::Integer}}).empty())
            engine.insertRow({Cell::ofText("x"), Cell::ofInteger(1)});
    // Read again knowing its sources, as the reader does: a union inside a
    // subquery is built only then.
    const Reconstruction read = reconstructSelect(rows, objectFlags, &engine, accessTranslation());
    if (!read.ok()) return 0;
    std::string error;
    const std::string sql = engine.sqlOf(read.plan, error);
    checkError(engine, error, sqlText(read.plan, 0));
    if (error.empty()) {
        ResultTable out;
        error = engine.runSql("SELECT * FROM (" + sql + ")", out);
        checkError(engine, error, sql);
        error = engine.createView("v", read.plan);
        checkError(engine, error, sql);
    }
    return 0;
}
