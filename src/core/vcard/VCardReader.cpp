// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/vcard/VCardReader.h"

#include "core/vcard/VCardText.h"
#include "core/vcard/VCardWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace pellumo::vcard {

namespace {

using text::equalsIgnoringCase;
using text::startsWithIgnoringCase;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t kNone = std::string_view::npos;

constexpr bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isName(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), isNameChar);
}

bool isBlank(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

bool isBase64Line(std::string_view s)
{
    if (s.empty())
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/' || c == '=';
    });
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool isEncodingToken(std::string_view s)
{
    return equalsIgnoringCase(s, "QUOTED-PRINTABLE") || equalsIgnoringCase(s, "BASE64") ||
           equalsIgnoringCase(s, "8BIT") || equalsIgnoringCase(s, "7BIT") || equalsIgnoringCase(s, "B");
}

enum class Frame { None, Begin, End };

// BEGIN:VCARD and END:VCARD as files write them: in any case, with a group (A.BEGIN:VCARD, which
// the vCard 3.0 grammar allows), with vCard 2.1's blanks around the colon and before the line, and
// after a byte order mark (files joined with cat).
Frame frameOf(std::string_view line)
{
    if (line.size() > 200)
        return Frame::None;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
    };
    skipBlanks();
    if (line.substr(i, 3) == kBom) {
        i += 3;
        skipBlanks();
    }
    std::size_t j = i;
    while (j < line.size() && isNameChar(line[j]))
        ++j;
    if (j > i && j < line.size() && line[j] == '.')
        i = j + 1; // a group
    Frame frame;
    if (startsWithIgnoringCase(line.substr(i), "BEGIN")) {
        frame = Frame::Begin;
        i += 5;
    } else if (startsWithIgnoringCase(line.substr(i), "END")) {
        frame = Frame::End;
        i += 3;
    } else {
        return Frame::None;
    }
    skipBlanks();
    if (i >= line.size() || line[i] != ':')
        return Frame::None;
    ++i;
    skipBlanks();
    if (!startsWithIgnoringCase(line.substr(i), "VCARD"))
        return Frame::None;
    i += 5;
    skipBlanks();
    return i == line.size() ? frame : Frame::None;
}

// What ends a line. LF and CRLF (and the CR CR LF of some iOS versions) always do. A lone CR ends
// lines only in a card whose BEGIN line ends in one (old Mac files); elsewhere it is data, as an
// editor shows it. Before the first BEGIN line the first line end found decides.
enum class Ends { Unknown, Lf, Cr };

// One unfolded ("logical") line of the file.
struct LogicalLine
{
    std::string_view text;     // valid until the next call of Scanner::next
    std::size_t offset = 0;    // of its first octet, in the whole input
    std::size_t end = 0;       // just after the line end of its last physical line
    std::size_t line = 0;      // 1-based number of its first physical line
    bool crlf = true;          // every line end in it is CRLF (or the end of the file), no lone CR in it
    bool joined = false;       // text is a copy, joined from several physical lines
    bool softBreakCut = false; // a quoted-printable soft break ran into BEGIN/END:VCARD
    bool oversized = false;    // longer than the scanner's limit: skipped, text is empty
    Ends ends = Ends::Unknown; // what ends lines after its first physical line was read
};

enum class Step { Line, NeedMore, End };

// Splits bytes into physical lines and joins them into logical lines: folds (a line starting with a
// space or tab), quoted-printable soft breaks and unindented vCard 2.1 base64 runs. The bytes come
// as a window onto the input that moves forward: a line that the window cuts off is left for the
// next call (NeedMore) unless the window is the final one.
class Scanner
{
public:
    Scanner(std::size_t firstLine, std::size_t maxLine, Ends ends = Ends::Unknown)
        : lineNo_(firstLine), maxLine_(maxLine), ends_(ends)
    {
    }

    // `bytes` starts at offset `base` of the input, at or before position().
    void setWindow(std::string_view bytes, std::size_t base, bool final)
    {
        bytes_ = bytes;
        base_ = base;
        final_ = final;
        peekAt_ = kNone;
        nextLf_ = nextCr_ = kNone;
    }

    [[nodiscard]] std::size_t position() const { return pos_; }

    Step next(LogicalLine &out)
    {
        if (restOfLine_ && !skipRestOfLine())
            return final_ ? Step::End : Step::NeedMore;
        if (pos_ >= windowEnd())
            return final_ ? Step::End : Step::NeedMore;
        const Ends endsBefore = ends_; // a line read again once more bytes came must read the same
        Physical p;
        if (!physical(pos_, p)) {
            if (p.contentEnd - pos_ > maxLine_)
                return oversized(out, p.contentEnd, 0, true);
            ends_ = endsBefore;
            return Step::NeedMore;
        }
        out.offset = pos_;
        out.line = lineNo_;
        out.ends = ends_;
        out.crlf = p.crlf;
        out.joined = false;
        out.softBreakCut = false;
        out.oversized = false;
        const std::string_view first = view(pos_, p.contentEnd);
        std::size_t at = p.next;
        std::size_t lines = 1;

        // The encoding parameter says whether soft breaks or bare base64 runs apply; it is looked
        // up only when a line could continue that way.
        int encoding = -1; // unknown; else 0 none, 1 quoted-printable, 2 base64
        auto encodingIs = [&](int wanted) {
            if (encoding < 0) {
                const std::string e = encodingOf(first);
                encoding = e == "QUOTED-PRINTABLE" ? 1 : e == "BASE64" ? 2 : 0;
            }
            return encoding == wanted;
        };

        std::string_view current = first;
        for (;;) {
            if (at - pos_ > maxLine_)
                return oversized(out, at, lines, false);
            if (at >= windowEnd()) {
                if (final_)
                    break;
                ends_ = endsBefore;
                return Step::NeedMore;
            }
            Physical q;
            const bool complete = physical(at, q);
            if (q.contentEnd - at > maxLine_)
                break; // a line that long continues nothing (whether the window cut it or not)
            if (!complete) {
                ends_ = endsBefore;
                return Step::NeedMore;
            }
            const std::string_view nextText = view(at, q.contentEnd);
            if (!current.empty() && current.back() == '=' && encodingIs(1)) {
                if (frameOf(nextText) != Frame::None) {
                    out.softBreakCut = true;
                    break;
                }
                join(out, current);
                scratch_.pop_back(); // the soft break's '='
                scratch_.append(nextText);
            } else if (!nextText.empty() && (nextText.front() == ' ' || nextText.front() == '\t') &&
                       !(frameOf(nextText) == Frame::Begin && (isBlank(current) || frameOf(current) == Frame::End))) {
                // (vCard 2.1 allows blanks before a BEGIN line; after END or a blank line it is no fold.)
                join(out, current);
                scratch_.append(nextText.substr(1));
            } else if (isBase64Line(nextText) && encodingIs(2)) {
                join(out, current);
                scratch_.append(nextText);
            } else {
                break;
            }
            out.crlf = out.crlf && q.crlf;
            at = q.next;
            ++lines;
            current = scratch_;
        }
        pos_ = at;
        lineNo_ += lines;
        out.text = out.joined ? std::string_view(scratch_) : first;
        out.end = pos_;
        return Step::Line;
    }

private:
    struct Physical
    {
        std::size_t contentEnd = 0;
        std::size_t next = 0;
        bool crlf = false;
    };

    [[nodiscard]] std::size_t windowEnd() const { return base_ + bytes_.size(); }
    [[nodiscard]] char byteAt(std::size_t at) const { return bytes_[at - base_]; }
    [[nodiscard]] std::string_view view(std::size_t from, std::size_t to) const
    {
        return bytes_.substr(from - base_, to - from);
    }

    void join(LogicalLine &out, std::string_view current)
    {
        if (!out.joined) {
            scratch_.assign(current);
            out.joined = true;
        }
    }

    // A logical line longer than the limit: passed over up to `to`; when the window cut its last
    // physical line there, the rest of that line is passed over on the next calls.
    Step oversized(LogicalLine &out, std::size_t to, std::size_t lines, bool cutLine)
    {
        out = LogicalLine{};
        out.offset = pos_;
        out.line = lineNo_;
        out.oversized = true;
        out.crlf = false;
        pos_ = to;
        lineNo_ += lines;
        restOfLine_ = cutLine;
        out.end = pos_;
        return Step::Line;
    }

    // Passes over the rest of a physical line cut by the window. True once its line end is passed.
    bool skipRestOfLine()
    {
        Physical p;
        if (!physical(pos_, p, true)) {
            pos_ = p.contentEnd;
            return false;
        }
        pos_ = p.next;
        ++lineNo_;
        restOfLine_ = false;
        return true;
    }

    // The encoding a line declares (upper case), as decode() reads it: the last bare encoding
    // token or ENCODING= parameter of the header wins.
    static std::string encodingOf(std::string_view line)
    {
        std::string encoding;
        std::size_t i = 0;
        while (i < line.size() && line[i] != ';' && line[i] != ':')
            ++i;
        while (i < line.size() && line[i] == ';') {
            const std::size_t start = ++i;
            bool quoted = false;
            while (i < line.size() && (quoted || (line[i] != ';' && line[i] != ':'))) {
                if (line[i] == '"')
                    quoted = !quoted;
                ++i;
            }
            const std::string_view param = line.substr(start, i - start);
            const std::size_t eq = param.find('=');
            std::string_view value;
            if (eq == std::string_view::npos) {
                value = trim(param);
                if (!isEncodingToken(value))
                    continue;
            } else if (equalsIgnoringCase(trim(param.substr(0, eq)), "ENCODING")) {
                value = param.substr(eq + 1);
                value = value.substr(0, std::min(value.find(','), value.size()));
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                    value = value.substr(1, value.size() - 2);
            } else {
                continue;
            }
            encoding.assign(value);
            text::toUpper(encoding);
        }
        return encoding;
    }

    // The first `c` at or after `from`, the window's end when there is none. Remembered, so that a
    // file without that character is searched once, not once per line.
    std::size_t find(char c, std::size_t &cache, std::size_t from) const
    {
        if (cache != kNone && cache >= from)
            return cache;
        const void *hit = std::memchr(bytes_.data() + (from - base_), c, windowEnd() - from);
        cache = hit ? base_ + std::size_t(static_cast<const char *>(hit) - bytes_.data()) : windowEnd();
        return cache;
    }

    // The physical line that starts at `at` (or, for `midLine`, the rest of one). False when the
    // window ends before its line end does; contentEnd is then where the window cut it.
    bool physical(std::size_t at, Physical &p, bool midLine = false)
    {
        if (at == peekAt_ && !midLine) {
            p = peek_; // each line is looked at once ahead and once when taken
            return true;
        }
        const std::size_t end = windowEnd();
        bool loneCr = false;
        std::size_t from = at;
        for (;;) {
            const std::size_t k = std::min(find('\n', nextLf_, from), find('\r', nextCr_, from));
            if (k == end) {
                p = {end, end, !loneCr}; // no line end: the last line, or one the window cut
                if (!final_)
                    return false;
                break;
            }
            if (byteAt(k) == '\n') {
                p = {k, k + 1, false};
                lineEndsWithLf(at, k, midLine);
                break;
            }
            std::size_t j = k;
            while (j < end && byteAt(j) == '\r')
                ++j;
            if (j == end && !final_) {
                p = {k, k, false}; // the CRs may be the start of a CR LF
                return false;
            }
            if (j < end && byteAt(j) == '\n') {
                p = {k, j + 1, j == k + 1 && !loneCr};
                lineEndsWithLf(at, k, midLine);
                break;
            }
            // CRs without LF: a line end, or data in a card whose lines end in LF.
            const bool beginLine = !midLine && frameOf(view(at, k)) == Frame::Begin;
            if (ends_ != Ends::Lf || beginLine) {
                p = {k, k + 1, false};
                if (ends_ == Ends::Unknown || beginLine)
                    ends_ = Ends::Cr;
                break;
            }
            loneCr = true;
            from = j;
        }
        if (!midLine) {
            peekAt_ = at;
            peek_ = p;
        }
        return true;
    }

    void lineEndsWithLf(std::size_t at, std::size_t contentEnd, bool midLine)
    {
        if (ends_ == Ends::Unknown || (ends_ == Ends::Cr && !midLine && frameOf(view(at, contentEnd)) == Frame::Begin))
            ends_ = Ends::Lf;
    }

    std::string_view bytes_;
    std::size_t base_ = 0;
    bool final_ = true;
    std::size_t pos_ = 0;
    std::size_t lineNo_;
    std::size_t maxLine_;
    Ends ends_;
    bool restOfLine_ = false;
    std::string scratch_;
    std::size_t peekAt_ = kNone;
    Physical peek_{};
    std::size_t nextLf_ = kNone;
    std::size_t nextCr_ = kNone;
};

// A logical line split into its parts, before any decoding.
struct Parsed
{
    std::string_view group;
    std::string_view name;
    std::vector<std::string_view> params; // raw "NAME=value" or bare "value"
    std::string_view value;
    bool oddName = false; // a name outside the grammar, kept as written
};

enum class Shape { Ok, NoColon, BadName };

// Names outside the grammar that real programs write ("X-GOOGLE TALK", "X-messaging/xmpp-All",
// "some.other.value") are kept; a line whose name is empty or holds control characters is not a
// property.
Shape split(std::string_view line, Parsed &out)
{
    out.group = {};
    out.params.clear();
    out.oddName = false;
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n && line[i] != ';' && line[i] != ':')
        ++i;
    if (i >= n)
        return Shape::NoColon;
    const std::string_view head = trim(line.substr(0, i));
    const std::size_t dot = head.find('.');
    if (isName(head)) {
        out.name = head;
    } else if (dot != kNone && isName(head.substr(0, dot)) && isName(head.substr(dot + 1))) {
        out.group = head.substr(0, dot);
        out.name = head.substr(dot + 1);
    } else if (head.empty() || std::any_of(head.begin(), head.end(), [](char c) {
                   return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
               })) {
        return Shape::BadName;
    } else {
        out.name = head;
        out.oddName = true;
    }
    while (i < n && line[i] == ';') {
        const std::size_t start = ++i;
        bool quoted = false;
        while (i < n && (quoted || (line[i] != ';' && line[i] != ':'))) {
            if (line[i] == '"')
                quoted = !quoted;
            ++i;
        }
        if (i > start)
            out.params.push_back(line.substr(start, i - start));
    }
    if (i >= n)
        return Shape::NoColon;
    out.value = line.substr(i + 1);
    return Shape::Ok;
}

// A property's name as problems may show it: a name from the grammar, never other card content.
std::string nameInMessage(const std::string &name)
{
    return isName(name) ? name : std::string("a property");
}

// Single-text properties, where a vCard 2.1 ';' is a plain character. In every other property it
// separates components (N, ADR, ORG, the X-IRMC-N reading of SOUND, X- properties ...).
bool isSingleText(std::string_view name)
{
    static constexpr std::string_view kNames[] = {
        "FN",          "NOTE",  "TITLE",    "ROLE", "LABEL", "EMAIL",  "URL", "TEL", "UID",       "MAILER",
        "SORT-STRING", "CLASS", "NICKNAME", "BDAY", "REV",   "PRODID", "TZ",  "KEY", "CATEGORIES"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// vCard 2.1 text to the 3.0 escaped form.
std::string from21(std::string_view in, bool structured, bool list)
{
    std::string out;
    out.reserve(in.size() + 8);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\\') {
            const char d = i + 1 < in.size() ? in[i + 1] : '\0';
            if (d == ';' || d == '\\' || d == ',') {
                out.push_back('\\');
                out.push_back(d);
                ++i;
            } else if (d == ':') {
                out.push_back(':');
                ++i;
            } else if (d == 'n' || d == 'N') {
                out += "\\n";
                ++i;
            } else {
                out += "\\\\"; // a plain backslash
            }
        } else if (c == ';') {
            out += structured ? ";" : "\\;";
        } else if (c == ',') {
            out += list ? "," : "\\,";
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Raw line breaks (from quoted-printable) in a 3.0 or 4.0 value become "\n".
std::string escapeBreaks(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' || in[i] == '\n') {
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

// RFC 6868 caret escapes of vCard 4.0 parameter values.
std::string decodeCaret(std::string_view in)
{
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '^' && i + 1 < in.size()) {
            const char d = in[i + 1];
            if (d == 'n' || d == 'N') {
                out.push_back('\n');
                ++i;
                continue;
            }
            if (d == '^' || d == '\'') {
                out.push_back(d == '^' ? '^' : '"');
                ++i;
                continue;
            }
        }
        out.push_back(in[i]);
    }
    return out;
}

std::string binaryType(std::string_view mediaType)
{
    // "image/jpeg" -> "JPEG"
    const std::size_t slash = mediaType.find('/');
    std::string type(trim(slash == std::string_view::npos ? mediaType : mediaType.substr(slash + 1)));
    text::toUpper(type);
    return type;
}

enum class Rules { V21, V30 };

// A content line kept until its card ends: where it is, not a copy (folded lines, which are not
// contiguous in the input, are copied into the card's arena).
struct RawLine
{
    std::size_t offset = 0; // in the input
    std::size_t length = 0;
    std::size_t arenaAt = std::string::npos;
    std::size_t line = 0;
    bool plain = false; // nothing to decode that could fail: no encoding, charset or data: URI
    bool hasNested = false;
    std::string nested; // for an AGENT holding a 2.1 nested card: that card as escaped 3.0 text
};

struct OpenCard
{
    std::size_t begin = 0; // in the input
    std::size_t line = 0;
    std::vector<RawLine> lines;
    std::string arena;
    std::string version;
    std::string charset; // the first charset other than UTF-8 that a property declares
    int versions = 0;
    bool clean = true;    // no blank line, no nesting, only CRLF line ends, plain BEGIN and END
    bool problem = false; // a problem was reported inside it
    bool dropped = false; // over a limit: its lines are not kept and it is not handed out
    int agentOf = -1;     // index of the AGENT line of the parent that this card belongs to
    bool strict = true;   // every plain line is valid 3.0 (no bare 2.1 parameters)
    bool hasN = false;
    bool hasFN = false;
    bool crLines = false;
    std::size_t ownLines = 0;
    std::size_t ownBytes = 0;
    std::size_t nAt = std::string::npos;
    std::size_t uidAt = std::string::npos;
};

bool isVersion21(std::string_view version)
{
    return version == "2.1" || version == "2.0" || version.empty();
}

// A charset iconv knows (the empty text converts only then).
bool isKnownCharset(const std::string &charset)
{
    std::string ignored;
    return text::toUtf8({}, charset, ignored);
}

} // namespace

class Reader::Run
{
public:
    static constexpr std::size_t kMaxDepth = 3; // a card, an AGENT's card and one inside that

    using Sink = std::function<void(Card &&, std::size_t offset, std::vector<Property> &&)>;

    // `maxDepth` is kMaxDepth when reading a file; a card read again from its own bytes gets what
    // was left of it where the card stood, so that it nests exactly as it did in the file.
    // `ends` is what ends lines where the input starts: Unknown at the start of a file.
    Run(std::string_view file, std::size_t firstLine, std::vector<Problem> *problems, bool wantProperties,
        const ReadLimits &limits, std::size_t maxDepth = kMaxDepth, Ends ends = Ends::Unknown)
        : file_(file), problems_(problems), wantProperties_(wantProperties), maxDepth_(maxDepth),
          limits_(limits), scanner_(firstLine, limits.maxCardBytes, ends), spareLines_(std::move(pooledLines()))
    {
    }
    // The lines of the last card go back to the thread's pool when they are few (see pooledLines()).
    ~Run()
    {
        std::vector<RawLine> &pool = pooledLines();
        if (spareLines_.capacity() <= kPooledLines && spareLines_.capacity() > pool.capacity()) {
            spareLines_.clear();
            pool = std::move(spareLines_);
        }
    }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // Reads the lines of `bytes` (offset `base` of the input, from keepFrom() on) that it holds
    // whole; `final` when the input ends with it. `sink` gets every finished card.
    void process(std::string_view bytes, std::size_t base, bool final, const Sink &sink)
    {
        bytes_ = bytes;
        base_ = base;
        sink_ = &sink;
        scanner_.setWindow(bytes, base, final);
        LogicalLine l;
        for (;;) {
            const Step step = scanner_.next(l);
            if (step == Step::NeedMore)
                break;
            if (step == Step::End) {
                while (!stack_.empty()) {
                    report(stack_.back().line, "BEGIN:VCARD without END:VCARD");
                    stack_.back().problem = true;
                    finish(base_ + bytes_.size());
                }
                flush();
                break;
            }
            take(l);
            if (stack_.empty())
                flush();
        }
    }

    // Where the bytes still needed start: the oldest open card that is kept, else the next line.
    [[nodiscard]] std::size_t keepFrom() const
    {
        for (const OpenCard &card : stack_)
            if (!card.dropped)
                return card.begin;
        return scanner_.position();
    }
    // Where the line that the input cut off starts.
    [[nodiscard]] std::size_t pendingFrom() const { return scanner_.position(); }
    [[nodiscard]] std::size_t problemsLeftOut() const { return leftOut_; }

    // Decodes one raw line with the card's rules. False when the property is dropped. Undeclared
    // 8-bit text is read in `fallbackCharset` when it is given (the charset the card declares
    // elsewhere), else as Windows-1252.
    bool decode(std::string_view line, std::size_t lineNo, const std::string *nested, Rules rules, bool v40,
                const std::string &fallbackCharset, Property &p, bool &strict30, bool &problem)
    {
        Parsed parsed;
        if (split(line, parsed) != Shape::Ok)
            return false;
        p.group.assign(parsed.group);
        p.name.assign(parsed.name);
        if (parsed.oddName) {
            strict30 = false;
            if (!text::isValidUtf8(p.name)) {
                std::string converted;
                text::windows1252ToUtf8(parsed.name, converted);
                p.name = std::move(converted);
            }
            report(lineNo, "property name outside the vCard grammar, kept (written with an X- name)");
            problem = true;
        } else {
            text::toUpper(p.name);
        }
        p.parameters.clear();
        p.binary = false;
        p.line = lineNo;
        p.value.clear();
        const std::string what = nameInMessage(p.name);

        std::string encoding;
        std::string charset;
        for (std::string_view rawParam : parsed.params) {
            const std::size_t eq = rawParam.find('=');
            if (eq == std::string_view::npos) {
                strict30 = false;
                if (isEncodingToken(trim(rawParam))) {
                    encoding = std::string(trim(rawParam));
                    text::toUpper(encoding);
                    continue;
                }
                // A vCard 2.1 bare type: TEL;WORK;VOICE becomes one TYPE=WORK,VOICE.
                std::string value(trim(rawParam));
                if (!p.parameters.empty() && p.parameters.back().name == "TYPE" && lastWasBare_)
                    p.parameters.back().values.push_back(std::move(value));
                else
                    p.parameters.push_back(Parameter{"TYPE", {std::move(value)}});
                lastWasBare_ = true;
                continue;
            }
            lastWasBare_ = false;
            Parameter param;
            param.name = std::string(trim(rawParam.substr(0, eq)));
            if (!isName(param.name)) {
                report(lineNo, "invalid parameter name in " + what + ", parameter dropped");
                problem = true;
                continue;
            }
            text::toUpper(param.name);
            splitValues(rawParam.substr(eq + 1), v40, param.values);
            if (param.name == "ENCODING") {
                encoding = param.values.empty() ? std::string() : param.values.front();
                text::toUpper(encoding);
                continue;
            }
            if (param.name == "CHARSET") {
                charset = param.values.empty() ? std::string() : param.values.front();
                continue;
            }
            p.parameters.push_back(std::move(param));
        }
        lastWasBare_ = false;
        if (!charset.empty() && !equalsIgnoringCase(charset, "UTF-8"))
            strict30 = false;

        // 8-bit text that is not UTF-8: in the charset the property or else the card declares,
        // else Windows-1252. The problem says which was assumed.
        const auto toUtf8 = [&](std::string_view in, std::string &out, const std::string &inWhat) {
            if (!charset.empty()) {
                if (text::toUtf8(in, charset, out))
                    return;
                report(lineNo, isKnownCharset(charset) ? inWhat + " is not valid " + charset + ", read as Windows-1252"
                                                       : inWhat + " has an unknown charset, read as Windows-1252");
            } else if (text::isValidUtf8(in)) {
                out.append(in);
                return;
            } else if (!fallbackCharset.empty() && text::toUtf8(in, fallbackCharset, out)) {
                report(lineNo, "invalid UTF-8 in " + inWhat + ", read as " + fallbackCharset +
                                   " as the card declares elsewhere");
                problem = true;
                return;
            } else {
                report(lineNo, "invalid UTF-8 in " + inWhat + ", read as Windows-1252");
            }
            problem = true;
            out.clear();
            text::windows1252ToUtf8(in, out);
        };
        for (Parameter &param : p.parameters)
            for (std::string &v : param.values)
                if (!text::isValidUtf8(v)) {
                    std::string converted;
                    toUtf8(v, converted, "a parameter of " + what);
                    v = std::move(converted);
                }

        std::string bytes;
        bool quotedPrintable = false;
        const std::string_view trimmedValue = trim(parsed.value);
        const bool base64 = encoding == "B" || encoding == "BASE64";
        if (encoding == "QUOTED-PRINTABLE") {
            strict30 = false;
            quotedPrintable = true;
            text::quotedPrintableDecode(parsed.value, bytes);
        } else if (startsWithIgnoringCase(trimmedValue, "data:")) {
            // data:[<media type>][;base64],<data>, also where base64 is declared as well
            const std::string_view uri = trimmedValue;
            const std::size_t comma = uri.find(',');
            const std::string_view meta = uri.substr(5, comma == std::string_view::npos ? 0 : comma - 5);
            if (comma != std::string_view::npos && meta.size() >= 7 &&
                equalsIgnoringCase(meta.substr(meta.size() - 7), ";base64")) {
                strict30 = false;
                if (!text::base64Decode(uri.substr(comma + 1), p.value)) {
                    report(lineNo, "bad base64 in " + what + ", property dropped");
                    problem = true;
                    return false;
                }
                p.binary = true;
                const std::string_view mediaType = meta.substr(0, meta.find(';'));
                std::erase_if(p.parameters, [](const Parameter &x) { return x.name == "VALUE"; });
                const bool hasType = std::any_of(p.parameters.begin(), p.parameters.end(),
                                                 [](const Parameter &x) { return x.name == "TYPE"; });
                if (!hasType && !mediaType.empty())
                    p.parameters.push_back(Parameter{"TYPE", {binaryType(mediaType)}});
                std::erase_if(p.parameters, [](const Parameter &x) { return x.name == "MEDIATYPE"; });
            } else {
                if (base64)
                    strict30 = false; // the declared encoding is not written back with a URI
                bytes.assign(parsed.value);
            }
        } else if (base64) {
            if (encoding != "B")
                strict30 = false;
            if (!(decodeBinary_ ? text::base64Decode(parsed.value, p.value) : text::base64Valid(parsed.value))) {
                report(lineNo, "bad base64 in " + what + ", property dropped");
                problem = true;
                return false;
            }
            p.binary = true;
        } else {
            bytes.assign(parsed.value);
        }
        if (nested) {
            p.value = *nested;
            return true;
        }
        if (p.binary)
            return true;

        // Text: to UTF-8, then to the 3.0 escaped form.
        std::string utf8;
        toUtf8(bytes, utf8, what);
        if (rules == Rules::V21)
            p.value = from21(utf8, !isSingleText(p.name), p.name == "CATEGORIES" || p.name == "NICKNAME");
        else if (quotedPrintable || utf8.find_first_of("\r\n") != std::string::npos)
            p.value = escapeBreaks(utf8);
        else
            p.value = std::move(utf8);
        return true;
    }

private:
    // One logical line of the input.
    void take(const LogicalLine &l)
    {
        // A byte order mark at the start of a line (files joined with cat) is not part of it.
        const std::size_t bom = l.text.substr(0, 3) == kBom ? 3 : 0;
        const std::string_view text = l.text.substr(bom);
        if (l.oversized) {
            if (!stack_.empty())
                drop(stack_.back());
            else
                junk(l.line);
            return;
        }
        if (isBlank(text)) {
            if (!stack_.empty())
                stack_.back().clean = false;
            return;
        }
        const Frame frame = frameOf(l.text);
        if (stack_.empty()) {
            if (frame == Frame::Begin) {
                open(l, bom);
                inJunk_ = false;
            } else if (frame == Frame::End) {
                report(l.line, "END:VCARD without BEGIN:VCARD");
            } else {
                junk(l.line);
            }
            return;
        }
        OpenCard &top = stack_.back();
        if (!l.crlf)
            top.clean = false;
        if (frame == Frame::Begin) {
            if (stack_.size() >= maxDepth_) {
                // Cards nest at most this deep. Deeper, the cards are taken for cards without
                // END: all of them end here, so that a run of cards without END neither makes a
                // card's bytes hold all the cards after it nor keeps them all waiting for it.
                while (!stack_.empty()) {
                    report(stack_.back().line, "BEGIN:VCARD without END:VCARD");
                    stack_.back().problem = true;
                    finish(l.offset + bom);
                }
                flush();
                open(l, bom);
                return;
            }
            if (!top.dropped && !top.lines.empty() && !top.lines.back().hasNested &&
                isEmptyAgent(textOf(top, top.lines.back())) && top.version != "3.0" && top.version != "4.0") {
                const int agent = static_cast<int>(top.lines.size()) - 1;
                top.clean = false;
                open(l, bom);
                stack_.back().agentOf = agent;
            } else if (top.version == "3.0" || top.version == "4.0") {
                report(top.line, "BEGIN:VCARD without END:VCARD");
                top.problem = true;
                finish(l.offset + bom);
                open(l, bom);
            } else {
                top.clean = false; // a vCard 2.1 card nested without AGENT: read as a card of its own
                open(l, bom);
            }
            return;
        }
        if (frame == Frame::End) {
            if (!equalsIgnoringCase(l.text, "END:VCARD"))
                top.clean = false;
            finish(l.end);
            return;
        }
        if (top.dropped)
            return;
        if (++top.ownLines > limits_.maxCardLines ||
            (top.ownBytes += l.end - l.offset) > limits_.maxCardBytes) {
            drop(top);
            return;
        }
        if (l.softBreakCut) {
            report(l.line, "quoted-printable value ends in a soft line break");
            top.problem = true;
        }
        // The line's parts, in a vector of parameters kept from line to line and card to card (a
        // card read on its own is a Run of its own). Nothing below reads another line with it.
        thread_local Parsed parsed;
        const Shape shape = split(text, parsed);
        if (shape == Shape::NoColon) {
            report(l.line, "line without a colon, ignored");
            top.problem = true;
            return;
        }
        if (shape == Shape::BadName) {
            report(l.line, "line without a property name, ignored");
            top.problem = true;
            return;
        }
        if (parsed.group.empty() && equalsIgnoringCase(parsed.name, "VERSION")) {
            if (top.versions++ == 0)
                top.version = std::string(trim(parsed.value));
            else {
                report(l.line, "more than one VERSION");
                top.problem = true;
            }
            return;
        }
        if (parsed.group.empty() &&
            (equalsIgnoringCase(parsed.name, "BEGIN") || equalsIgnoringCase(parsed.name, "END"))) {
            report(l.line, "BEGIN or END of something other than a vCard, ignored");
            top.problem = true;
            return;
        }
        RawLine raw;
        raw.offset = l.offset + bom;
        raw.length = text.size();
        raw.line = l.line;
        if (l.joined) { // not contiguous in the input
            raw.arenaAt = top.arena.size();
            top.arena.append(text);
        }
        raw.plain = isPlain(parsed, top);
        if (!parsed.oddName && equalsIgnoringCase(parsed.name, "N")) {
            if (!top.hasN)
                top.nAt = raw.offset;
            top.hasN = true;
        } else if (!parsed.oddName && equalsIgnoringCase(parsed.name, "FN")) {
            top.hasFN = true;
        } else if (!parsed.oddName && equalsIgnoringCase(parsed.name, "UID") && top.uidAt == std::string::npos) {
            top.uidAt = raw.offset;
        }
        top.lines.push_back(std::move(raw));
    }

    void junk(std::size_t line)
    {
        if (!inJunk_)
            report(line, "text outside a card, ignored");
        inJunk_ = true;
    }

    // A card over a limit: reported once; its lines are let go and it is not handed out.
    void drop(OpenCard &card)
    {
        if (card.dropped)
            return;
        const std::size_t bytes = limits_.maxCardBytes;
        report(card.line, "card too large (over " + std::to_string(limits_.maxCardLines) + " lines or " +
                              (bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                                      : std::to_string(bytes) + " bytes") +
                              "), skipped");
        card.dropped = true;
        card.problem = true;
        std::vector<RawLine>().swap(card.lines);
        std::string().swap(card.arena);
    }

    // Ends the card on top of the stack; its bytes run up to `end`.
    void finish(std::size_t end)
    {
        OpenCard card = std::move(stack_.back());
        stack_.pop_back();
        if (card.dropped) {
            if (card.agentOf >= 0 && !stack_.empty())
                stack_.back().problem = true;
            return;
        }
        if (card.versions == 0) {
            report(card.line, "card without VERSION");
            card.problem = true;
        }
        const Rules rules = isVersion21(card.version) ? Rules::V21 : Rules::V30;
        const bool v40 = card.version == "4.0";
        if (!card.charset.empty() && !isKnownCharset(card.charset))
            card.charset.clear();
        bool strict30 = card.clean && card.strict && card.version == "3.0" && card.versions == 1;
        const std::string_view bytes = bytes_.substr(card.begin - base_, end - card.begin);
        const bool nested = card.agentOf >= 0 && !stack_.empty() &&
                            std::size_t(card.agentOf) < stack_.back().lines.size();
        const bool wantProperties = wantProperties_ || nested;
        decodeBinary_ = wantProperties; // else checking the base64 is enough
        // Plain lines of a card whose bytes are valid UTF-8 cannot fail to decode: when only the
        // problems are wanted, they need no decoding at all.
        const bool utf8 = wantProperties || text::isValidUtf8(bytes);
        std::vector<Property> props;
        if (wantProperties)
            props.reserve(card.lines.size());
        Property p;
        for (const RawLine &raw : card.lines) {
            if (!wantProperties && utf8 && raw.plain)
                continue;
            bool problem = false;
            const bool kept = decode(textOf(card, raw), raw.line, raw.hasNested ? &raw.nested : nullptr, rules,
                                     v40, card.charset, p, strict30, problem);
            card.problem = card.problem || problem;
            if (kept && wantProperties)
                props.push_back(std::move(p));
        }
        Card result;
        if (card.nAt != std::string::npos)
            result.nAt_ = static_cast<std::uint32_t>(card.nAt - card.begin);
        if (card.uidAt != std::string::npos)
            result.uidAt_ = static_cast<std::uint32_t>(card.uidAt - card.begin);
        if (nested) {
            // A vCard 2.1 AGENT: the nested card becomes the AGENT's value, written as 3.0 text.
            std::string text;
            std::string error;
            if (Writer::writeProperties(props, text, &error)) {
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                std::string unbroken;
                for (std::size_t i = 0; i < text.size(); ++i) {
                    if (text[i] == '\r' && i + 2 < text.size() && text[i + 1] == '\n' && text[i + 2] == ' ') {
                        i += 2; // unfold: the outer writer folds the AGENT line as a whole
                        continue;
                    }
                    unbroken.push_back(text[i]);
                }
                RawLine &agent = stack_.back().lines[static_cast<std::size_t>(card.agentOf)];
                agent.nested = escapeText(unbroken);
                agent.hasNested = true;
                agent.plain = false;
            }
            if (card.problem)
                stack_.back().problem = true;
            recycle(card);
            return;
        }
        result.version = card.version;
        result.line = card.line;
        result.depth_ = static_cast<std::uint8_t>(stack_.size() + 1);
        result.crLines_ = card.crLines;
        result.charset_ = std::move(card.charset);
        result.source.assign(bytes);
        result.asIs_ = strict30 && !card.problem && card.hasN && card.hasFN &&
                       (wantProperties ? text::isValidUtf8(bytes) : utf8);
        recycle(card);
        finished_.push_back(Finished{std::move(result), card.begin, std::move(props)});
    }

    // Hands out the cards finished since the last time, in file order: a card nested without
    // AGENT is finished before the card around it. Problems are put in line order the same way.
    void flush()
    {
        if (finished_.size() > 1)
            std::stable_sort(finished_.begin(), finished_.end(),
                             [](const Finished &a, const Finished &b) { return a.card.line < b.card.line; });
        for (Finished &f : finished_)
            (*sink_)(std::move(f.card), f.offset, std::move(f.properties));
        finished_.clear();
        if (problems_) {
            std::stable_sort(problems_->begin() + std::ptrdiff_t(sortedProblems_), problems_->end(),
                             [](const Problem &a, const Problem &b) { return a.line < b.line; });
            sortedProblems_ = problems_->size();
        }
    }

    std::string_view textOf(const OpenCard &card, const RawLine &raw) const
    {
        return raw.arenaAt == std::string::npos ? bytes_.substr(raw.offset - base_, raw.length)
                                                : std::string_view(card.arena).substr(raw.arenaAt, raw.length);
    }

    // True when decoding the line cannot report a problem beyond invalid UTF-8 (no encoding, no
    // charset, no data: URI, valid names). Clears the card's `strict` for bare 2.1 parameters
    // and notes the charset it declares.
    static bool isPlain(const Parsed &parsed, OpenCard &card)
    {
        bool plain = !parsed.oddName;
        for (std::string_view param : parsed.params) {
            const std::size_t eq = param.find('=');
            if (eq == std::string_view::npos) {
                card.strict = false;
                if (isEncodingToken(trim(param)))
                    plain = false;
                continue;
            }
            const std::string_view name = trim(param.substr(0, eq));
            if (!isName(name) || equalsIgnoringCase(name, "ENCODING")) {
                plain = false;
            } else if (equalsIgnoringCase(name, "CHARSET")) {
                plain = false;
                std::string_view value = trim(param.substr(eq + 1));
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                    value = value.substr(1, value.size() - 2);
                if (card.charset.empty() && !value.empty() && !equalsIgnoringCase(value, "UTF-8") &&
                    !equalsIgnoringCase(value, "UTF8") && value.size() <= 40)
                    card.charset.assign(value);
            }
            // A value that ends in a backslash once unquoted (LABEL=\"...\", as some programs
            // escape a quote) is read apart differently by other readers: the writer mends it, so
            // the card is not copied as it is.
            if (param.find('\\', eq) != std::string_view::npos) {
                std::vector<std::string> values;
                splitValues(param.substr(eq + 1), false, values);
                for (const std::string &v : values)
                    if (!v.empty() && v.back() == '\\')
                        card.strict = false;
            }
        }
        if (startsWithIgnoringCase(trim(parsed.value), "data:"))
            plain = false;
        return plain;
    }

    // Keeps the buffers of a finished card for the next one.
    void recycle(OpenCard &card)
    {
        card.lines.clear();
        card.arena.clear();
        spareLines_ = std::move(card.lines);
        spareArena_ = std::move(card.arena);
    }

    static bool isEmptyAgent(std::string_view line)
    {
        Parsed parsed;
        return split(line, parsed) == Shape::Ok && equalsIgnoringCase(parsed.name, "AGENT") &&
               trim(parsed.value).empty();
    }

    static void splitValues(std::string_view raw, bool v40, std::vector<std::string> &out)
    {
        std::size_t i = 0;
        while (i <= raw.size()) {
            std::string value;
            bool quoted = false;
            while (i < raw.size() && (quoted || raw[i] != ',')) {
                if (raw[i] == '"')
                    quoted = !quoted;
                else
                    value.push_back(raw[i]);
                ++i;
            }
            out.push_back(v40 ? decodeCaret(value) : std::move(value));
            ++i;
        }
    }

    void open(const LogicalLine &l, std::size_t bom)
    {
        OpenCard card;
        card.lines = std::move(spareLines_);
        card.arena = std::move(spareArena_);
        card.lines.clear();
        card.arena.clear();
        card.begin = l.offset + bom;
        card.line = l.line;
        card.crLines = l.ends == Ends::Cr;
        card.clean = l.crlf && bom == 0 && equalsIgnoringCase(l.text, "BEGIN:VCARD");
        stack_.push_back(std::move(card));
    }

    void report(std::size_t line, std::string message)
    {
        if (!problems_)
            return;
        if (problems_->size() >= limits_.maxProblems + firstProblem_) {
            ++leftOut_;
            return;
        }
        problems_->push_back(Problem{std::string(file_), line, std::move(message)});
    }

    struct Finished
    {
        Card card;
        std::size_t offset;
        std::vector<Property> properties;
    };

    std::string_view bytes_;
    std::size_t base_ = 0;
    std::string_view file_;
    std::vector<Problem> *problems_;
    std::size_t firstProblem_ = problems_ ? problems_->size() : 0;
    std::size_t sortedProblems_ = firstProblem_;
    std::size_t leftOut_ = 0;
    std::vector<OpenCard> stack_;
    std::vector<Finished> finished_;
    const Sink *sink_ = nullptr;
    bool inJunk_ = false;
    bool lastWasBare_ = false;
    bool wantProperties_;
    bool decodeBinary_ = true;
    std::size_t maxDepth_;
    ReadLimits limits_;
    Scanner scanner_;
    std::vector<RawLine> spareLines_;
    std::string spareArena_;

    // A card read on its own (Card::fromSource(), a card at a time on the export's reading thread)
    // is a Run of its own: the vector of its lines is taken from the thread's last Run instead of
    // being grown anew, line by line, for every card. Only a vector of a common card's size is kept.
    static constexpr std::size_t kPooledLines = 256;
    static std::vector<RawLine> &pooledLines()
    {
        thread_local std::vector<RawLine> pool;
        return pool;
    }
};

// ---------------------------------------------------------------------------------------------

struct CardStream::State
{
    State(std::string_view file, Sink sink, std::vector<Problem> *problems, const ReadLimits &limits)
        : file(file), sink(std::move(sink)), run(this->file, 1, problems, false, limits)
    {
    }
    // Reading that takes over in the middle of a file, at the start of line `firstLine`, outside
    // any card, with lines ending in LF (the file's first line end was one): no byte order mark
    // is looked for there.
    State(std::string_view file, Sink sink, std::vector<Problem> *problems, const ReadLimits &limits,
          std::size_t firstLine, Ends ends)
        : file(file), sink(std::move(sink)), run(this->file, firstLine, problems, false, limits, Reader::Run::kMaxDepth, ends),
          started(true)
    {
    }

    void feed(std::string_view bytes, bool final)
    {
        if (!started && head.empty() && (bytes.size() >= 2 || final)) {
            // The whole start at once (a card read on its own, a file read in large pieces): the
            // byte order mark is looked for where it is, without a copy.
            started = true;
            if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
                utf16.emplace(bytes[0] == '\xFE');
                bytes.remove_prefix(2);
            }
        }
        if (!started) {
            // A UTF-16 file is told by its byte order mark; UTF-8 is read as it is.
            head.append(bytes);
            if (head.size() < 2 && !final)
                return;
            started = true;
            if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") {
                utf16.emplace(head[0] == '\xFE');
                head.erase(0, 2);
            }
            std::string first = std::move(head);
            head = {};
            feed(first, final);
            return;
        }
        std::string_view window;
        if (utf16) {
            utf16->decode(bytes, buffer);
            if (final)
                utf16->finish(buffer);
            window = buffer;
        } else if (buffer.empty() && (final || bytes.size() >= wanted - base)) {
            window = bytes; // read in place, without a copy
        } else {
            buffer.append(bytes);
            window = buffer;
        }
        if (!final && base + window.size() < wanted) {
            if (window.data() != buffer.data())
                buffer.assign(window);
            return; // a long line is read again only once it may have ended
        }
        run.process(window, base, final, [this](Card &&card, std::size_t offset, std::vector<Property> &&) {
            sink(std::move(card), offset);
        });
        if (final) {
            std::string().swap(buffer);
            return;
        }
        const std::size_t end = base + window.size();
        const std::size_t pending = end - run.pendingFrom();
        wanted = end + std::max<std::size_t>(pending, kStep);
        const std::size_t keep = run.keepFrom();
        if (window.data() != buffer.data())
            buffer.assign(window.substr(keep - base));
        else
            buffer.erase(0, keep - base);
        base = keep;
    }

    static constexpr std::size_t kStep = 64 * 1024;

    std::string file;
    Sink sink;
    Reader::Run run;
    bool started = false;
    std::string head;
    std::optional<text::Utf16Decoder> utf16;
    std::string buffer;   // the input from `base` on that is still needed
    std::size_t base = 0; // offset of buffer's first octet in the (converted) input
    std::size_t wanted = 0;
};

CardStream::CardStream(std::string_view file, Sink sink, std::vector<Problem> *problems,
                       const ReadLimits &limits)
    : d(std::make_unique<State>(file, std::move(sink), problems, limits))
{
}

CardStream::~CardStream() = default;

void CardStream::append(std::string_view bytes)
{
    d->feed(bytes, false);
}

void CardStream::finish(std::string_view last)
{
    d->feed(last, true);
}

std::size_t CardStream::problemsLeftOut() const
{
    return d->run.problemsLeftOut();
}

// ---------------------------------------------------------------------------------------------

namespace {

// Helpers of the summary scan, kept in this file so that they inline into its loops (which -O2
// does not do by itself for all of them).
#if defined(__GNUC__)
#define PELLUMO_INLINE inline __attribute__((always_inline))
#else
#define PELLUMO_INLINE inline
#endif

constexpr std::array<bool, 256> makeNameTable()
{
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = isNameChar(char(c));
    return t;
}
constexpr auto kNameChar = makeNameTable();

constexpr std::array<bool, 256> makeBase64Table()
{
    // The alphabet base64Valid() accepts: the standard one and the URL-safe '-' and '_'.
    std::array<bool, 256> t{};
    for (unsigned char c :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/-_"))
        t[c] = true;
    return t;
}
constexpr auto kBase64Char = makeBase64Table();

PELLUMO_INLINE bool nameChar(char c)
{
    return kNameChar[static_cast<unsigned char>(c)];
}

// `s` is `upperCase` but for the case of ASCII letters.
PELLUMO_INLINE bool sameName(std::string_view s, std::string_view upperCase)
{
    if (s.size() != upperCase.size())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        if (c != upperCase[i])
            return false;
    }
    return true;
}

PELLUMO_INLINE std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ &&             \
    !defined(PELLUMO_NO_VECTOR_SCAN)
// Sixteen octets at a time, in the compiler's portable vector types (SSE2, NEON, or plain code
// where there is neither); lane order is memory order on a little-endian machine. Elsewhere, and
// for what is left at the end of a line, one octet at a time.
#define PELLUMO_VECTOR_SCAN 1
// Signed lanes: SSE2 compares those in one instruction, and an octet over 0x7F is negative.
using Bytes16 = signed char __attribute__((vector_size(16)));
// Unsigned lanes, for sums that are meant to wrap (a signed lane's overflow is undefined).
using UBytes16 = unsigned char __attribute__((vector_size(16)));

inline Bytes16 load16(const char *p)
{
    Bytes16 v;
    std::memcpy(&v, p, 16);
    return v;
}

// The first lane of a comparison's result that is set, or 16.
template <typename Mask> inline unsigned firstLane(Mask m)
{
    static_assert(sizeof(Mask) == 16);
    std::uint64_t half[2];
    std::memcpy(half, &m, 16);
    if (half[0])
        return unsigned(std::countr_zero(half[0])) / 8;
    if (half[1])
        return 8 + unsigned(std::countr_zero(half[1])) / 8;
    return 16;
}

template <typename Mask> inline bool anyLane(Mask m)
{
    static_assert(sizeof(Mask) == 16);
    std::uint64_t half[2];
    std::memcpy(half, &m, 16);
    return (half[0] | half[1]) != 0;
}

// Lanes set where the sixteen octets at `p` are of the base64 alphabet (not a blank, a line end
// or the padding).
inline auto base64Lanes(const char *p)
{
    const Bytes16 v = load16(p);
    // Letters and digits moved to the bottom of the signed range, where one compare bounds them
    // (added as unsigned lanes, which wrap, then read as signed).
    const auto u = (UBytes16)v; // a vector cast keeps the bits
    const auto letter = (Bytes16)((u | 0x20) + static_cast<unsigned char>(0x80 - 'a'));
    const auto digit = (Bytes16)(u + static_cast<unsigned char>(0x80 - '0'));
    const auto plusOrSlash = (v | 0x04) == '/';
    return (letter < static_cast<signed char>(-0x80 + 26)) | (digit < static_cast<signed char>(-0x80 + 10)) |
           plusOrSlash | (v == '-') | (v == '_');
}

// How many of the octets from `p` on are of the base64 alphabet, looked at sixteen at a time
// while at least sixteen are left.
inline std::size_t base64Run(const char *p, const char *end)
{
    const char *const from = p;
    while (end - p >= 16) {
        const auto ok = base64Lanes(p);
        std::uint64_t half[2];
        std::memcpy(half, &ok, 16);
        if ((half[0] & half[1]) != ~std::uint64_t(0))
            return std::size_t(p - from) + firstLane(~ok);
        p += 16;
    }
    return std::size_t(p - from);
}
#else
#define PELLUMO_VECTOR_SCAN 0
#endif

// One physical line from `s`: its LF (`end` when there is none before it), and the first CR and
// the first octet over 0x7F before that LF (nullptr when none).
inline const char *scanLine(const char *s, const char *end, const char *&firstCr, const char *&firstHigh)
{
    firstCr = firstHigh = nullptr;
#if PELLUMO_VECTOR_SCAN
    for (; end - s >= 16; s += 16) {
        const Bytes16 v = load16(s);
        if (!anyLane((v == '\n') | (v == '\r') | (v < 0)))
            continue;
        const unsigned lf = firstLane(v == '\n');
        const unsigned cr = firstLane(v == '\r');
        const unsigned high = firstLane(v < 0);
        if (cr < lf && !firstCr)
            firstCr = s + cr;
        if (high < lf && !firstHigh)
            firstHigh = s + high;
        if (lf < 16)
            return s + lf;
    }
#endif
    for (; s < end; ++s) {
        const char c = *s;
        if (c == '\n')
            return s;
        if (c == '\r' && !firstCr)
            firstCr = s;
        if (static_cast<unsigned char>(c) >= 0x80 && !firstHigh)
            firstHigh = s;
    }
    return end;
}

// Base64 as base64Valid() reads it, over the pieces of a folded value one after the other (the
// line ends and fold blanks between them are blanks to it): `count` the characters of the
// alphabet so far, `padding` whether an '=' came. False on anything base64Valid() rejects.
inline bool base64Piece(const char *s, const char *end, std::size_t &countSoFar, bool &paddingSoFar)
{
    std::size_t count = countSoFar;
    bool padding = paddingSoFar;
    while (s < end) {
#if PELLUMO_VECTOR_SCAN
        if (!padding) {
            const std::size_t run = base64Run(s, end);
            s += run;
            count += run;
            if (s >= end)
                break;
        }
#endif
        const char c = *s++;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        if (padding || !kBase64Char[static_cast<unsigned char>(c)])
            return false;
        ++count;
    }
    countSoFar = count;
    paddingSoFar = padding;
    return true;
}

// The unescaped text into `out`, as unescapeText() gives it.
void unescapeInto(std::string_view text, std::string &out)
{
    if (std::find(text.begin(), text.end(), '\\') == text.end()) {
        out.assign(text);
        return;
    }
    out = unescapeText(text);
}

// Components 0 and 1 of an N value, as componentAt() reads them.
void familyAndGiven(std::string_view value, std::string &family, std::string &given)
{
    std::size_t start = 0, part = 0;
    family.clear();
    given.clear();
    for (std::size_t i = 0; i <= value.size() && part < 2; ++i) {
        if (i < value.size() && value[i] == '\\') {
            ++i;
            continue;
        }
        if (i >= value.size() || value[i] == ';') {
            unescapeInto(value.substr(start, std::min(i, value.size()) - start), part == 0 ? family : given);
            ++part;
            start = i + 1;
        }
    }
}

} // namespace

struct SummaryStream::State
{
    State(std::string_view file, Sink sink, std::vector<Problem> *problems, const ReadLimits &limits)
        : file(file), sink(std::move(sink)), problems(problems), limits(limits)
    {
    }

    // Going: a line of the card was read, and the card goes on.
    enum class Scan { Done, NeedMore, HandOver, Going };

    void feed(std::string_view bytes, bool final)
    {
        given += bytes.size();
        if (full) {
            full->feed(bytes, final);
            return;
        }
        if (stopped)
            return;
        std::string_view window;
        if (buffer.empty() && (final || bytes.size() >= wanted - base)) {
            window = bytes; // read in place, without a copy
        } else {
            buffer.append(bytes);
            window = buffer;
        }
        if (!final && base + window.size() < wanted) {
            if (window.data() != buffer.data())
                buffer.assign(window);
            return; // a long card is scanned again only once it may have ended
        }
        if (pos == 0 && !encodingKnown) {
            // A UTF-16 file is told by its byte order mark: CardStream converts it.
            if (window.size() < 2 && !final) {
                if (window.data() != buffer.data())
                    buffer.assign(window);
                return;
            }
            encodingKnown = true;
            if (window.substr(0, 2) == "\xFF\xFE" || window.substr(0, 2) == "\xFE\xFF") {
                handOver(window, final);
                return;
            }
        }
        scan(window, final);
        if (full || stopped)
            return;
        if (jumped) {
            // Past the end of this window, to the end of a part read ahead: the input goes on there.
            jumped = false;
            buffer.clear();
            base = given = wanted = pos;
            return;
        }
        if (final) {
            std::string().swap(buffer);
            return;
        }
        const std::size_t end = base + window.size();
        wanted = end + std::max<std::size_t>(end - pos, CardStream::State::kStep);
        if (window.data() != buffer.data())
            buffer.assign(window.substr(pos - base));
        else
            buffer.erase(0, pos - base);
        base = pos;
    }

    // The rest of the input, from `pos` on, goes to the full reader.
    void handOver(std::string_view window, bool final)
    {
        const std::size_t from = pos;
        auto deliver = [this, from](vcard::Card &&card, std::size_t offset) {
            CardSummary summary;
            summary.bytes = card.source;
            summary.offset = from + offset;
            summary.uid = card.uid();
            summary.givenName = card.givenName();
            summary.familyName = card.familyName();
            sink(summary);
        };
        if (from == 0)
            full = std::make_unique<CardStream::State>(file, deliver, problems, limits);
        else
            full = std::make_unique<CardStream::State>(file, deliver, problems, limits, line, Ends::Lf);
        const std::string rest(window.substr(pos - base)); // `window` may be `buffer`
        std::string().swap(buffer);
        full->feed(rest, final);
    }

    // Whole cards from `pos` on, until the window ends or a line asks for the full reader.
    void scan(std::string_view w, bool final)
    {
        const char *d = w.data();
        const std::size_t n = w.size();
        std::size_t i = pos - base;
        for (;;) {
            if (join && base + i == joinOffset) {
                // Between two cards where another stream began reading ahead: its cards come next.
                const auto take = std::exchange(join, nullptr);
                const ReadAhead ahead = take();
                if (ahead.end > base + i) {
                    line += ahead.lines;
                    if (ahead.end > base + n) {
                        pos = ahead.end;
                        jumped = true;
                        return;
                    }
                    i = ahead.end - base;
                    pos = base + i;
                }
            }
            if (i >= n)
                break;
            // Outside a card: empty lines, or a BEGIN:VCARD line (after a byte order mark too).
            std::size_t emptyEnd = 0;
            if (d[i] == '\n')
                emptyEnd = i + 1;
            else if (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n')
                emptyEnd = i + 2;
            else if (d[i] == '\r' && i + 1 >= n && !final)
                break;
            if (emptyEnd) {
                if (emptyEnd >= n && !final)
                    break; // a blank line followed by a fold is no empty line
                if (emptyEnd < n && (d[emptyEnd] == ' ' || d[emptyEnd] == '\t'))
                    return handOverAt(i, w, final);
                i = emptyEnd;
                ++line;
                continue;
            }
            const std::size_t bom =
                d[i] == kBom[0] && n - i >= 3 && d[i + 1] == kBom[1] && d[i + 2] == kBom[2] ? 3 : 0;
            const std::size_t b = i + bom;
            std::size_t beginEnd = 0;
            if (n - b >= 12 && sameName(std::string_view(d + b, 11), "BEGIN:VCARD")) {
                if (d[b + 11] == '\n')
                    beginEnd = b + 12;
                else if (d[b + 11] == '\r' && n - b >= 13 && d[b + 12] == '\n')
                    beginEnd = b + 13;
                else if (!(d[b + 11] == '\r' && n - b == 12 && !final))
                    return handOverAt(i, w, final);
            } else if (n - b < 13 && !final) {
                break;
            } else {
                return handOverAt(i, w, final);
            }
            if (!beginEnd)
                break;
            std::size_t end = 0, lines = 0;
            const Scan card = scanCard(w, final, b, beginEnd, end, lines);
            if (card == Scan::NeedMore)
                break;
            if (card == Scan::HandOver)
                return handOverAt(i, w, final);
            line += lines;
            i = end;
            pos = base + i;
        }
        pos = base + std::min(i, n);
        if (final && pos < base + n)
            handOverAt(i, w, final);
    }

    void handOverAt(std::size_t i, std::string_view w, bool final)
    {
        pos = base + i;
        if (stopAtUnusual) {
            stopped = true; // the stream that joins reads on from here
            return;
        }
        handOver(w, final);
    }

    // One card whose BEGIN line starts at `begin` and whose first content line starts at `at`.
    // Any reason to hand over is final: the full reader then reads the card, with the same result
    // the scan would have had, so the order in which the checks come does not matter.
    Scan scanCard(std::string_view w, bool final, std::size_t begin, std::size_t at, std::size_t &end,
                  std::size_t &lines)
    {
        const char *d = w.data();
        const std::size_t n = w.size();
        std::string_view version, nValue, uidValue;
        int versions = 0;
        std::size_t ownLines = 0, ownBytes = 0;
        bool haveN = false, haveUid = false;
        lines = 1;
        std::size_t p = at;
        // A physical line from `q`: where its content ends (before CR LF or LF) and where the next
        // one starts. No lone CR (nor CR CR LF), and valid UTF-8 (which it is as a whole when each
        // line is, line ends being ASCII).
        std::size_t e = 0, next = 0;
        const auto physical = [&](std::size_t q) -> Scan {
            const char *cr = nullptr;
            const char *high = nullptr;
            const char *lf = scanLine(d + q, d + n, cr, high);
            if (lf == d + n) {
                if (!final)
                    return Scan::NeedMore;
                e = next = n;
            } else {
                e = std::size_t(lf - d);
                next = e + 1;
                if (e > q && d[e - 1] == '\r')
                    --e;
            }
            if (cr && cr < d + e)
                return Scan::HandOver;
            if (high && !text::isValidUtf8(std::string_view(high, std::size_t(d + e - high))))
                return Scan::HandOver;
            ++lines;
            if (next >= n && !final)
                return Scan::NeedMore; // whether a fold follows is not known yet
            return Scan::Going;
        };
        const auto foldFollows = [&] { return next < n && (d[next] == ' ' || d[next] == '\t'); };
        for (;;) {
            if (p >= n)
                return final ? Scan::HandOver : Scan::NeedMore; // a card without END
            if (const Scan stop = physical(p); stop != Scan::Going)
                return stop;
            const std::size_t contentEnd = e;
            bool folded = foldFollows();
            const std::string_view first(d + p, contentEnd - p);
            if (!folded && first.size() == 9 && sameName(first, "END:VCARD")) {
                if (versions != 1 || version.size() != 3 || (version[0] != '3' && version[0] != '4') ||
                    version[1] != '.' || version[2] != '0')
                    return Scan::HandOver; // vCard 2.1 reads N by other rules; no VERSION is a problem
                end = next;
                summary.bytes = std::string_view(d + begin, next - begin);
                summary.offset = base + begin;
                if (haveUid)
                    unescapeInto(uidValue, summary.uid);
                else
                    summary.uid.clear();
                if (haveN) {
                    familyAndGiven(nValue, summary.familyName, summary.givenName);
                } else {
                    summary.familyName.clear();
                    summary.givenName.clear();
                }
                sink(summary);
                return Scan::Done;
            }
            if (++ownLines > limits.maxCardLines)
                return Scan::HandOver;
            if (first.empty())
                return Scan::HandOver; // a blank line, or a fold onto one
            // NAME or GROUP.NAME, then parameters, then ':' -- all on the first physical line.
            std::size_t j = p;
            while (j < contentEnd && nameChar(d[j]))
                ++j;
            if (j == p || j >= contentEnd)
                return Scan::HandOver;
            std::size_t nameAt = p;
            bool grouped = false;
            if (d[j] == '.') {
                nameAt = ++j;
                grouped = true;
                while (j < contentEnd && nameChar(d[j]))
                    ++j;
                if (j == nameAt || j >= contentEnd)
                    return Scan::HandOver;
            }
            if (d[j] != ';' && d[j] != ':')
                return Scan::HandOver;
            const std::string_view name(d + nameAt, j - nameAt);
            bool base64 = false;
            while (d[j] == ';') {
                const std::size_t start = ++j;
                bool quoted = false;
                while (j < contentEnd && (quoted || (d[j] != ';' && d[j] != ':'))) {
                    if (d[j] == '"')
                        quoted = !quoted;
                    ++j;
                }
                if (j >= contentEnd)
                    return Scan::HandOver;
                const std::string_view param(d + start, j - start);
                if (param.empty())
                    continue;
                const std::size_t eq =
                    std::size_t(std::find(param.begin(), param.end(), '=') - param.begin());
                if (eq == param.size()) {
                    if (isEncodingToken(trimBlanks(param)))
                        return Scan::HandOver;
                    continue;
                }
                const std::string_view paramName = param.substr(0, eq);
                if (paramName.empty() ||
                    !std::all_of(paramName.begin(), paramName.end(), [](char c) { return nameChar(c); }) ||
                    sameName(paramName, "CHARSET"))
                    return Scan::HandOver;
                if (sameName(paramName, "ENCODING")) {
                    const std::string_view value = param.substr(eq + 1);
                    if (base64 || !(sameName(value, "B") || sameName(value, "BASE64")))
                        return Scan::HandOver;
                    base64 = true;
                }
            }
            const std::size_t valueAt = j + 1;
            enum class Known { Other, N, Uid, Version };
            Known known = Known::Other;
            switch (name.size()) {
            case 1:
                known = (name[0] == 'N' || name[0] == 'n') ? Known::N : Known::Other;
                break;
            case 3:
                if (sameName(name, "END"))
                    return Scan::HandOver;
                known = sameName(name, "UID") ? Known::Uid : Known::Other;
                break;
            case 5:
                if (sameName(name, "BEGIN"))
                    return Scan::HandOver;
                break;
            case 7:
                known = !grouped && sameName(name, "VERSION") ? Known::Version : Known::Other;
                break;
            default:
                break;
            }
            const std::string_view firstValue(d + valueAt, contentEnd - valueAt);
            const std::string_view trimmed = trimBlanks(firstValue);
            if ((folded && trimmed.empty()) ||
                (!trimmed.empty() && (trimmed[0] == 'd' || trimmed[0] == 'D') &&
                 (startsWithIgnoringCase(trimmed, "data:") ||
                  (folded && trimmed.size() < 5 && startsWithIgnoringCase("data:", trimmed)))))
                return Scan::HandOver; // (a data: URI may go on on a fold)
            if (known == Known::Version) {
                if (versions++ > 0 || folded)
                    return Scan::HandOver;
                version = trimmed;
            } else if (base64) {
                if (known == Known::N || known == Known::Uid)
                    return Scan::HandOver;
                // Blanks and line ends count for nothing in base64: the raw bytes read as the
                // unfolded value.
                std::size_t count = 0;
                bool padding = false;
                if (!base64Piece(d + valueAt, d + contentEnd, count, padding))
                    return Scan::HandOver;
                if (folded) {
                    if (const Scan stop = base64Folds(d, n, final, next, count, padding, lines);
                        stop != Scan::Going)
                        return stop;
                }
                if (count % 4 == 1)
                    return Scan::HandOver; // a lone character at the end
            } else if ((known == Known::N && !haveN) || (known == Known::Uid && !haveUid)) {
                std::string_view &value = known == Known::N ? nValue : uidValue;
                (known == Known::N ? haveN : haveUid) = true;
                value = firstValue;
                if (folded) {
                    std::string &joined = known == Known::N ? nJoined : uidJoined;
                    joined.assign(firstValue);
                    while (folded) {
                        const std::size_t q = next;
                        if (const Scan stop = physical(q); stop != Scan::Going)
                            return stop;
                        joined.append(d + q + 1, e - q - 1);
                        folded = foldFollows();
                    }
                    value = joined;
                }
            } else {
                while (folded) {
                    if (const Scan stop = physical(next); stop != Scan::Going)
                        return stop;
                    folded = foldFollows();
                }
            }
            if ((ownBytes += next - p) > limits.maxCardBytes)
                return Scan::HandOver;
            p = next;
        }
    }

    // The folds of a base64 value, from the one at `next` on, in one pass: the lines as the scan
    // splits them (physical lines, no lone CR) and the base64 as base64Piece() reads it, most of it
    // sixteen octets at a time. `next` ends where the line after the value starts.
    static Scan base64Folds(const char *d, std::size_t n, bool final, std::size_t &next, std::size_t &count,
                            bool &padding, std::size_t &lines)
    {
        const Scan cut = final ? Scan::HandOver : Scan::NeedMore; // the input ends inside the card
        std::size_t i = next + 1;                                 // past the fold's blank
        for (;;) {
#if PELLUMO_VECTOR_SCAN
            if (!padding) {
                const std::size_t run = base64Run(d + i, d + n);
                i += run;
                count += run;
            }
#endif
            // An octet at a time up to the next character of the alphabet: line ends, folds, blanks.
            for (;;) {
                if (i >= n)
                    return cut;
                const char c = d[i];
                if (c == '\r' || c == '\n') {
                    std::size_t lf = i;
                    if (c == '\r') {
                        if (i + 1 >= n)
                            return cut;
                        if (d[i + 1] != '\n')
                            return Scan::HandOver; // a CR that ends no line
                        lf = i + 1;
                    }
                    ++lines;
                    next = lf + 1;
                    if (next >= n)
                        return cut; // whether a fold follows is not known, or nothing does and END is missing
                    if (d[next] != ' ' && d[next] != '\t')
                        return Scan::Going;
                    i = next + 1;
                    continue;
                }
                ++i;
                if (c == ' ' || c == '\t')
                    continue;
                if (c == '=') {
                    padding = true;
                    continue;
                }
                if (padding || !kBase64Char[static_cast<unsigned char>(c)])
                    return Scan::HandOver;
                ++count;
                break;
            }
        }
    }

    std::string file;
    Sink sink;
    std::vector<Problem> *problems;
    ReadLimits limits;
    std::unique_ptr<CardStream::State> full; // the full reader, once it took over
    bool encodingKnown = false;
    std::string buffer;   // the input from `base` on that is still needed
    std::size_t base = 0; // offset of buffer's first octet in the input
    std::size_t pos = 0;  // where the next line outside a card starts
    std::size_t wanted = 0;
    std::size_t line = 1; // of the line at `pos`
    std::size_t given = 0; // the end of the input handed in, as an offset
    // Joining a part read ahead (joinAt), and reading ahead (readAhead).
    std::size_t joinOffset = 0;
    std::function<ReadAhead()> join;
    bool jumped = false;
    bool stopAtUnusual = false;
    bool stopped = false;
    std::string nJoined, uidJoined; // a folded N or UID value, unfolded
    CardSummary summary;            // the last card's, its strings kept for the next
};

SummaryStream::SummaryStream(std::string_view file, Sink sink, std::vector<Problem> *problems,
                             const ReadLimits &limits)
    : d(std::make_unique<State>(file, std::move(sink), problems, limits))
{
}

SummaryStream::~SummaryStream() = default;

void SummaryStream::append(std::string_view bytes)
{
    d->feed(bytes, false);
}

void SummaryStream::finish(std::string_view last)
{
    d->feed(last, true);
}

std::size_t SummaryStream::problemsLeftOut() const
{
    return d->full ? d->full->run.problemsLeftOut() : 0;
}

bool SummaryStream::handedOver() const
{
    return d->full != nullptr;
}

void SummaryStream::joinAt(std::size_t offset, std::function<ReadAhead()> join)
{
    d->joinOffset = offset;
    d->join = std::move(join);
}

std::size_t SummaryStream::resumeAt() const
{
    return d->given;
}

std::unique_ptr<SummaryStream> SummaryStream::readAhead(std::size_t offset, Sink sink, const ReadLimits &limits)
{
    auto stream = std::make_unique<SummaryStream>(std::string_view(), std::move(sink), nullptr, limits);
    State &state = *stream->d;
    state.base = state.pos = state.wanted = state.given = offset;
    state.encodingKnown = true; // a byte order mark is looked for at the start of a file only
    state.stopAtUnusual = true;
    return stream;
}

bool SummaryStream::stopped() const
{
    return d->stopped;
}

SummaryStream::ReadAhead SummaryStream::readAheadResult() const
{
    return {d->pos, d->line - 1};
}

std::vector<Card> Reader::readAll(std::string_view bytes, std::string_view file, std::vector<Problem> *problems,
                                  std::size_t *problemsLeftOut)
{
    std::vector<Card> cards;
    CardStream stream(file, [&](Card &&card, std::size_t) { cards.push_back(std::move(card)); }, problems);
    stream.finish(bytes);
    if (problemsLeftOut)
        *problemsLeftOut = stream.problemsLeftOut();
    return cards;
}

std::vector<Property> Reader::properties(const Card &card)
{
    std::vector<Property> result;
    const std::size_t first = card.line == 0 ? 1 : card.line;
    bool found = false;
    const Run::Sink sink = [&](Card &&c, std::size_t, std::vector<Property> &&props) {
        // Cards nested without AGENT are handed out after the card around them; it comes first.
        if (!found && c.line == first) {
            result = std::move(props);
            found = true;
        }
    };
    const std::size_t depth = std::clamp<std::size_t>(card.depth_, 1, Run::kMaxDepth);
    Run run({}, first, nullptr, true, ReadLimits{}, Run::kMaxDepth - (depth - 1));
    run.process(card.source, 0, true, sink);
    return result;
}

namespace {

// The value of the line at `offset` of a 3.0 or 4.0 card when it is the common case, a line
// without parameters or anything to decode, which is read in place; else none. The value may lie
// in `unfolded`, when the line is folded.
std::optional<std::string_view> plainValueAt(std::string_view source, std::size_t line, bool crLines,
                                             std::uint32_t offset, std::string &unfolded)
{
    Scanner scanner(line, ReadLimits{}.maxCardBytes, crLines ? Ends::Cr : Ends::Lf);
    scanner.setWindow(source.substr(offset), 0, true);
    LogicalLine l;
    Parsed parsed;
    if (scanner.next(l) == Step::Line && split(l.text, parsed) == Shape::Ok && !parsed.oddName &&
        parsed.params.empty() && text::isValidUtf8(parsed.value) &&
        parsed.value.find('\r') == std::string_view::npos && !startsWithIgnoringCase(trim(parsed.value), "data:")) {
        if (!l.joined)
            return parsed.value;
        unfolded.assign(parsed.value); // the scanner's buffer goes with it
        return std::string_view(unfolded);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> Reader::textAt(const Card &card, std::uint32_t offset)
{
    if (offset >= card.source.size())
        return std::nullopt;
    // As decoding the line and unescaping its value gives it; a line break inside the value (a
    // file whose lines end in CR alone) is left to the decoding.
    if (!isVersion21(card.version)) {
        std::string unfolded;
        const std::optional<std::string_view> value =
            plainValueAt(card.source, card.line, card.crLines_, offset, unfolded);
        if (value && value->find('\n') == std::string_view::npos)
            return unescapeText(*value);
    }
    std::optional<Property> p = propertyAt(card, offset);
    if (!p)
        return std::nullopt;
    return p->text();
}

std::optional<std::string> Reader::componentAt(const Card &card, std::uint32_t offset, std::size_t index)
{
    if (offset >= card.source.size())
        return std::nullopt;
    // The common case, a 3.0 or 4.0 line without parameters or anything to decode, is read in place.
    if (!isVersion21(card.version)) {
        std::string unfolded;
        if (const std::optional<std::string_view> plain =
                plainValueAt(card.source, card.line, card.crLines_, offset, unfolded)) {
            const std::string_view value = *plain;
            std::size_t start = 0, part = 0;
            for (std::size_t i = 0; i <= value.size(); ++i) {
                if (i < value.size() && value[i] == '\\') {
                    ++i;
                    continue;
                }
                if (i >= value.size() || value[i] == ';') {
                    if (part == index)
                        return unescapeText(value.substr(start, std::min(i, value.size()) - start));
                    ++part;
                    start = i + 1;
                }
            }
            return std::string();
        }
    }
    std::optional<Property> p = propertyAt(card, offset);
    if (!p)
        return std::nullopt;
    std::vector<std::string> parts = p->components();
    return index < parts.size() ? std::move(parts[index]) : std::string();
}

std::optional<Property> Reader::propertyAt(const Card &card, std::uint32_t offset)
{
    if (offset >= card.source.size())
        return std::nullopt;
    Scanner scanner(card.line, ReadLimits{}.maxCardBytes, card.crLines_ ? Ends::Cr : Ends::Lf);
    scanner.setWindow(std::string_view(card.source).substr(offset), 0, true);
    LogicalLine l;
    if (scanner.next(l) != Step::Line)
        return std::nullopt;
    Run run({}, 1, nullptr, true, ReadLimits{});
    Property p;
    bool strict = true, problem = false;
    if (!run.decode(l.text, l.line, nullptr, isVersion21(card.version) ? Rules::V21 : Rules::V30,
                    card.version == "4.0", card.charset_, p, strict, problem))
        return std::nullopt;
    return p;
}

} // namespace pellumo::vcard
