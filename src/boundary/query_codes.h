#pragma once
// The codes of a saved query's definition as Access keeps it in the rows of
// the system table MSysQueries: what a row holds (its Attribute), the bits of
// the options row, the query's type and a join's kind (their Flag). The Jet
// writer stores them and the reader takes them apart, so both read them here.

namespace zarn::querycodes {

// What one MSysQueries row holds.
enum class Attribute : int {
    Start = 0,
    Type = 1,      // Flag: the QueryType
    Parameter = 2, // Name1: the parameter's name
    Options = 3,   // Flag: Option bits; Name1: TOP's count
    RemoteDatabase = 4,
    Input = 5,  // Name1: table or query; Name2: its alias
    Column = 6, // Expression; Name1: its AS name
    Join = 7,   // Name1, Name2: the two sides; Expression: ON; Flag: the JoinKind
    Where = 8,
    GroupBy = 9,
    Having = 10,
    OrderBy = 11, // Name1 "D": descending
    End = 255,
};

// Bits of the options row's Flag.
enum Option : int {
    kAllFields = 1,
    kDistinct = 2,
    kDistinctRow = 8,
    kTop = 16,
    kPercent = 32,
};

// The type row's Flag (MSysObjects.Flags tells it too, see the reader).
enum class QueryType : int {
    Select = 1,
    MakeTable = 2,
    Append = 3,
    Update = 4,
    Delete = 5,
    Crosstab = 6,
    DataDefinition = 7,
    PassThrough = 8,
    Union = 9,
};

// A join row's Flag.
enum class JoinKind : int { Inner = 1, Left = 2, Right = 3 };

constexpr int code(Attribute a) {
    return static_cast<int>(a);
}

} // namespace zarn::querycodes
