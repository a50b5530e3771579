#pragma once
// The collation and the SQLite functions that translated SQL calls under
// their own names (operators, marks, tests, aggregates): the engine
// registers them under these names, and the translation writes them.

namespace zarn::reader {

inline constexpr const char* kAccessCollation = "ACCESS";

// Operators whose Access meaning SQLite's own do not give.
inline constexpr const char* kAddFunction = "zarn_add";
inline constexpr const char* kModFunction = "zarn_mod";
inline constexpr const char* kIntDivFunction = "zarn_intdiv";
inline constexpr const char* kPowerFunction = "zarn_pow";
inline constexpr const char* kXorFunction = "zarn_xor";
inline constexpr const char* kEqvFunction = "zarn_eqv";
inline constexpr const char* kImpFunction = "zarn_imp";
inline constexpr const char* kLikeFunction = "zarn_like";
inline constexpr const char* kConcatFunction = "zarn_cat";
// + - * in the type a Currency or a Single decides.
inline constexpr const char* kArithmeticFunction = "zarn_arith";

// The tests of IIf, Switch and Choose.
inline constexpr const char* kTruthFunction = "zarn_truth";
inline constexpr const char* kSwitchTruthFunction = "zarn_switch_truth";
inline constexpr const char* kChooseIndexFunction = "zarn_choose_index";

// A Yes/No or date value marked as one.
inline constexpr const char* kYesNoMarkFunction = "zarn_yesno";
inline constexpr const char* kDateMarkFunction = "zarn_date";

// StrComp: the texts compared, in Access's order or byte by byte.
inline constexpr const char* kCompareTextFunction = "zarn_text";
inline constexpr const char* kBinaryCompareFunction = "zarn_strcomp_binary";

// Aggregates: a subquery's one value, a Currency field's exact sum and mean.
inline constexpr const char* kSingleValueFunction = "zarn_single";
inline constexpr const char* kCurrencySumFunction = "zarn_sum_currency";
inline constexpr const char* kCurrencyAvgFunction = "zarn_avg_currency";

} // namespace zarn::reader
