/*
 * Reads comma-separated UTF-8 text into records of fields, and writes one field back in the same
 * form. parse walks the text once, skipping a leading byte-order mark and counting lines so that
 * each record and error knows where it stands. field quotes and doubles quotes the way parse reads
 * them back.
 */
#include "csv.h"

#include "core/utf8.h"

namespace zarn::csv {
namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when it is malformed.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    char32_t c = 0;
    return utf8At(text, i, c);
}

} // namespace

Parsed parse(std::string_view text) {
    Parsed out;
    std::size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    std::size_t line = 1;
    // On any error the records read so far are dropped, so the result holds records or one error,
    // never both.
    auto fail = [&out](std::size_t atLine, std::size_t column, std::string message) {
        out.records.clear();
        out.error = ParseError{atLine, column, std::move(message)};
        return out;
    };

    while (i < text.size()) {
        Record record;
        record.line = line;
        bool recordDone = false;
        while (!recordDone) {
            Field f;
            // Column counts fields from 1, not characters: the third field of a record is column
            // 3.
            const std::size_t column = record.fields.size() + 1;
            // A quoted field may span lines, so an unclosed quote is reported at the line where it
            // opened.
            const std::size_t fieldLine = line;
            if (i < text.size() && text[i] == '"') {
                f.quoted = true;
                ++i;
                while (true) {
                    if (i >= text.size())
                        return fail(fieldLine, column, "the quote opened here is never closed");
                    const char c = text[i];
                    if (c == '"') {
                        // Two quotes inside a quoted field stand for one: "a""b" reads as a"b.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            f.text += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    const std::size_t n = utf8Length(text, i);
                    if (n == 0) return fail(line, column, "the text is not valid UTF-8");
                    // A newline is one byte, so it is counted here and the record's later lines
                    // stay right.
                    if (c == '\n') ++line;
                    f.text.append(text.substr(i, n));
                    i += n;
                }
                // Only a comma, a line end (LF or CRLF) or the end of the text may follow a
                // closing quote, so "a"b fails.
                if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
                    !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                    return fail(line, column, "text follows the closing quote of the field");
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n') {
                    const char c = text[i];
                    if (c == '\r') {
                        if (i + 1 < text.size() && text[i + 1] == '\n') break;
                        return fail(line, column, "a carriage return stands alone in the line");
                    }
                    if (c == '"')
                        return fail(line, column,
                                    "a quote stands inside a field that does not start with one");
                    const std::size_t n = utf8Length(text, i);
                    if (n == 0) return fail(line, column, "the text is not valid UTF-8");
                    f.text.append(text.substr(i, n));
                    i += n;
                }
            }
            record.fields.push_back(std::move(f));
            if (i >= text.size()) {
                // Text that ends with a line end adds no empty record, since the outer loop stops
                // there; an empty line inside gives a record of one empty field.
                recordDone = true;
            } else if (text[i] == ',') {
                ++i;
            } else {
                // A carriage return reaches here only when a line feed follows it, so both are
                // skipped.
                i += text[i] == '\r' ? 2 : 1;
                ++line;
                recordDone = true;
            }
        }
        out.records.push_back(std::move(record));
    }
    return out;
}

std::string field(std::string_view text, bool always) {
    // Without always, a field is quoted only when it holds a comma, quote, CR or LF.
    const bool needs = always || text.find_first_of(",\"\r\n") != std::string_view::npos;
    if (!needs) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace zarn::csv
