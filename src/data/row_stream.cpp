#include "data/row_stream.h"

#include <charconv>
#include <vector>

namespace zarn::data {
namespace {

constexpr std::string_view kHeader = "zarn-rows 1";

bool needsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '\\';
}

void appendField(std::string& out, std::string_view field) {
    static const char hex[] = "0123456789ABCDEF";
    std::size_t run = 0; // start of the plain run not yet copied
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (!needsEscape(c)) continue;
        out.append(field, run, i - run);
        run = i + 1;
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    out.append(field, run);
}

void appendLine(std::string& out, std::string_view tag, const std::vector<std::string>& fields) {
    out += tag;
    for (const auto& f : fields) {
        out.push_back('\t');
        appendField(out, f);
    }
    out.push_back('\n');
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescape(std::string_view in, std::string& out) {
    std::size_t plain = 0;
    while (plain < in.size() && !needsEscape(static_cast<unsigned char>(in[plain])))
        ++plain;
    out.assign(in, 0, plain); // most fields hold nothing escaped
    for (std::size_t i = plain; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x20 || c == 0x7F) return false; // raw control characters never appear
        if (c != '\\') {
            out.push_back(in[i]);
            continue;
        }
        if (++i >= in.size()) return false;
        switch (in[i]) {
        case '\\':
            out.push_back('\\');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 'x': {
            if (i + 2 >= in.size()) return false;
            const int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            const int v = hi * 16 + lo;
            if (v >= 0x20 && v != 0x7F) return false; // only control characters are escaped so
            out.push_back(static_cast<char>(v));
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Splits "tag\tf1\tf2" into the tag and the unescaped fields.
bool splitLine(std::string_view line, std::string_view& tag, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t tab = line.find('\t');
    tag = line.substr(0, tab);
    while (tab != std::string_view::npos) {
        const std::size_t next = line.find('\t', tab + 1);
        std::string field;
        if (!unescape(line.substr(tab + 1, next == std::string_view::npos ? std::string_view::npos
                                                                          : next - tab - 1),
                      field))
            return false;
        fields.push_back(std::move(field));
        tab = next;
    }
    return true;
}

} // namespace

void RowsWriter::names(const std::vector<std::string>& names) {
    buffer_ += kHeader;
    buffer_.push_back('\n');
    appendLine(buffer_, "names", names);
    started_ = true;
}

void RowsWriter::row(const std::vector<std::string>& cells) {
    appendLine(buffer_, "row", cells);
    ++rows_;
    // Pieces of a fixed size: the output never grows in one buffer.
    if (buffer_.size() >= (256u << 10)) flush();
}

void RowsWriter::end() {
    buffer_ += "end\t" + std::to_string(rows_) + "\n";
    flush();
}

void RowsWriter::fail(std::string_view message) {
    if (!started_) {
        buffer_ += kHeader;
        buffer_.push_back('\n');
    }
    appendLine(buffer_, "error", {std::string(message)});
    flush();
}

void RowsWriter::flush() {
    if (!buffer_.empty()) emit_(buffer_);
    buffer_.clear();
}

std::string encodeRows(const ResultTable& table) {
    std::string out;
    RowsWriter writer([&](std::string_view piece) { out += piece; });
    writer.names(table.names);
    for (const auto& row : table.rows)
        writer.row(row);
    writer.end();
    return out;
}

std::string encodeError(std::string_view message) {
    std::string out(kHeader);
    out.push_back('\n');
    appendLine(out, "error", {std::string(message)});
    return out;
}

DecodedRows decodeRows(std::string_view text) {
    DecodedRows result;
    auto garbage = [&](std::string why) {
        result.table.reset();
        result.error = "the reader's output is malformed: " + why;
        result.garbage = true;
        return result;
    };
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) return garbage("an unfinished last line");
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    if (lines.size() < 2 || lines[0] != kHeader) return garbage("no header");

    std::string_view tag;
    std::vector<std::string> fields;
    if (!splitLine(lines[1], tag, fields)) return garbage("a badly escaped field");
    if (tag == "error") {
        if (lines.size() != 2 || fields.size() != 1) return garbage("a broken error line");
        result.error = fields[0];
        return result;
    }
    if (tag != "names" || fields.empty()) return garbage("no field names");
    ResultTable table;
    table.names = std::move(fields);
    for (std::size_t k = 2; k < lines.size(); ++k) {
        if (!splitLine(lines[k], tag, fields)) return garbage("a badly escaped field");
        if (tag == "row") {
            if (fields.size() != table.names.size()) return garbage("a row of the wrong width");
            table.rows.push_back(std::move(fields));
            fields = {};
            continue;
        }
        if (tag == "error") {
            if (fields.size() != 1 || k + 1 != lines.size()) return garbage("a broken error line");
            result.error = fields[0];
            return result;
        }
        if (tag != "end" || fields.size() != 1 || k + 1 != lines.size())
            return garbage("an unexpected line");
        const std::string& count = fields[0];
        std::size_t n = 0;
        auto [ptr, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
        if (ec != std::errc{} || ptr != count.data() + count.size() || count.empty() ||
            (count.size() > 1 && count[0] == '0') || n != table.rows.size())
            return garbage("a row count that does not match");
        result.table = std::move(table);
        return result;
    }
    return garbage("no end line");
}

std::vector<DecodedRows> decodeRowSets(std::string_view text) {
    std::vector<DecodedRows> sets;
    // Each list starts with the header line, which no other line can be.
    const std::string marker = "\n" + std::string(kHeader) + "\n";
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t next = text.find(marker, start);
        const std::size_t end = next == std::string_view::npos ? text.size() : next + 1;
        sets.push_back(decodeRows(text.substr(start, end - start)));
        start = end;
    }
    return sets;
}

} // namespace zarn::data
