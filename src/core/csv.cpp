/*
 * Reads and writes comma-separated text. parse walks the text once with a single index and builds
 * each record field by field. A quoted field may hold commas, doubled quotes and line breaks,
 * while an unquoted one stops at a comma or a line end. Each character is checked as UTF-8 along
 * the way, and the first problem ends the parse with its line, its column and no records.
 */
#include "core/csv.h"

namespace zarn::csv {
namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when it is malformed.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) return 1;
    std::size_t n;
    char32_t cp;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Each length has a smallest code point, which refuses overlong forms: C0 80 builds 0, below
    // 0x80, so it is malformed. Surrogates and values past 0x10FFFF are refused too.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

} // namespace

Parsed parse(std::string_view text) {
    Parsed out;
    std::size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    std::size_t line = 1;
    // Clears the records read so far, so a failed parse carries only the error; line and column
    // are both 1-based.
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
            // The column is the field's 1-based place in its record; fieldLine keeps the line
            // where a quoted field opened, since line moves on at each line feed inside it.
            const std::size_t column = record.fields.size() + 1;
            const std::size_t fieldLine = line;
            if (i < text.size() && text[i] == '"') {
                f.quoted = true;
                ++i;
                while (true) {
                    if (i >= text.size())
                        return fail(fieldLine, column, "the quote opened here is never closed");
                    const char c = text[i];
                    if (c == '"') {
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
                    if (c == '\n') ++line;
                    f.text.append(text.substr(i, n));
                    i += n;
                }
                // After the closing quote only a comma, a line feed, a CR LF pair or the end may
                // follow, so "a"b fails here.
                if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
                    !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                    return fail(line, column, "text follows the closing quote of the field");
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n') {
                    const char c = text[i];
                    // A carriage return ends an unquoted field only as half of CR LF, and the
                    // field keeps neither byte.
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
            // A comma at the very end still gives a last, empty field, because the inner loop runs
            // once more with i at the end. A final line break adds no empty record, because the
            // outer loop then stops.
            if (i >= text.size()) {
                recordDone = true;
            } else if (text[i] == ',') {
                ++i;
            } else {
                // Here text[i] is a line feed, or a carriage return already known to stand before
                // one, so 2 skips the CR LF pair.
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
    // Example: a"b becomes "a""b"; text with no comma, quote or line break comes back unchanged
    // unless always is set.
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
