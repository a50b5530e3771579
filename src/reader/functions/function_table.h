#pragma once
// Access's functions and operators as SQLite functions, each named once in
// its family's table: the name a query calls it by, its SQL name, how many
// arguments it takes, the type of value it gives and its code. The engine
// registers the rows; the translation calls them by the same rows (handed
// to it as FunctionNames); a union's typing reads what they give.

#include "reader/query/function_names.h"
#include "reader/query/translation_context.h"

#include <span>
#include <string_view>

struct sqlite3_context;
struct sqlite3_value;

namespace zarn::reader {

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

struct AccessFunction : FunctionName {
    SqlFunction code; // registered for each argument count from least to most
};

// An aggregate the translation writes under its SQL name.
struct AccessAggregate {
    const char* sql;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
};

// The families.
// Texts: Left, Mid, InStr, Replace..., and StrComp's comparisons.
std::span<const AccessFunction> textFunctions();
// Numbers and the conversions between them and texts: Int, Round, CLng,
// CStr, Val...
std::span<const AccessFunction> numberFunctions();
// The parts of a date (Year...Weekday) and DateSerial.
std::span<const AccessFunction> dateFunctions();
// Counting with dates: TimeSerial, DateAdd, DateDiff, DatePart, Now...
std::span<const AccessFunction> dateIntervalFunctions();
// CCur, CSng, CDate, DateValue, IsNumeric.
std::span<const AccessFunction> conversionFunctions();
// Format.
std::span<const AccessFunction> formatFunctions();
// Like and &.
std::span<const AccessFunction> textOperators();
// +, - and * where a Currency or a Single decides the type.
std::span<const AccessFunction> arithmeticFunctions();
// The other operators (+ on texts or numbers, Mod, \, ^, Xor, Eqv, Imp),
// the tests of IIf, Switch and Choose, and the Yes/No and date marks.
std::span<const AccessFunction> operatorFunctions();

// The aggregates: a Currency field's exact Sum and Avg, a subquery's one
// value.
std::span<const AccessAggregate> aggregateFunctions();
// The aggregate that gives a subquery's one value (kSingleValueFunction):
// Null without a row, Access's error past one.
void singleValueStep(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void singleValueFinal(sqlite3_context* ctx);

// Every family's table: the functions a query may call, and those the
// translation calls under their SQL names.
class AccessFunctions final : public FunctionNames {
public:
    std::span<const std::span<const AccessFunction>> families() const;
    const FunctionName* find(std::string_view accessName) const override;
};

const AccessFunctions& accessFunctions();

// The outermost translation of a query, which may call every function here.
inline TranslationContext accessTranslation() {
    return {&accessFunctions()};
}

} // namespace zarn::reader
