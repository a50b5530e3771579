#pragma once
// The Access functions the expression translator passes on as calls of our
// SQLite functions, each argument a value: their names on both sides and
// how many arguments each takes.

#include <cstddef>
#include <span>
#include <string_view>

namespace zarn::reader {

struct PlainFunction {
    const char* access;
    const char* sql;
    std::size_t least, most;
};

// The function of that Access name (any case); null when it is none of them.
const PlainFunction* plainFunction(std::string_view accessName);

// All of them, in the order the README lists them.
std::span<const PlainFunction> plainFunctions();

} // namespace zarn::reader
