// Arithmetic with Currency and Single fields in saved queries of a file our
// own writer makes, read through the reader tool: the order lines of a shop
// (a Currency price, an Integer quantity, a Single discount) and the
// classic rounding of a line's total to cents through CCur.

#include "data/reader_client.h"
#include "jet/writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zarn::data;
namespace jet = zarn::jet;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each line's price, quantity and discount; a comment gives the line's
// total to cents as Access works it out: the price times the quantity
// exactly, times the Single (1 - discount) as a Double (the Single's own
// value, 0.8999999761581421 for 0.9); divided by 100 as a Double; CCur
// scales that Double by 10,000 and rounds half to even; times 100 exactly.
struct Line {
    std::int64_t id;
    double price;
    std::int64_t quantity;
    double discount;
};

constexpr Line kLines[] = {
    {1, 0.15, 3, 0.1},   // 0.40499998927116393 / 100 scaled 40.499998927116394: 0.4
    {2, 0.99, 25, 0.1},  // 22.274999409914017 / 100 scaled 2227.4999409914017: 22.27
    {3, 1.34, 1, 0.25},  // 1.0050000000000001 / 100 scaled 100.50000000000001: 1.01
    {4, 0.01, 30, 0.25}, // 0.22499999999999998 / 100 scaled 22.5, a true half: 0.22
    {5, 0.15, 30, 0.05}, // 4.27499994635582 / 100 scaled 427.49999463558197: 4.27
    {6, 263.5, 60, 0.05}, {7, 14, 12, 0},
};

jet::Database shop() {
    using T = jet::ColumnType;
    jet::Database db;
    jet::Table& t = db.tables.emplace_back();
    t.name = "Order Details";
    t.columns = {{"OrderID", T::Long},
                 {"UnitPrice", T::Currency},
                 {"Quantity", T::Integer},
                 {"Discount", T::Single}};
    for (const Line& l : kLines)
        t.rows.push_back({l.id, l.price, l.quantity, l.discount});
    // A line with no price: Null through the arithmetic.
    t.rows.push_back({std::int64_t{8}, jet::null, std::int64_t{1}, 0.0});
    // The fields of two results seen in Access: a Currency A of 2000 and a
    // Single B of 0.9, whose product showed 1799.99995231628; a Single
    // value1 of 85, which divided by 100 showed 0.850000023841858. Beside
    // them a whole number of each width: Byte, Integer and Long.
    jet::Table& seen = db.tables.emplace_back();
    seen.name = "Seen";
    seen.columns = {{"ID", T::Long},       {"A", T::Currency}, {"B", T::Single},
                    {"value1", T::Single}, {"Byte4", T::Byte}, {"Int100", T::Integer},
                    {"Long100", T::Long}};
    seen.rows = {{std::int64_t{1}, 2000.0, 0.9, 85.0, std::int64_t{4}, std::int64_t{100},
                  std::int64_t{100}}};
    return db;
}

class CurrencyArithmeticTest : public ::testing::Test {
protected:
    zarn::testing::TempDir dir{"zarn-currency"};
    const fs::path file = dir / "shop.mdb";
    ReaderClient reader{ReaderSettings{ZARN_DBREAD_PATH}};

    // One saved query per expression over the order lines, sorted by
    // OrderID, or over the table of results seen in Access ("Seen", the
    // expression's table when given); the rows of each.
    struct Over {
        std::string expression;
        std::string table = "Order Details";
    };
    std::vector<Rows> rowsOf(const std::vector<Over>& expressions) {
        jet::Database db = shop();
        std::vector<std::string> names;
        for (std::size_t k = 0; k < expressions.size(); ++k) {
            const Over& over = expressions[k];
            jet::SelectQuery q;
            q.name = "Q" + std::to_string(k);
            q.from = {{over.table, ""}};
            q.columns = {{over.expression, "V"}};
            q.orderBy = {{over.table == "Seen" ? "ID" : "OrderID", false}};
            db.queries.push_back(jet::selectQuery(q));
            names.push_back(q.name);
        }
        EXPECT_FALSE(jet::writeFile(db, file));
        std::vector<Rows> out;
        for (const auto& name : names) {
            const ReaderResult r = reader.read(file.string(), name, names);
            EXPECT_TRUE(r.table) << name << ": " << r.reason;
            out.push_back(r.table ? r.table->rows() : Rows{});
        }
        return out;
    }
};

TEST_F(CurrencyArithmeticTest, ALineRoundedToCentsThroughCCurGivesAccessRows) {
    // CCur of Null is an error in Access: IIf gives the line with no price Null.
    const auto rows = rowsOf({{"IIf([UnitPrice] Is Null, Null, "
                               "CCur([UnitPrice]*[Quantity]*(1-[Discount])/100)*100)"}});
    EXPECT_EQ(rows.at(0),
              (Rows{{"0.4"}, {"22.27"}, {"1.01"}, {"0.22"}, {"4.27"}, {"15019.5"}, {"168"}, {""}}));
}

// Each step of it on its own, over every line: the types Access gives the
// arithmetic decide the values.
TEST_F(CurrencyArithmeticTest, EachStepHasAccessType) {
    const struct {
        const char* expression;
        Rows rows;
        const char* table = "Order Details";
    } cases[] = {
        // Currency times an Integer: exact.
        {"[UnitPrice]*[Quantity]",
         {{"0.45"}, {"24.75"}, {"1.34"}, {"0.3"}, {"4.5"}, {"15810"}, {"168"}, {""}}},
        // Currency minus a Double is a Currency: exact, where the doubles
        // leave 0.15 * 30 - 4.5 a trace from zero.
        {"[UnitPrice]*[Quantity]-4.5",
         {{"-4.05"}, {"20.25"}, {"-3.16"}, {"-4.2"}, {"0"}, {"15805.5"}, {"163.5"}, {""}}},
        // An Integer minus a Single is a Single.
        {"1-[Discount]", {{"0.9"}, {"0.9"}, {"0.75"}, {"0.75"}, {"0.95"}, {"0.95"}, {"1"}, {"1"}}},
        // Currency times a Single is a Double, from the Single's own value.
        {"[UnitPrice]*[Quantity]*(1-[Discount])",
         {{"0.404999989271164"},
          {"22.274999409914"},
          {"1.005"},
          {"0.225"},
          {"4.27499994635582"},
          {"15019.4998115301"},
          {"168"},
          {""}}},
        {"[Discount]*[UnitPrice]",
         {{"0.0150000002235174"},
          {"0.099000001475215"},
          {"0.335"},
          {"0.0025"},
          {"0.00750000011175871"},
          {"13.1750001963228"},
          {"0"},
          {""}}},
        // Currency times Currency: the exact product rounded half to even.
        {"[UnitPrice]*[UnitPrice]",
         {{"0.0225"}, {"0.9801"}, {"1.7956"}, {"0.0001"}, {"0.0225"}, {"69432.25"}, {"196"}, {""}}},
        // Currency plus a Double is a Currency: 0.00005 is no ten-thousandth.
        {"[UnitPrice]+0.00005",
         {{"0.15"}, {"0.99"}, {"1.34"}, {"0.01"}, {"0.15"}, {"263.5"}, {"14"}, {""}}},
        // Currency times a Double is a Double: 0.01875 keeps its fifth decimal.
        {"[UnitPrice]*0.125",
         {{"0.01875"},
          {"0.12375"},
          {"0.1675"},
          {"0.00125"},
          {"0.01875"},
          {"32.9375"},
          {"1.75"},
          {""}}},
        // Seen in Access: a Currency times a Single is a Double, from the
        // Single's own value, either way round.
        {"[A]*[B]", {{"1799.99995231628"}}, "Seen"},
        {"[B]*[A]", {{"1799.99995231628"}}, "Seen"},
        // Seen in Access: a Single divided by an Integer is a Single, shown
        // as the Double it widens to; by a Single too, and an Integer by a
        // Single; by a Currency it is a Double.
        {"[value1]/100", {{"0.850000023841858"}}, "Seen"},
        {"[value1]/[B]", {{"94.444450378418"}}, "Seen"},
        {"100/[value1]", {{"1.17647063732147"}}, "Seen"},
        {"[value1]/[A]", {{"0.0425"}}, "Seen"},
        // A Currency plus a Single stays a Currency.
        {"[A]+[B]", {{"2000.9"}}, "Seen"},
        // A Byte or an Integer field is an Integer: a Single divided by it is
        // a Single; by a Long it is a Double.
        {"[value1]/[Int100]", {{"0.850000023841858"}}, "Seen"},
        {"[B]/[Byte4]", {{"0.224999994039536"}}, "Seen"},
        {"[value1]/[Long100]", {{"0.85"}}, "Seen"},
    };
    std::vector<Over> expressions;
    for (const auto& c : cases)
        expressions.push_back({c.expression, c.table});
    const auto rows = rowsOf(expressions);
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(rows.at(k), cases[k].rows) << cases[k].expression;
}

// Avg is the sum divided by the count: the sum of Currency is a Currency,
// exact, and a Currency divided is a Double, which keeps every decimal.
TEST_F(CurrencyArithmeticTest, AnAverageOfCurrencyIsItsExactSumDividedAsADouble) {
    jet::Database db = shop();
    jet::SelectQuery q;
    q.name = "Average price";
    q.from = {{"Order Details", ""}};
    q.columns = {{"Avg([UnitPrice])", "A"}, {"Sum([UnitPrice])", "S"}, {"Count([UnitPrice])", "N"}};
    q.where = "[OrderID] <= 3";
    db.queries.push_back(jet::selectQuery(q));
    ASSERT_FALSE(jet::writeFile(db, file));
    const ReaderResult r = reader.read(file.string(), q.name);
    ASSERT_TRUE(r.table) << r.reason;
    // 2.48 / 3, not the Currency 0.8267.
    EXPECT_EQ(r.table->rows(), (Rows{{"0.826666666666667", "2.48", "3"}}));
}

} // namespace
