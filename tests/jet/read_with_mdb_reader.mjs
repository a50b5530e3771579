// Prints tables of an Access file as read by the npm package mdb-reader, in
// the line format the tests compare against (see canonical() in
// mdb_compare.cpp). Usage: node read_with_mdb_reader.mjs FILE TABLE...
import MDBReader from "mdb-reader";
import { readFileSync } from "node:fs";

const [file, ...tables] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file));
const out = [];
out.push("user tables " + JSON.stringify(reader.getTableNames()));
for (const name of tables) {
    const table = reader.getTable(name);
    const columns = table.getColumns();
    out.push("table " + JSON.stringify(name) + " rows " + table.rowCount);
    for (const c of columns) out.push("column " + JSON.stringify(c.name) + " " + c.type);
    for (const row of table.getData()) {
        out.push("row");
        for (const c of columns) out.push(cell(c.type, row[c.name]));
    }
}
process.stdout.write(out.join("\n") + "\n");

function cell(type, v) {
    if (v === null) return "NULL";
    switch (type) {
        case "boolean":
            return "B:" + (v ? 1 : 0);
        case "byte":
        case "integer":
        case "long":
            return "N:" + v;
        case "double": {
            const b = Buffer.alloc(8);
            b.writeDoubleLE(v);
            return "D:" + b.toString("hex");
        }
        case "datetime":
            return "DT:" + v.getTime();
        case "text":
        case "memo":
            return "T:" + JSON.stringify(v);
        default:
            return "X:" + Buffer.from(v).toString("hex");
    }
}
