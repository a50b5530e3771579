#include "reader/values/text_order.h"

#include "core/ascii_case.h"
#include "core/utf8.h"
#include "reader/values/like.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace zarn::reader {
namespace {

// The sort key has three levels, each compared only when the ones before
// are equal:
//   1. a 3-byte weight per character (letters by base letter), then 000000;
//   2. a 1-byte accent weight per character, then 00;
//   3. (General legacy) for each character set aside, its position among
//      the others (3 bytes) and its own weight (1 byte).
// Weights of the first level, by class: symbols, digits, letters, other
// scripts, bytes that are no UTF-8.
constexpr std::uint32_t kSymbol = 0x000100, kLateSymbol = 0x000200, kOtherSymbol = 0x000300,
                        kDigit = 0x200000, kLetter = 0x300000, kOtherScript = 0x400000,
                        kMalformed = 0x600000;

// Accents by their letter in the tables below ('-' none).
enum Accent : unsigned char {
    kNone,
    kAcute,
    kGrave,
    kBreve,
    kCircumflex,
    kCaron,
    kRing,
    kDiaeresis,
    kDoubleAcute,
    kTilde,
    kDot,
    kStroke,
    kCedilla,
    kOgonek,
    kMacron,
    kOtherAccent,
    kSuperscript,
    kAccentCount
};

Accent accentOf(char code) {
    switch (code) {
    case 'a':
        return kAcute;
    case 'g':
        return kGrave;
    case 'b':
        return kBreve;
    case 'c':
        return kCircumflex;
    case 'k':
        return kCaron;
    case 'r':
        return kRing;
    case 'd':
        return kDiaeresis;
    case 'h':
        return kDoubleAcute;
    case 't':
        return kTilde;
    case 'o':
        return kDot;
    case 's':
        return kStroke;
    case 'e':
        return kCedilla;
    case 'q':
        return kOgonek;
    case 'm':
        return kMacron;
    case 'x':
        return kOtherAccent;
    default:
        return kNone;
    }
}

// Accent weights, by order: General legacy puts the acute before the grave,
// Jet 3 the grave first; both put the diaeresis before the tilde.
unsigned char accentWeight(Accent a, TextOrder order) {
    static constexpr unsigned char legacy[kAccentCount] = {1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                           10, 11, 12, 13, 14, 15, 16, 17};
    static constexpr unsigned char jet3[kAccentCount] = {
        // none acute grave breve circ caron ring diaer dbl tilde dot stroke ced ogonek macron
        1, 3, 2, 10, 4, 11, 7, 5, 12, 6, 13, 9, 8, 14, 15, 16, 17};
    return order == TextOrder::GeneralLegacy ? legacy[a] : jet3[a];
}

// Base letters of U+00C0..U+00FF and U+0100..U+017F and their accents; in the
// base, '1' stands for ae, '2' for oe, '3' for th, '4' for ss, '5' for ij and
// '.' for no letter.
constexpr std::string_view kLatin1Base =
    "aaaaaa1ceeeeiiiidnooooo.ouuuuy34aaaaaa1ceeeeiiiidnooooo.ouuuuy3y";
constexpr std::string_view kLatin1Accent =
    "gactdr-egacdgacdstgactd.sgacda--gactdr-egacdgacdstgactd.sgacda-d";
constexpr std::string_view kLatinExtABase =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii55jjkkklllllllllln"
    "nnnnnnnnoooooo22rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
constexpr std::string_view kLatinExtAAccent =
    "mmbbqqaaccookkkkssmmbbooqqkkccbbooeeccssttmmbbqqox--cceexaaeekkoossa"
    "aeekkxxxmmbbhh--aaeekkaacceekkeekkssttmmbbrrhhqqccccdaaookkx";

// One character's contribution to the key.
struct Sink {
    TextOrder order;
    std::string& primary;
    std::string& secondary;
    std::string& aside;
    std::uint32_t units = 0;

    void unit(std::uint32_t weight, Accent accent) {
        primary.push_back(static_cast<char>(weight >> 16));
        primary.push_back(static_cast<char>(weight >> 8));
        primary.push_back(static_cast<char>(weight));
        secondary.push_back(static_cast<char>(accentWeight(accent, order)));
        ++units;
    }
    void letter(char base, Accent accent) {
        unit(kLetter + static_cast<std::uint32_t>(base - 'a') * 4, accent);
    }
    void setAside(unsigned char weight) {
        aside.push_back(static_cast<char>(units >> 16));
        aside.push_back(static_cast<char>(units >> 8));
        aside.push_back(static_cast<char>(units));
        aside.push_back(static_cast<char>(weight));
    }
};

// Characters that General legacy sets aside, with their weight; 0 for others.
unsigned char asideWeight(char32_t c) {
    if (c == '\'') return 1;
    if (c == '-') return 2;
    if (c == 0xAD) return 3;                                 // soft hyphen
    if (c >= 0x2010 && c <= 0x2015) return 4 + (c - 0x2010); // hyphen, dashes, bar
    if (c < 0x20) return 16 + c;                             // control characters
    if (c >= 0x7F && c <= 0x9F) return 48 + (c - 0x7F);
    return 0;
}

// Digits written as superscripts or subscripts; -1 for anything else.
int smallDigit(char32_t c) {
    if (c == 0xB9) return 1;
    if (c == 0xB2 || c == 0xB3) return static_cast<int>(c - 0xB0);
    if (c == 0x2070) return 0;
    if (c >= 0x2074 && c <= 0x2079) return static_cast<int>(c - 0x2070);
    if (c >= 0x2080 && c <= 0x2089) return static_cast<int>(c - 0x2080);
    return -1;
}

bool isSymbol(char32_t c) {
    return (c >= 0xA0 && c <= 0xBF && c != 0xAA && c != 0xBA && c != 0xB5) || c == 0xD7 ||
           c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F);
}

void addCharacter(char32_t c, Sink& s) {
    const bool legacy = s.order == TextOrder::GeneralLegacy;
    if (legacy)
        if (unsigned char w = asideWeight(c)) {
            s.setAside(w);
            return;
        }
    if (c < 0x80) {
        c = asciiLower(c);
        if (c >= 'a' && c <= 'z') return s.letter(static_cast<char>(c), kNone);
        if (c >= '0' && c <= '9') return s.unit(kDigit + (c - '0'), kNone);
        static constexpr std::string_view late = "+<=>";
        if (legacy && late.find(static_cast<char>(c)) != std::string_view::npos)
            return s.unit(kLateSymbol + static_cast<std::uint32_t>(late.find(static_cast<char>(c))),
                          kNone);
        return s.unit(kSymbol + c, kNone);
    }
    if (const int d = smallDigit(c); d >= 0)
        return s.unit(kDigit + static_cast<std::uint32_t>(d), kSuperscript);
    if (c == 0xAA) return s.letter('a', kOtherAccent); // ª
    if (c == 0xBA) return s.letter('o', kOtherAccent); // º
    if (c < 0xA0 && !legacy) return s.unit(kSymbol + c, kNone);
    if (isSymbol(c)) return s.unit(kOtherSymbol + c, kNone);
    char base = 0, accent = '-';
    if (c >= 0xC0 && c <= 0xFF) {
        base = kLatin1Base[c - 0xC0];
        accent = kLatin1Accent[c - 0xC0];
    } else if (c >= 0x100 && c <= 0x17F) {
        base = kLatinExtABase[c - 0x100];
        accent = kLatinExtAAccent[c - 0x100];
    }
    if (base == 0 || base == '.') {
        if (c >= 0x110000) return s.unit(kMalformed + (c - 0x110000), kNone);
        return s.unit(kOtherScript + accessLowerCase(c), kNone);
    }
    // Jet 3 ranks ø and þ as letters of their own after z.
    if (!legacy && (c == 0xD8 || c == 0xF8)) return s.unit(kLetter + 26 * 4, kNone);
    if (!legacy && (c == 0xDE || c == 0xFE)) return s.unit(kLetter + 27 * 4, kNone);
    static constexpr const char* pairs[] = {"ae", "oe", "th", "ss", "ij"};
    if (base >= '1' && base <= '5') {
        const char* pair = pairs[base - '1'];
        s.letter(pair[0], kNone);
        return s.letter(pair[1], kNone);
    }
    s.letter(base, accentOf(accent));
}

// The first level's weight of each ASCII character that makes one unit of
// it, by order; 0 for the others (set aside, control characters).
const auto kAsciiWeights = [] {
    std::array<std::array<std::uint32_t, 128>, 2> w{};
    std::string key, secondary, aside;
    for (int o = 0; o < 2; ++o) {
        const TextOrder each = o ? TextOrder::GeneralLegacy : TextOrder::Jet3General;
        for (char32_t c = 0x20; c < 0x7F; ++c) {
            key.clear();
            Sink sink{each, key, secondary, aside};
            addCharacter(c, sink);
            if (sink.units == 1)
                w[o][c] = (static_cast<std::uint32_t>(static_cast<unsigned char>(key[0])) << 16) |
                          (static_cast<std::uint32_t>(static_cast<unsigned char>(key[1])) << 8) |
                          static_cast<unsigned char>(key[2]);
        }
    }
    return w;
}();

const std::array<std::uint32_t, 128>& asciiWeights(TextOrder order) {
    return kAsciiWeights[order == TextOrder::GeneralLegacy ? 1 : 0];
}

// The weight of the first level's unit k in a key.
std::uint32_t weightAt(const std::string& key, std::size_t k) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(key[k * 3])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(key[k * 3 + 1])) << 8) |
           static_cast<unsigned char>(key[k * 3 + 2]);
}

// A packed prefix's codes: 0 ends the first level; the characters of kCommon
// have even codes in the order of their weights; every other weight has the
// odd code of the gap it falls in among those (and ends the prefix).
constexpr std::string_view kCommon = " 0123456789abcdefghijklmnopqrstuvwxyz.,:;!?&()/#";
constexpr std::size_t kCodesPerWord = 9, kPrefixCodes = 3 * kCodesPerWord;
constexpr std::uint8_t kSetAside = 0xFF; // an ASCII character with no first-level unit
static_assert(2 * kCommon.size() + 1 < 128, "codes take seven bits");

struct PrefixCodes {
    std::vector<std::uint32_t> weights;  // of kCommon, ascending
    std::array<std::uint8_t, 128> ascii; // each ASCII character's code, or kSetAside

    std::uint8_t of(std::uint32_t weight) const {
        const auto at = std::lower_bound(weights.begin(), weights.end(), weight);
        const auto below = static_cast<std::uint8_t>(at - weights.begin());
        return at != weights.end() && *at == weight ? 2 * below + 2 : 2 * below + 1;
    }
};

const PrefixCodes& prefixCodes(TextOrder order) {
    static const auto codes = [] {
        std::array<PrefixCodes, 2> all;
        std::string key, secondary, aside;
        for (int o = 0; o < 2; ++o) {
            const TextOrder each = o ? TextOrder::GeneralLegacy : TextOrder::Jet3General;
            PrefixCodes& p = all[o];
            auto unitsOf = [&](char32_t c) {
                key.clear();
                Sink sink{each, key, secondary, aside};
                addCharacter(c, sink);
                return sink.units;
            };
            for (char c : kCommon)
                if (unitsOf(static_cast<unsigned char>(c)) == 1)
                    p.weights.push_back(weightAt(key, 0));
            std::sort(p.weights.begin(), p.weights.end());
            p.weights.erase(std::unique(p.weights.begin(), p.weights.end()), p.weights.end());
            for (char32_t c = 0; c < 128; ++c)
                p.ascii[c] = unitsOf(c) == 0 ? kSetAside : p.of(weightAt(key, 0));
        }
        return all;
    }();
    return codes[order == TextOrder::GeneralLegacy ? 1 : 0];
}

// The sort key of a text, or (enough > 0) at least its first `enough`
// bytes when the first level alone has them.
void sortKey(std::string_view text, TextOrder order, std::string& key, std::size_t enough) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    key.clear();
    thread_local std::string secondary, aside; // their storage reused
    secondary.clear();
    aside.clear();
    Sink sink{order, key, secondary, aside};
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t len = utf8At(text, i, c);
        if (len == 0) {
            // A byte that is no UTF-8 still has a place of its own.
            c = 0x110000 + static_cast<unsigned char>(text[i]);
            ++i;
        } else {
            i += len;
        }
        addCharacter(c, sink);
        if (enough && key.size() >= enough) return;
    }
    key.append(3, '\0');
    key += sink.secondary;
    key.push_back('\0');
    key += sink.aside;
}

} // namespace

void textSortKey(std::string_view text, TextOrder order, std::string& key) {
    sortKey(text, order, key, 0);
}

SortPrefix textSortPrefix(std::string_view text, TextOrder order) {
    const PrefixCodes& codes = prefixCodes(order);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    SortPrefix prefix;
    std::size_t count = 0;
    // Seven bits a code, nine codes a word, the first at the top; false once
    // the prefix is complete.
    auto put = [&](std::uint8_t code) {
        prefix.words[count / kCodesPerWord] |= std::uint64_t{code}
                                               << (7 * (kCodesPerWord - 1 - count % kCodesPerWord));
        ++count;
        return !(code & 1) && count < kPrefixCodes;
    };
    std::string primary, secondary, aside; // one character's, short enough to need no allocation
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            const std::uint8_t code = codes.ascii[byte];
            if (code != kSetAside && !put(code)) break;
            continue;
        }
        char32_t c = 0;
        const std::size_t len = utf8At(text, i, c);
        if (len == 0) {
            c = 0x110000 + byte;
            ++i;
        } else {
            i += len;
        }
        primary.clear();
        Sink sink{order, primary, secondary, aside};
        addCharacter(c, sink);
        bool more = true;
        for (std::size_t k = 0; more && k < sink.units; ++k)
            more = put(codes.of(weightAt(primary, k)));
        if (!more) break;
    }
    return prefix;
}

int compareTexts(std::string_view a, std::string_view b, TextOrder order) {
    while (!a.empty() && a.back() == ' ')
        a.remove_suffix(1);
    while (!b.empty() && b.back() == ' ')
        b.remove_suffix(1);
    // A beginning both share, up to a whole character, gives both keys the
    // same bytes on every level (the positions of characters set aside move
    // alike), so the rest of each decides. Positions are three bytes: very
    // long texts are compared whole.
    std::size_t same = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
        a.begin());
    if (same > (1u << 20)) same = 0;
    auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    while (same > 0 && ((same < a.size() && continuation(a[same])) ||
                        (same < b.size() && continuation(b[same]))))
        --same;
    a.remove_prefix(same);
    b.remove_prefix(same);
    // Weapon names are mostly plain ASCII: up to the first difference of
    // such characters the first level alone decides, without building keys.
    // Characters that are set aside (or control characters) end the shortcut.
    const auto& w = asciiWeights(order);
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80 || !w[ca] || !w[cb]) break;
        if (w[ca] != w[cb]) return w[ca] < w[cb] ? -1 : 1;
    }
    thread_local std::string keyA, keyB;
    textSortKey(a, order, keyA);
    textSortKey(b, order, keyB);
    return keyA.compare(keyB);
}

DatabaseTextOrder textOrderOf(int jetVersion, int sortOrderId, int sortOrderVersion) {
    // 1033 is General; 0 is what some writers leave for it.
    const bool general = sortOrderId == 1033 || sortOrderId == 0;
    if (jetVersion == 0 && general) return {TextOrder::Jet3General, "General"};
    if (jetVersion >= 1 && general && sortOrderVersion == 0)
        return {TextOrder::GeneralLegacy, "General - Legacy"};
    if (general) return {std::nullopt, "General"};
    static const struct {
        int id;
        const char* name;
    } known[] = {{1025, "Arabic"},
                 {1029, "Czech"},
                 {1030, "Norwegian/Danish"},
                 {1031, "German Phone Book"},
                 {1032, "Greek"},
                 {1034, "Traditional Spanish"},
                 {1035, "Finnish"},
                 {1037, "Hebrew"},
                 {1038, "Hungarian"},
                 {1039, "Icelandic"},
                 {1041, "Japanese"},
                 {1042, "Korean"},
                 {1043, "Dutch"},
                 {1044, "Norwegian/Danish"},
                 {1045, "Polish"},
                 {1049, "Cyrillic"},
                 {1050, "Croatian"},
                 {1051, "Slovak"},
                 {1053, "Swedish/Finnish"},
                 {1054, "Thai"},
                 {1055, "Turkish"},
                 {1060, "Slovenian"},
                 {1061, "Estonian"},
                 {1062, "Latvian"},
                 {1063, "Lithuanian"},
                 {1066, "Vietnamese"},
                 {2052, "Chinese Pronunciation"},
                 {3082, "Modern Spanish"}};
    for (const auto& k : known)
        if (k.id == sortOrderId) return {std::nullopt, k.name};
    return {std::nullopt, "number " + std::to_string(sortOrderId)};
}

} // namespace zarn::reader
