#pragma once
// The tables and union queries of the subquery and union tests, as files our
// own writer makes, and the fixture that writes and reads them.

#include "jet/writer.h"
#include "reader/reader_runs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <utility>
#include <vector>

namespace zarn::testing {

namespace jet = zarn::jet;

// Weapons: Axe 10/1/30, Bow 7/2/50, Club 12/1/20, Dagger Null/3/10, Epee
// 9/2/50 (Name, Damage, TypeId, Price); Types: 1 Blade, 2 Ranged, 4 Unused.
inline jet::Database weaponsAndTypes() {
    using T = jet::ColumnType;
    jet::Database db;
    jet::Table& w = db.tables.emplace_back();
    w.name = "Weapons";
    w.columns = {
        {"Name", T::Text, 50}, {"Damage", T::Long}, {"TypeId", T::Long}, {"Price", T::Double}};
    auto weapon = [&](const char* name, jet::Value damage, std::int64_t type, double price) {
        w.rows.push_back({std::string(name), damage, type, price});
    };
    weapon("Axe", std::int64_t{10}, 1, 30);
    weapon("Bow", std::int64_t{7}, 2, 50);
    weapon("Club", std::int64_t{12}, 1, 20);
    weapon("Dagger", jet::null, 3, 10);
    weapon("Epee", std::int64_t{9}, 2, 50);
    jet::Table& t = db.tables.emplace_back();
    t.name = "Types";
    t.columns = {{"Id", T::Long}, {"Label", T::Text, 20}};
    t.rows = {{std::int64_t{1}, std::string("Blade")},
              {std::int64_t{2}, std::string("Ranged")},
              {std::int64_t{4}, std::string("Unused")}};
    return db;
}

// A union query as Access keeps it: the two SELECT texts, the options row
// (3 for UNION, 1 for UNION ALL), ORDER BY rows.
inline jet::Query unionQuery(std::string name, std::string first, std::string second, int options,
                             std::vector<std::pair<std::string, bool>> order = {}) {
    jet::Query q;
    q.name = std::move(name);
    q.flags = 128;
    auto row = [&](int attribute) -> jet::QueryRow& {
        q.rows.push_back({});
        q.rows.back().attribute = attribute;
        return q.rows.back();
    };
    row(0).flag = 0;
    row(1).flag = 9;
    jet::QueryRow& o = row(3);
    o.flag = options;
    jet::QueryRow& one = row(5);
    one.name2 = "X7YZ_____1";
    one.expression = std::move(first);
    jet::QueryRow& two = row(5);
    two.name2 = "X7YZ_____2";
    two.expression = std::move(second);
    for (auto& [key, descending] : order) {
        jet::QueryRow& k = row(11);
        k.expression = key;
        if (descending) k.name1 = "D";
    }
    row(255);
    return q;
}

// A select query whose input named `placeholder` is the subquery `select`,
// kept as Access keeps one: its SELECT text in the input row's Expression.
inline jet::Query withDerived(const jet::SelectQuery& q, const std::string& placeholder,
                              const std::string& select) {
    jet::Query rows = jet::selectQuery(q);
    for (auto& row : rows.rows)
        if (row.attribute == 5 && row.name1 == placeholder) {
            row.name1.reset();
            row.expression = select;
        }
    return rows;
}

// A file of our own writer in a temporary folder, and its saved queries read
// as the reader reads them.
class WrittenQueryFileTest : public ::testing::Test {
protected:
    TempDir dir{"zarn-written-queries"};
    const std::filesystem::path file = dir / "queries.mdb";

    reader::QueryOutcome run(const std::string& query) {
        return reader::runSavedQuery(file.string(), query);
    }
};

} // namespace zarn::testing
