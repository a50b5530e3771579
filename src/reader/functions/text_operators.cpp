// Access's Like and & on the texts values show, and the single value of a
// subquery used as a value.

#include "reader/functions/arguments.h"
#include "reader/functions/function_table.h"
#include "reader/query/helper_functions.h"
#include "reader/values/like.h"
#include "reader/values/number_text.h"

#include <sqlite3.h>

#include <string>

namespace zarn::reader {
namespace {

// The display text of any value, as Access turns a value into text.
std::string valueText(sqlite3_value* v) {
    if (auto marked = markedText(v)) return std::move(*marked);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return displayInteger(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return displayDouble(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return std::string(rawText(v));
    default:
        return {};
    }
}

// Access's Like on the texts of both sides; Null when either is.
void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, accessLike(valueText(argv[0]), valueText(argv[1])) ? 1 : 0);
}

// Access's &: text of both sides, Null counting as empty unless both are.
void concatFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL && sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string text = valueText(argv[0]) + valueText(argv[1]);
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A subquery used as a value: its one row's value, Null without a row, and
// Access's error past one row.
struct SingleValue {
    sqlite3_value* value = nullptr;
    bool seen = false;
};

constexpr AccessFunction kTextOperators[] = {
    {{nullptr, kLikeFunction, 2, 2, Gives::Varies}, likeFunction},
    {{nullptr, kConcatFunction, 2, 2, Gives::Text}, concatFunction},
};

} // namespace

void singleValueStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* state = static_cast<SingleValue*>(sqlite3_aggregate_context(ctx, sizeof(SingleValue)));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (state->seen) {
        sqlite3_result_error(ctx, "at most one record can be returned by this subquery", -1);
        return;
    }
    state->seen = true;
    state->value = sqlite3_value_dup(argv[0]);
    if (!state->value) sqlite3_result_error_nomem(ctx);
}

void singleValueFinal(sqlite3_context* ctx) {
    auto* state = static_cast<SingleValue*>(sqlite3_aggregate_context(ctx, 0));
    if (state && state->value) {
        sqlite3_result_value(ctx, state->value);
        sqlite3_value_free(state->value);
        return;
    }
    sqlite3_result_null(ctx);
}

std::span<const AccessFunction> textOperators() {
    return kTextOperators;
}

} // namespace zarn::reader
