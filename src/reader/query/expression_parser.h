#pragma once
// The parser behind translateExpression and translateCondition: operators
// and operands in expression.cpp, function calls, aggregates and
// subqueries in expression_calls.cpp. Only those two files include it.

#include "core/ascii_case.h"
#include "reader/query/expression.h"
#include "reader/query/number_kinds.h"
#include "reader/query/select_parser.h"
#include "reader/query/tokens.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zarn::reader::access {

// A text literal in SQLite, compared in the database's text order.
std::string quoteText(std::string_view text);

class Parser {
public:
    Parser(std::vector<Token> tokens, bool allowStar, const FieldKinds* kinds,
           const TranslationContext& context)
        : t_(std::move(tokens)), allowStar_(allowStar), kinds_(kinds), context_(context) {}

    Translation run(bool asCondition);

private:
    std::vector<Token> t_;
    std::size_t p_ = 0;
    bool allowStar_;
    const FieldKinds* kinds_;
    TranslationContext context_; // of the statement around it
    // The SQL of the Yes/No fields, date fields and date literals met, which
    // are marked where & and the functions take them (never elsewhere:
    // an output column keeps its field's own type, a condition its index).
    std::map<std::string, FieldKind> typed_;
    std::string error_;
    int depth_ = 0;
    std::vector<std::string> sources_; // what its subqueries read
    // Whether the part just parsed is a condition: SQLite gives 1 or 0 for
    // it where Access has True (-1) or False (0).
    bool cond_ = false;

    // A part used as a value: a condition becomes Access's -1 or 0 (Null
    // stays Null), so that "(a > b) = True" and a column "a > b" come out as
    // in Access. Conditions that only decide (WHERE, And, Or, Not) stay as
    // they are, where SQLite can use its indexes.
    std::string asValue(std::string sql) {
        if (!cond_) return sql;
        cond_ = false;
        return "(- " + sql + ")";
    }
    // A value & or a function takes: a Yes/No or date field marked.
    std::string marked(std::string sql) const {
        const auto it = typed_.find(sql);
        if (it == typed_.end() || (it->second != FieldKind::YesNo && it->second != FieldKind::Date))
            return sql;
        return std::string(it->second == FieldKind::YesNo ? kYesNoMarkFunction
                                                          : kDateMarkFunction) +
               "(" + sql + ")";
    }

    // The number type of a part, as far as the translation knows it.
    NumberKind numberKind(const std::string& sql) const;
    // a op b in Access's types where a Currency or a Single decides them
    // (the result marked with its type); empty where SQLite's own
    // arithmetic gives Access's value.
    std::string typedArithmetic(Arithmetic op, const std::string& a, const std::string& b);

    const Token& peek(std::size_t ahead = 0) const {
        return t_[std::min(p_ + ahead, t_.size() - 1)];
    }
    bool isOp(const char* op, std::size_t ahead = 0) const {
        return peek(ahead).kind == Tok::Op && peek(ahead).text == op;
    }
    bool isWord(const char* word, std::size_t ahead = 0) const {
        return peek(ahead).kind == Tok::Name && !peek(ahead).bracketed &&
               equalsIgnoringAsciiCase(peek(ahead).text, word);
    }
    std::string fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return {};
    }
    static std::string describe(const Token& t) {
        switch (t.kind) {
        case Tok::End:
            return "end";
        case Tok::Op:
            return "'" + t.text + "'";
        default:
            return "'" + t.text + "'";
        }
    }
    bool expectOp(const char* op) {
        if (!isOp(op)) {
            fail(std::string("a missing '") + op + "' before " + describe(peek()));
            return false;
        }
        ++p_;
        return true;
    }

    // Imp binds loosest, then Eqv, Xor, Or, And. Imp, Eqv and Xor work
    // on values (bit by bit, True being -1), so their result is a value.
    std::string orExpr();
    std::string bitwiseLevel(int level);
    std::string orLevel();
    std::string andExpr();
    std::string notExpr();
    std::string comparison();
    // The comparison or test that follows `left`, if any; empty when none does.
    std::string testAfter(std::string& left);
    // One side of a comparison or test, as a value.
    std::string operand() { return asValue(concat()); }
    std::string concat();
    // + joins two texts as & does, but a Null side gives Null; numbers add.
    std::string additive();
    std::string modulo();
    std::string integerDivision();
    std::string multiplicative();
    // A sign binds looser than ^: -2 ^ 2 is -4.
    std::string unary();
    std::string power();

    std::string primary();

    // (SELECT ...) from its SELECT to its ')', which it takes too.
    std::string subquery(SelectUse use);
    // left op ALL (SELECT ...) or ANY / SOME, from the SELECT on: True when
    // the comparison holds for every row (for all of none) or for some row,
    // False when it fails for one (for none), else Null, as SQL has it.
    std::string quantified(const std::string& left, const char* op, bool all);

    // One argument, before it is used as a value or a truth.
    struct Argument {
        std::string sql;
        bool condition = false;
    };
    std::string value(const Argument& a) const {
        return a.condition ? "(- " + a.sql + ")" : marked(a.sql);
    }
    static std::string truth(const Argument& a, const char* function) {
        return a.condition ? a.sql : std::string(function) + "(" + a.sql + ")";
    }
    // The arguments up to the closing ')'; empty on an error.
    std::vector<Argument> arguments();

    std::string call();

    // StrComp(a, b): -1, 0 or 1 by the database's text order (Null beside a
    // Null); StrComp(a, b, 0) by character codes. Other ways of comparing
    // depend on the user's locale and are refused.
    std::string strComp();

    std::string aggregate(const char* sqlName);

    // name, table.name, [a].[b], table.*
    std::string nameChain();
};

} // namespace zarn::reader::access
