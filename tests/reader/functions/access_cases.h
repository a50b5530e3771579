#pragma once
// Expressions of Access run as saved queries in files our own writer makes,
// read through the reader tool: each case is one expression's display text
// as Access gives it, or the query refused where its result is not certain.

#include "data/reader_client.h"
#include "jet/writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zarn::data;
namespace jet = zarn::jet;
namespace fs = std::filesystem;

namespace zarn::testing {

// One row: N = 7, D = 0.5, S = "axe", U = "Ünïcødé ß", the Nulls Z and Y,
// W = "  two  words ", the dates Found (2024-01-31, a Wednesday) and At
// (2023-12-24 18:00, a Sunday), the Yes/No Flag (Yes) and Off (No).
inline jet::Database oneRow() {
    using T = jet::ColumnType;
    jet::Database db;
    jet::Table& t = db.tables.emplace_back();
    t.name = "T";
    t.columns = {{"N", T::Long},       {"D", T::Double},       {"S", T::Text, 20},
                 {"U", T::Text, 20},   {"Z", T::Long},         {"Y", T::Text, 20},
                 {"W", T::Text, 20},   {"Found", T::DateTime}, {"At", T::DateTime},
                 {"Flag", T::Boolean}, {"Off", T::Boolean}};
    t.rows.push_back({std::int64_t{7}, 0.5, std::string("axe"), std::string("Ünïcødé ß"), jet::null,
                      jet::null, std::string("  two  words "), 45322.0, 45284.75, true, false});
    return db;
}

struct Case {
    const char* expression;
    const char* shown;   // the display text, when the query gives a row
    const char* refused; // else: a part of the reason
};

// Runs each expression as the one column of its own saved query over T.
inline void expectAll(const std::vector<Case>& cases, const fs::path& file) {
    jet::Database db = oneRow();
    std::vector<std::string> names;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        jet::SelectQuery q;
        q.name = "Q" + std::to_string(k);
        q.from = {{"T", ""}};
        q.columns = {{cases[k].expression, "V"}};
        db.queries.push_back(jet::selectQuery(q));
        names.push_back(q.name);
    }
    ASSERT_FALSE(jet::writeFile(db, file)) << "the fixture cannot be written";
    ReaderClient reader({ZARN_DBREAD_PATH});
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.expression);
        const ReaderResult r = reader.read(file.string(), names[k], names);
        if (c.refused) {
            EXPECT_FALSE(r.table) << "gave " << (r.table ? r.table->rows().at(0).at(0) : "");
            EXPECT_NE(r.reason.find(c.refused), std::string::npos) << r.reason;
            continue;
        }
        ASSERT_TRUE(r.table) << r.reason;
        ASSERT_EQ(r.table->rows().size(), 1u);
        EXPECT_EQ(r.table->rows()[0].at(0), c.shown);
    }
}

class AccessFunctionsTest : public ::testing::Test {
protected:
    zarn::testing::TempDir dir{"zarn-functions"};
    const fs::path file = dir / "functions.mdb";
    ReaderClient reader{ReaderSettings{ZARN_DBREAD_PATH}};
};

} // namespace zarn::testing
