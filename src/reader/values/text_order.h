#pragma once
// Access's text order: how a database's own sort order ranks texts. Each
// order gives every text a sort key; two texts compare as their keys compare
// byte by byte, so sorting, =, IN, GROUP BY and DISTINCT all agree.
//
// Common to both orders: case never counts, trailing spaces do not count, an
// accented letter sorts with its base letter and accents only break ties,
// from the left; æ is ae, œ is oe, ß is ss; symbols come before digits,
// digits (superscripts included) before letters.
//
// General legacy (Jet 4 and Access 2007 and later) sets the apostrophe, the
// hyphen, the soft hyphen, the dashes and control characters aside and
// compares them last, by position (apostrophe before hyphen); it ranks
// + < = > after ~, ø as an accented o and þ as th. The Jet 3 order ranks all
// of those as ordinary symbols in their code order, and ø and þ as letters
// after z.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarn::reader {

enum class TextOrder { Jet3General, GeneralLegacy };

// The sort key of a text, written into key (its storage reused).
void textSortKey(std::string_view text, TextOrder order, std::string& key);

// The beginning of a text's sort key packed small, for sorting many texts:
// the first level's weights of up to 27 characters, seven bits each. Spaces,
// digits, letters and common punctuation have a code of their own; any other
// weight takes the code of the gap between those around it, and the prefix
// stops after it. Two texts whose prefixes differ compare as their prefixes
// do; equal prefixes say nothing (compare the texts).
struct SortPrefix {
    std::uint64_t words[3] = {0, 0, 0};
    friend auto operator<=>(const SortPrefix&, const SortPrefix&) = default;
};
SortPrefix textSortPrefix(std::string_view text, TextOrder order);

// <0, 0 or >0.
int compareTexts(std::string_view a, std::string_view b, TextOrder order);

// The order a database sorts its texts by, from its header: the Jet version
// byte, the sort order's identifier and (Jet 4 and later) its version.
struct DatabaseTextOrder {
    std::optional<TextOrder> order; // none: an order this program does not know
    std::string name;               // the order's name, for telling which
};
DatabaseTextOrder textOrderOf(int jetVersion, int sortOrderId, int sortOrderVersion);

} // namespace zarn::reader
