#pragma once
// What the translation knows of the functions a query calls by name: the
// Access name, the SQLite function it becomes, how many arguments it takes
// and the type of value it gives. The functions themselves are named once,
// with these rows, in their families' tables in the functions room; a
// translation is handed them (TranslationContext::functions), since this room
// sits below that one.

#include <string_view>

namespace zarn::reader {

// The type of value a function gives whatever its arguments; Varies where
// it follows them (Int, Abs and Round keep their argument's type) or where
// a union's typing does not tell it apart (the Yes/No of CBool, IsNumeric).
// A Currency is a number whose type the arithmetic around it keeps.
enum class Gives { Text, Number, Currency, Date, Varies };

struct FunctionName {
    // The name a query calls it by; null for one that only the translation
    // calls, under its SQL name (an operator, a mark, a test).
    const char* access;
    const char* sql;
    int least, most; // how many arguments it takes
    Gives gives;
};

class FunctionNames {
public:
    virtual ~FunctionNames() = default;
    // The function of that Access name (any case); null when none is.
    virtual const FunctionName* find(std::string_view accessName) const = 0;
};

} // namespace zarn::reader
