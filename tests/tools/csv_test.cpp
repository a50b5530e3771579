/*
 * Checks the CSV reader and field writer: parse strips a byte order mark, joins doubled quotes,
 * keeps line breaks inside quotes, accepts CRLF or LF, and records each record's first line and
 * whether each field was quoted; bad input gives an error with line and field number and no
 * records.
 */
#include "csv.h"

#include <gtest/gtest.h>

namespace {

using zarn::csv::parse;

// Keeps only each field's text, so whole parses compare as nested vectors.
std::vector<std::vector<std::string>> texts(const zarn::csv::Parsed& p) {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : p.records) {
        auto& row = out.emplace_back();
        for (const auto& f : r.fields)
            row.push_back(f.text);
    }
    return out;
}

TEST(Csv, ReadsWhatSpreadsheetsWrite) {
    const auto p = parse("\xEF\xBB\xBFName,Note\r\n"
                         "\"Axe, great\",\"say \"\"hi\"\"\"\r\n"
                         "\"two\nlines\",\r\n"
                         "Épée,\"\"\n");
    ASSERT_FALSE(p.error);
    EXPECT_EQ(
        texts(p),
        (std::vector<std::vector<std::string>>{
            {"Name", "Note"}, {"Axe, great", "say \"hi\""}, {"two\nlines", ""}, {"Épée", ""}}));
    // Records know their first line; an empty field differs from "".
    ASSERT_EQ(p.records.size(), 4u);
    ASSERT_EQ(p.records[2].fields.size(), 2u);
    ASSERT_EQ(p.records[3].fields.size(), 2u);
    EXPECT_EQ(p.records[3].line, 5u);
    // Record 2 ends in a bare empty field, record 3 in an empty quoted pair.
    EXPECT_FALSE(p.records[2].fields[1].quoted);
    EXPECT_TRUE(p.records[3].fields[1].quoted);
}

TEST(Csv, LastLineNeedsNoLineEnd) {
    EXPECT_EQ(texts(parse("a,b\nc,")),
              (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", ""}}));
    EXPECT_TRUE(parse("").records.empty());
}

struct BadCsv {
    const char* label;
    const char* text;
    std::size_t line;
    std::size_t column;
    const char* message;
};

class CsvRefuses : public ::testing::TestWithParam<BadCsv> {};

TEST_P(CsvRefuses, NamingLineAndColumn) {
    const auto p = parse(GetParam().text);
    ASSERT_TRUE(p.error);
    EXPECT_TRUE(p.records.empty());
    EXPECT_EQ(p.error->line, GetParam().line);
    EXPECT_EQ(p.error->column, GetParam().column);
    EXPECT_NE(p.error->message.find(GetParam().message), std::string::npos) << p.error->message;
}

// Column counts fields from 1: in a,"b"c the fault lies in field 2, not at character 3.
const BadCsv kBad[] = {
    {"UnclosedQuote", "a,b\nc,\"never\nclosed\n", 2, 2, "never closed"},
    {"TextAfterQuote", "a,\"b\"c\n", 1, 2, "follows the closing quote"},
    {"QuoteInsideField", "a,b\nx,ab\"c\n", 2, 2, "quote stands inside"},
    {"LoneCarriageReturn", "a\rb,c\n", 1, 1, "carriage return"},
    {"InvalidUtf8", "ok\nbad,caf\xE9\n", 2, 2, "not valid UTF-8"},
    {"InvalidUtf8InQuotes", "\"\xC0\xAF\"", 1, 1, "not valid UTF-8"},
};

// Each instance is named by its label instead of an index.
INSTANTIATE_TEST_SUITE_P(Errors, CsvRefuses, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Csv, FieldsAreQuotedWhenTheyMustBe) {
    EXPECT_EQ(zarn::csv::field("plain"), "plain");
    EXPECT_EQ(zarn::csv::field("a,b"), "\"a,b\"");
    EXPECT_EQ(zarn::csv::field("say \"x\""), "\"say \"\"x\"\"\"");
    // True forces quotes, so an empty text still writes as a quoted pair.
    EXPECT_EQ(zarn::csv::field("", true), "\"\"");
}

} // namespace
