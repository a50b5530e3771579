#pragma once
// What a translation carries down into the statements inside it: the
// functions a query may call, the sources of the saved query being read and
// how deeply statements nest.

namespace zarn::reader {

class FunctionNames;
class SourceFields;

struct TranslationContext {
    // Subqueries inside subqueries: each level is a translation of its own.
    static constexpr int kMostNesting = 16;

    // The functions a query may call by name; a call of any other name, or
    // of any name without them, is refused.
    const FunctionNames* functions = nullptr;
    // The loaded sources of the saved query being read; a subquery's own
    // reconstruction, which has none, keeps those of the query that holds it.
    // None while a query is read without them.
    SourceFields* sources = nullptr;
    // The statements (subqueries, union texts) this one stands inside.
    int depth = 0;

    // The context of a statement inside this one.
    TranslationContext inner() const { return {functions, sources, depth + 1}; }
    // Past the levels allowed: refused rather than built further.
    bool tooDeep() const { return depth > kMostNesting; }
};

} // namespace zarn::reader
