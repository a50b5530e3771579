#pragma once
// Reading written files back with both independent readers and comparing.

#include "jet/writer.h"
#include "mdb_table.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zarn::jettest {

using zarn::testing::TempDir;

// The lines read_with_mdb_reader.mjs prints for these tables, computed from
// what libmdb read (so both readers are held to the same text).
std::string canonical(const std::vector<std::string>& userTables,
                      const std::vector<std::pair<std::string, weapondb::TableData>>& tables);

// What mdb-reader under Node.js prints for the file; fails the test on error.
std::string readWithMdbReader(const std::filesystem::path& file,
                              const std::vector<std::string>& tables);

// Reads a table through libmdb, failing the test when it cannot.
weapondb::TableData readWithLibmdb(const std::filesystem::path& file, const std::string& table);

// Writes `db`, then checks that libmdb gives back every table, column and
// value exactly, that the catalog names every table and query, that
// MSysQueries holds exactly the queries' rows, and that mdb-reader agrees
// with libmdb on all of it.
void expectRoundTrip(const jet::Database& db, const std::string& label);

} // namespace zarn::jettest
