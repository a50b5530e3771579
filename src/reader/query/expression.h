#pragma once
// Translation of the Access expression language, as saved queries store it,
// into SQLite's. Only a known subset is translated; anything else is refused
// with a message that names the construct, never guessed.

#include "reader/query/helper_functions.h"
#include "reader/query/translation_context.h"

#include <string>
#include <string_view>
#include <vector>

namespace zarn::reader {

struct Translation {
    std::string sql;   // set when error is empty
    std::string error; // what was refused, e.g. "the function Left is not supported"
    // The tables and saved queries its subqueries read.
    std::vector<std::string> sources = {};
    bool ok() const { return error.empty(); }
};

// What the translation knows of the fields a query names: which are Yes/No
// and which dates, so that & and the functions show their values as Access
// does ("True", "1/2/2003"). A name it does not know stays as it is.
// A Currency field summed alone is summed exactly (in ten-thousandths);
// Currency, Single and whole-number fields (Byte and Integer, which are
// Narrow, or Long, which is Whole) decide the type and value of the
// arithmetic they take part in.
enum class FieldKind { Other, YesNo, Date, Currency, Whole, Narrow, Single };
class FieldKinds {
public:
    virtual ~FieldKinds() = default;
    // qualifier: the table or alias before the '.', empty when there is none.
    virtual FieldKind kindOf(std::string_view qualifier, std::string_view name) const = 0;
};

// One expression used as a value: a field, an output column, a sort or
// grouping key. A condition used so is True (-1) or False (0), as in Access.
// allowStar accepts a lone '*' or 'Table.*' (output columns only). context:
// that of the statement the expression stands in, which its subqueries
// stand inside.
Translation translateExpression(std::string_view access, bool allowStar, const FieldKinds* kinds,
                                const TranslationContext& context);

// One expression that decides which rows pass (WHERE, HAVING, a join's ON):
// the same translation, left as SQLite's own truth value.
Translation translateCondition(std::string_view access, const FieldKinds* kinds,
                               const TranslationContext& context);

// An identifier quoted for SQLite ("name", with inner quotes doubled).
std::string quoteName(std::string_view name);

// A '#date#' literal's inside ("1/31/2024", "2024-01-31 13:05", "7:30 PM") as
// the text dates are kept in; empty when it is no valid date.
std::string dateLiteralText(std::string_view inside);

} // namespace zarn::reader
