#pragma once
// Reading a saved query out of an Access file (Jet 3, Jet 4, Access 2007 to
// 2019) with libmdb: its definition, the tables it needs, and its rows as
// display texts.
//
// libmdb can crash or loop on a damaged file, so the program never calls
// this in its own process: only the reader tool does (see reader_client.h).

#include "boundary/row_stream.h"
#include "reader/engine/sql_engine.h"
#include "reader/query/saved_query.h"

#include <memory>
#include <string>
#include <vector>

namespace zarn::reader {

// The rows' text format, shared with the program.
using data::ResultTable;
using data::RowsWriter;

struct QueryDefinition {
    std::vector<QueryRow> rows; // in the file's physical order
    int objectFlags = 0;        // MSysObjects.Flags of the query
    std::string error;
};

struct QueryOutcome {
    ResultTable table;  // empty when the rows were emitted as text
    std::string sql;    // the reconstructed select
    std::string damage; // set when a table it reads could not be read whole
    std::string error;
    bool direct = false; // answered from the table's rows, without SQLite
    bool ok() const { return error.empty(); }
};

// A database opened by libmdb and nothing more: libmdb opens a file by its
// path (and reads its first page doing so), so the reader tool opens it this
// way before it confines itself, and reads it afterwards. The clock that Now,
// Date and Time give is read then too, once for all the queries run on it.
class OpenedDatabase {
public:
    explicit OpenedDatabase(const std::string& path);
    ~OpenedDatabase();
    OpenedDatabase(const OpenedDatabase&) = delete;
    OpenedDatabase& operator=(const OpenedDatabase&) = delete;

    // Why the file could not be opened; empty when it is open.
    const std::string& error() const;
    // The descriptor libmdb reads the file through; -1 when it is not open.
    int descriptor() const;

    // A plain select over one table is answered from the table's rows read
    // straight from the file (see direct_select.h); off, every select goes
    // through SQLite, so that a test can compare the two.
    void answerPlainSelectsDirectly(bool on);

    struct Parts;
    Parts& parts() { return *parts_; }

private:
    std::unique_ptr<Parts> parts_;
};

// The MSysQueries rows of the saved query of that name (a form or table of
// the same name does not count).
QueryDefinition readQueryDefinition(const std::string& path, const std::string& queryName);

// Reconstructs the saved query, loads the tables it reads into an in-memory
// SQLite database and runs it.
QueryOutcome runSavedQuery(const std::string& path, const std::string& queryName);

// Several saved queries of one file in one go: each table is read once, and
// each query has its own outcome, in the order asked.
// emit: when given, each query's rows (or its error) go to it piece by piece
// in the reader tool's output form, and the outcomes hold no rows.
std::vector<QueryOutcome> runSavedQueries(const std::string& path,
                                          const std::vector<std::string>& queryNames,
                                          const RowsWriter::Emit& emit = {});

std::vector<QueryOutcome> runSavedQueries(OpenedDatabase& database,
                                          const std::vector<std::string>& queryNames,
                                          const RowsWriter::Emit& emit = {});

// Every row of one table, in stored order.
QueryOutcome readTable(const std::string& path, const std::string& tableName);
QueryOutcome readTable(OpenedDatabase& database, const std::string& tableName);

// The keys of each index of a table in the order the index keeps them (its
// key fields as texts, numbers as plain decimals). Access keeps an index
// sorted by the database's text order: a test of ours against its own.
struct IndexKeys {
    std::string name;
    std::vector<bool> textField;                // per key field: a text (else a number)
    std::vector<bool> descending;               // per key field
    std::vector<std::vector<std::string>> keys; // in index order
};
std::vector<IndexKeys> readIndexKeys(const std::string& path, const std::string& tableName,
                                     std::string& error);

} // namespace zarn::reader
