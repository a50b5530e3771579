#pragma once
// The clock Now, Date and Time give: read once for a run, before the reader
// confines itself, so that every row of the run sees that one reading. The
// engine keeps it and hands it to those functions as their user data.

#include "reader/values/dates.h"

#include <optional>

namespace zarn::reader {

struct QueryClock {
    std::optional<Moment> reading; // none when the clock could not be read
};

// The local time now.
QueryClock readQueryClock();

} // namespace zarn::reader
