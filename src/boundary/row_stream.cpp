/*
 * Writes and parses the reader's line-based row format. RowsWriter escapes each field into one
 * buffer and hands it to its emit callback in pieces of about 64 KiB, while encodeRows and
 * encodeError build the whole text in one string. RowSetsDecoder joins chunks of any size into
 * lines and walks each list from header through names and rows to an end or error line. Any break
 * of the format adds a garbage entry, after which nothing more is read. All lists of one decoder
 * share one pair of blocks.
 */
#include "boundary/row_stream.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace zarn::data {
namespace {

constexpr std::string_view kHeader = "zarn-rows 1";

// The bytes the format escapes: control characters, DEL and the backslash; bytes of 0x80 and up,
// as in UTF-8, pass unchanged.
bool needsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '\\';
}

// How many bytes from the start of text need no escape, eight at a time
// (most fields need none); it may stop short, never long.
std::size_t plainPrefix(std::string_view text) {
    // Tests a whole 64-bit word at once: the subtract-and-mask trick sets a high bit when some
    // byte is below 0x20, and the XORs turn a byte equal to 0x7F or a backslash into a zero byte
    // for hasZero. Bytes after the last whole word are left to the callers' byte loops.
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t v;
        std::memcpy(&v, text.data() + i, 8);
        // A byte below 0x20, or one equal to 0x7F or a backslash.
        if (((v - ones * 0x20) & ~v & highs) || hasZero(v ^ (ones * 0x7F)) ||
            hasZero(v ^ (ones * '\\')))
            break;
    }
    return i;
}

void appendField(std::string& out, std::string_view field) {
    static const char hex[] = "0123456789ABCDEF";
    // Example: "a\tb" is shorter than eight bytes, so its plain prefix is 0; the loop copies "a",
    // writes a backslash and t, and "b" is copied after the loop.
    const std::size_t plain = plainPrefix(field);
    if (plain == field.size()) {
        out.append(field);
        return;
    }
    std::size_t run = 0; // start of the plain run not yet copied
    for (std::size_t i = plain; i < field.size(); ++i) {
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
            // Other control bytes become two uppercase hex digits, e.g. 0x1B gives \x1B; hexDigit
            // on the reading side takes uppercase only.
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    out.append(field, run);
}

template <typename Text>
void appendLine(std::string& out, std::string_view tag, const std::vector<Text>& fields) {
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

// Writes the field's text at out, which has room for in.size() bytes (a
// text is never longer than its escaped form); returns its length, or
// nothing for a badly escaped field.
std::optional<std::size_t> unescapeInto(std::string_view in, char* out) {
    // plainPrefix stops at a word boundary, so this loop extends the plain run to the first byte
    // that needs attention before the single bulk copy.
    std::size_t plain = plainPrefix(in);
    while (plain < in.size() && !needsEscape(static_cast<unsigned char>(in[plain])))
        ++plain;
    if (plain > 0) std::memcpy(out, in.data(), plain); // most fields hold nothing escaped
    char* at = out + plain;
    for (std::size_t i = plain; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x20 || c == 0x7F) return std::nullopt; // raw control characters never appear
        if (c != '\\') {
            *at++ = in[i];
            continue;
        }
        // A backslash at the very end of a field escapes nothing and is refused.
        if (++i >= in.size()) return std::nullopt;
        switch (in[i]) {
        case '\\':
            *at++ = '\\';
            break;
        case 't':
            *at++ = '\t';
            break;
        case 'n':
            *at++ = '\n';
            break;
        case 'r':
            *at++ = '\r';
            break;
        case 'x': {
            if (i + 2 >= in.size()) return std::nullopt;
            const int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // Only the form appendField writes is accepted, so each text has one encoding: "\x41"
            // and "\x09" are both refused.
            const int v = hi * 16 + lo;
            if (v >= 0x20 && v != 0x7F)
                return std::nullopt; // only control characters are escaped so
            if (v == '\t' || v == '\n' || v == '\r') return std::nullopt; // these have their own
            *at++ = static_cast<char>(v);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return static_cast<std::size_t>(at - out);
}

bool unescape(std::string_view in, std::string& out) {
    // The escaped length bounds the text's length, so out is sized to it, filled in place, then
    // cut to what was written.
    out.resize(in.size());
    const std::optional<std::size_t> n = unescapeInto(in, out.data());
    if (!n) return false;
    out.resize(*n);
    return true;
}

// Splits "tag\tf1\tf2" into the tag and the unescaped fields.
bool splitLine(std::string_view line, std::string_view& tag, std::vector<std::string>& fields) {
    // The strings of the last line are reused: no allocation per line.
    std::size_t count = 0;
    // Without a tab the whole line is the tag and there are no fields, while "end\t" gives one
    // empty field; "row\ta\tb" gives the tag "row" and the fields "a" and "b".
    std::size_t tab = line.find('\t');
    tag = line.substr(0, tab);
    while (tab != std::string_view::npos) {
        const std::size_t next = line.find('\t', tab + 1);
        if (count == fields.size()) fields.emplace_back();
        if (!unescape(line.substr(tab + 1, next == std::string_view::npos ? std::string_view::npos
                                                                          : next - tab - 1),
                      fields[count++]))
            return false;
        tab = next;
    }
    // Drops strings left over from a longer earlier line.
    fields.resize(count);
    return true;
}

} // namespace

// Appends go in place only when this table alone holds its blocks and its cells are the last in
// them. Otherwise the blocks are shared with other lists or copies, and new rows would land after
// another table's text, so this table's slice is copied into new blocks starting at zero.
void TextTable::ownStorage() {
    const bool atEnd = storage_ && storage_.use_count() == 1 &&
                       textBase_ + textSize() == storage_->text.size() &&
                       endsBase_ + cells_ == storage_->ends.size();
    if (atEnd) return;
    auto own = std::make_shared<Storage>();
    if (storage_) {
        own->text.append(storage_->text.data() + textBase_, textSize());
        own->ends.append(storage_->ends.data() + endsBase_, cells_);
    }
    storage_ = std::move(own);
    textBase_ = 0;
    endsBase_ = 0;
}

void TextTable::addRow(const std::vector<std::string>& cells) {
    ownStorage();
    for (const std::string& cell : cells) {
        storage_->text.append(cell.data(), cell.size());
        // Cell ends count from textBase_, not from the block's start, so ownStorage copies them
        // without any change.
        storage_->ends.push_back(static_cast<std::uint32_t>(storage_->text.size() - textBase_));
        ++cells_;
    }
}

std::vector<std::vector<std::string>> TextTable::rows() const {
    std::vector<std::vector<std::string>> out(rowCount());
    for (std::size_t r = 0; r < out.size(); ++r)
        for (std::size_t c = 0; c < names.size(); ++c)
            out[r].emplace_back(cell(r, c));
    return out;
}

namespace {
// The output goes in pieces of about a pipe's size, from one buffer that
// stays below malloc's own mappings: the next query's writer gets the same
// memory back, and no page of it is new.
constexpr std::size_t kPiece = 64u << 10, kRoom = kPiece + (16u << 10);
} // namespace

void RowsWriter::names(const std::vector<std::string>& names) {
    // Reserved once at 80 KiB while flushes come at 64 KiB, so a row crossing the flush mark
    // usually fits without the buffer growing.
    buffer_.reserve(kRoom);
    buffer_ += kHeader;
    buffer_.push_back('\n');
    appendLine(buffer_, "names", names);
    started_ = true;
}

void RowsWriter::row(const std::vector<std::string>& cells) {
    appendLine(buffer_, "row", cells);
    rowDone();
}

void RowsWriter::rowOfViews(const std::vector<std::string_view>& cells) {
    appendLine(buffer_, "row", cells);
    rowDone();
}

void RowsWriter::lines(std::string_view text, std::size_t count) {
    rows_ += count;
    // Example: with 10 KiB buffered and 200 KiB of lines, the buffer is flushed, three 64 KiB
    // pieces go straight from text, and the last 8 KiB are buffered.
    if (buffer_.size() + text.size() > kRoom) {
        // A long run goes out as it lies, in pieces of the same size.
        flush();
        for (; text.size() >= kPiece; text.remove_prefix(kPiece))
            emit_(text.substr(0, kPiece));
    }
    buffer_.append(text);
    if (buffer_.size() >= kPiece) flush();
}

void RowsWriter::rowDone() {
    ++rows_;
    // Pieces of a fixed size: the output never grows in one buffer.
    if (buffer_.size() >= kPiece) flush();
}

void RowsWriter::damaged(std::string_view what) {
    appendLine(buffer_, "damaged", std::vector<std::string_view>{what});
}

void RowsWriter::end() {
    // The count takes in rows from row, rowOfViews and lines alike; the decoder checks it against
    // the rows it read.
    buffer_ += "end\t" + std::to_string(rows_) + "\n";
    flush();
}

void RowsWriter::fail(std::string_view message) {
    // Before names the header is still unwritten, so fail writes it; after names and rows, the
    // error line ends that list in place of the end line.
    if (!started_) {
        buffer_ += kHeader;
        buffer_.push_back('\n');
    }
    appendLine(buffer_, "error", std::vector<std::string_view>{message});
    flush();
}

void RowsWriter::flush() {
    if (!buffer_.empty()) emit_(buffer_);
    buffer_.clear();
}

bool writtenAsIs(std::string_view field) {
    for (std::size_t i = plainPrefix(field); i < field.size(); ++i)
        if (needsEscape(static_cast<unsigned char>(field[i]))) return false;
    return true;
}

std::string encodeRows(const ResultTable& table, std::string_view damage) {
    std::string out;
    // Each flushed piece is appended, so out is exactly what a streaming writer would have
    // emitted.
    RowsWriter writer([&](std::string_view piece) { out += piece; });
    writer.names(table.names);
    for (const auto& row : table.rows)
        writer.row(row);
    if (!damage.empty()) writer.damaged(damage);
    writer.end();
    return out;
}

std::string encodeError(std::string_view message) {
    std::string out(kHeader);
    out.push_back('\n');
    appendLine(out, "error", std::vector<std::string_view>{message});
    return out;
}

void RowSetsDecoder::feed(std::string_view chunk) {
    if (broken_) return;
    // A line begun in an earlier chunk is finished up to this chunk's first line feed, or the
    // whole chunk is kept if it has none; chunks "row\ta" and "b\n" give the one line "row\tab".
    if (!partial_.empty()) {
        const std::size_t nl = chunk.find('\n');
        if (nl == std::string_view::npos) {
            partial_.append(chunk);
            return;
        }
        partial_.append(chunk.substr(0, nl));
        line(partial_);
        partial_.clear();
        chunk.remove_prefix(nl + 1);
    }
    std::size_t start = 0;
    for (std::size_t nl; !broken_ && (nl = chunk.find('\n', start)) != std::string_view::npos;
         start = nl + 1)
        line(chunk.substr(start, nl - start));
    // Bytes after the last line feed wait for the next chunk or for finish.
    if (!broken_) partial_.assign(chunk.substr(start));
}

std::vector<DecodedRows> RowSetsDecoder::finish() {
    // Ending while a header is expected is the clean case, after an end or error line or on empty
    // input, which gives no entries at all.
    if (!broken_) {
        if (!partial_.empty())
            garbage("an unfinished last line");
        else if (expect_ == Expect::Names)
            garbage("no field names");
        else if (expect_ == Expect::Rows)
            garbage("no end line");
    }
    return std::move(sets_);
}

void RowSetsDecoder::garbage(const std::string& why) {
    broken_ = true;
    DecodedRows bad;
    bad.error = "the reader's output is malformed: " + why;
    bad.garbage = true;
    sets_.push_back(std::move(bad));
}

// A row's fields go straight into the table's text, without a string each:
// room for the whole line is made once, and each field is unescaped into it.
bool RowSetsDecoder::addRow(std::string_view fields) {
    // The fast path for row lines: fields.size() is room enough, as no field is longer unescaped
    // than escaped.
    TextTable::Storage& storage = *table_.storage_;
    char* const start = storage.text.appendSpace(fields.size());
    const std::size_t base = storage.text.size() - table_.textBase_;
    std::size_t written = 0, count = 0;
    // Example: with two names, "a\tb\tc" stops at its third field and "a" ends with one field, and
    // both are reported as the wrong width.
    const std::size_t width = table_.names.size();
    storage.ends.reserveMore(width);
    for (std::size_t from = 0;;) {
        const std::size_t tab = fields.find('\t', from);
        const std::optional<std::size_t> n = unescapeInto(
            fields.substr(from, tab == std::string_view::npos ? tab : tab - from), start + written);
        if (!n) {
            garbage("a badly escaped field");
            return false;
        }
        written += *n;
        if (++count > width) break;
        storage.ends.push_back(static_cast<std::uint32_t>(base + written));
        if (tab == std::string_view::npos) break;
        from = tab + 1;
    }
    if (count != width) {
        garbage("a row of the wrong width");
        return false;
    }
    storage.text.grow(written);
    table_.cells_ += width;
    return true;
}

// The next list starts where the last one ended, in the same blocks.
void RowSetsDecoder::startTable() {
    // Each table's bases are where the shared blocks end now, so lists lie one after another in
    // the same blocks.
    if (!storage_) storage_ = std::make_shared<TextTable::Storage>();
    table_ = {};
    table_.storage_ = storage_;
    table_.textBase_ = storage_->text.size();
    table_.endsBase_ = storage_->ends.size();
}

// A list given up (an error line after some rows): its rows leave the blocks.
void RowSetsDecoder::dropTable() {
    // Only a table started on this decoder's blocks has rows in them; a default table, as in the
    // Names state, has no storage and nothing is cut.
    if (table_.storage_ == storage_ && storage_) {
        storage_->text.truncate(table_.textBase_);
        storage_->ends.truncate(table_.endsBase_);
    }
    table_ = {};
}

void RowSetsDecoder::line(std::string_view text) {
    constexpr std::string_view kRow = "row\t";
    // Row lines skip splitLine and go straight into the blocks; after a damage line they take the
    // slow path, which refuses them.
    if (expect_ == Expect::Rows && damage_.empty() && text.substr(0, kRow.size()) == kRow) {
        addRow(text.substr(kRow.size()));
        return;
    }
    if (expect_ == Expect::Header) {
        if (text != kHeader) return garbage("no header");
        expect_ = Expect::Names;
        return;
    }
    std::string_view tag;
    if (!splitLine(text, tag, fields_)) return garbage("a badly escaped field");
    // An error line is taken in either state after the header, throws away the current list's rows
    // and waits for the next header.
    if (tag == "error") {
        if (fields_.size() != 1) return garbage("a broken error line");
        DecodedRows failed;
        failed.error = fields_[0];
        sets_.push_back(std::move(failed));
        dropTable();
        damage_.clear();
        expect_ = Expect::Header;
        return;
    }
    if (expect_ == Expect::Names) {
        if (tag != "names" || fields_.empty()) return garbage("no field names");
        // A names line without fields is refused, as rowCount divides by the name count.
        startTable();
        table_.names = fields_;
        expect_ = Expect::Rows;
        return;
    }
    if (tag == "row") {
        if (!damage_.empty()) return garbage("a row after the damage line");
        if (fields_.size() != table_.names.size()) return garbage("a row of the wrong width");
        table_.addRow(fields_);
        return;
    }
    if (tag == "damaged") {
        if (!damage_.empty() || fields_.size() != 1 || fields_[0].empty())
            return garbage("a broken damage line");
        damage_ = fields_[0];
        return;
    }
    if (tag != "end" || fields_.size() != 1) return garbage("an unexpected line");
    const std::string& count = fields_[0];
    std::size_t n = 0;
    // The count must be plain decimal with no sign or leading zero ("0" alone is fine) and equal
    // the rows held; "01" or "2x" is garbage.
    auto [ptr, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (ec != std::errc{} || ptr != count.data() + count.size() || count.empty() ||
        (count.size() > 1 && count[0] == '0') || n != table_.rowCount())
        return garbage("a row count that does not match");
    DecodedRows done;
    done.table = std::move(table_);
    done.damage = std::move(damage_);
    sets_.push_back(std::move(done));
    table_ = {};
    damage_.clear();
    expect_ = Expect::Header;
}

std::vector<DecodedRows> decodeRowSets(std::string_view text) {
    RowSetsDecoder decoder;
    decoder.feed(text);
    return decoder.finish();
}

DecodedRows decodeRows(std::string_view text) {
    std::vector<DecodedRows> sets = decodeRowSets(text);
    // A garbage last entry wins even after good lists, so the caller sees what was malformed.
    if (sets.size() == 1 || (!sets.empty() && sets.back().garbage)) return std::move(sets.back());
    DecodedRows bad;
    // Empty input gives no entries and counts as a missing header; two or more good entries count
    // as more than one list.
    bad.error = std::string("the reader's output is malformed: ") +
                (sets.empty() ? "no header" : "more than one list");
    bad.garbage = true;
    return bad;
}

} // namespace zarn::data
