#pragma once
// A union query from its MSysQueries rows: Access keeps the SQL text of its
// two sides in two input rows (the first side may hold further UNIONs), the
// kind of its last UNION in the options row and its order in ORDER BY rows.

#include "data/saved_query.h"

#include <vector>

namespace zarn::data {

// rows: sorted by attribute and order.
Reconstruction reconstructUnion(const std::vector<QueryRow>& rows);

} // namespace zarn::data
