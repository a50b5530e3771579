// The Access expression translator: any text is translated or refused with a
// message, and what it translates is one SQLite expression that SQLite takes
// and evaluates (unknown names and misplaced aggregates aside: those are the
// query's faults, not the translator's).

#include "reader/engine/sql_engine.h"
#include "reader/functions/function_table.h"
#include "reader/query/expression.h"

#include "fuzz_check.h"
#include "sql_errors.h"

#include <cstdint>
#include <string>

using namespace zarn::reader;

namespace {

SqlEngine& engine() {
    static SqlEngine* e = [] {
        auto* engine = new SqlEngine;
        engine->createTable("t", {{"a", ColumnKind::Text},
                                  {"b", ColumnKind::Integer},
                                  {"c", ColumnKind::Real},
                                  {"d", ColumnKind::Date},
                                  {"e", ColumnKind::YesNo}});
        engine->insertRow({Cell::ofText("Axe"), Cell::ofInteger(2), Cell::ofReal(0.5),
                           Cell::ofText("1/31/2024"), Cell::ofInteger(-1)});
        engine->insertRow({Cell::ofText("b\xC3\xA9 *?#[x]"), Cell::ofInteger(-7),
                           Cell::ofReal(1e300), Cell::null(), Cell::ofInteger(0)});
        engine->insertRow({Cell::null(), Cell::null(), Cell::null(), Cell::null(), Cell::null()});
        return engine;
    }();
    return *e;
}

// The fields of t by their kinds, as a query over t knows them (d a date,
// e a Yes/No): their values are marked where & and the functions take them.
struct TableKinds : FieldKinds {
    FieldKind kindOf(std::string_view qualifier, std::string_view name) const override {
        if (!qualifier.empty() && qualifier != "t") return FieldKind::Other;
        return engine().kindOf("t", std::string(name)).value_or(FieldKind::Other);
    }
};

// An error of the engine's last statement: of a kind other than malformed
// SQL, and of some kind exactly when there is one.
void checkError(const std::string& error, const std::string& what) {
    FUZZ_CHECK(error.empty() == (engine().failure().kind == SqlFailure::Kind::None),
               what + "  :  " + error);
    FUZZ_CHECK(!malformedSql(engine().failure()), what + "  :  " + error);
}

void checkTranslation(std::string_view text, bool allowStar, const FieldKinds* kinds = nullptr) {
    const Translation t = translateExpression(text, allowStar, kinds, accessTranslation());
    if (!t.ok()) {
        FUZZ_CHECK(t.sql.empty(), t.sql);
        return;
    }
    FUZZ_CHECK(!t.sql.empty(), text);
    // Inside a subquery a translation that ends the statement or comments
    // out the rest breaks the whole: it must stay one expression.
    ResultTable out;
    std::string error = engine().runSql("SELECT * FROM (SELECT " + t.sql + " FROM \"t\")", out);
    checkError(error, std::string(text) + "  =>  " + t.sql);
    error = engine().runSql("SELECT " + t.sql + " FROM \"t\"", out);
    checkError(error, std::string(text) + "  =>  " + t.sql);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Translation plain = translateExpression(text, false, nullptr, accessTranslation());
    const Translation star = translateExpression(text, true, nullptr, accessTranslation());
    if (plain.ok()) FUZZ_CHECK(star.ok() && star.sql == plain.sql, text);
    checkTranslation(text, false);
    if (!plain.ok() && star.ok()) checkTranslation(text, true);
    // Knowing the fields' kinds changes what is marked, never what is taken.
    static const TableKinds kinds;
    FUZZ_CHECK(translateExpression(text, false, &kinds, accessTranslation()).ok() == plain.ok(),
               text);
    checkTranslation(text, false, &kinds);

    // As a condition the same expressions are taken, and each runs as a
    // WHERE clause.
    const Translation cond = translateCondition(text, nullptr, accessTranslation());
    FUZZ_CHECK(cond.ok() == plain.ok(), text);
    if (cond.ok()) {
        ResultTable out;
        const std::string error = engine().runSql("SELECT * FROM \"t\" WHERE " + cond.sql, out);
        checkError(error, std::string(text) + "  =>  " + cond.sql);
    }

    // A quoted name names exactly that column.
    if (text.find('\0') == std::string_view::npos) {
        ResultTable out;
        const std::string error = engine().runSql("SELECT 1 AS " + quoteName(text), out);
        FUZZ_CHECK(error.empty(), error);
        FUZZ_CHECK(out.names.size() == 1 && out.names[0] == text, quoteName(text));
    }

    const std::string date = dateLiteralText(text);
    if (!date.empty()) FUZZ_CHECK(date.size() < 40, date);
    return 0;
}
