/*
 * Parses vCard 2.1, 3.0 and 4.0 bytes into Card values and problem reports. Scanner turns bytes
 * into logical lines. Run::read keeps a stack of open cards and records only where each content
 * line is (RawLine); the lines are decoded into Property values by decode when finish closes the
 * card. Because decoding waits until then, a VERSION line anywhere in the card governs all of its
 * lines. readAll reads a file without keeping properties, properties reads a card's own source
 * again with them, and componentAt and propertyAt decode a single line at an offset stored in the
 * card.
 */
#include "platform/vcard/VCardReader.h"

#include "platform/vcard/VCardText.h"
#include "platform/vcard/VCardWriter.h"

#include <algorithm>
#include <cstring>

namespace pellumo::vcard {

namespace {

using text::equalsIgnoringCase;
using text::startsWithIgnoringCase;

// ASCII letters, digits, '-' and '_'; used for groups, property names and parameter names.
bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isBlank(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// An empty line is not base64, so a blank line ends an unindented base64 run; '=' is accepted
// anywhere in the line.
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

// "B" is the 3.0 name for base64; 8BIT and 7BIT count as tokens so that a bare 2.1 "8BIT" is not
// taken as a TYPE value.
bool isEncodingToken(std::string_view s)
{
    return equalsIgnoringCase(s, "QUOTED-PRINTABLE") || equalsIgnoringCase(s, "BASE64") ||
           equalsIgnoringCase(s, "8BIT") || equalsIgnoringCase(s, "7BIT") || equalsIgnoringCase(s, "B");
}

// One unfolded ("logical") line of the file.
struct LogicalLine
{
    // Either a view into the input bytes or, when lines were joined, into the scanner's scratch
    // buffer.
    std::string_view text;     // valid until the next call of Scanner::next
    std::size_t offset = 0;    // of its first octet
    std::size_t end = 0;       // just after the line end of its last physical line
    std::size_t line = 0;      // 1-based number of its first physical line
    bool crlf = true;          // every line end in it is CRLF (or the end of the file)
    bool softBreakCut = false; // a quoted-printable soft break ran into BEGIN/END:VCARD
};

// Splits bytes into physical lines (CRLF, LF or CR; the CR CR LF of some iOS versions counts as
// one) and joins them into logical lines: folds (a line starting with a space or tab),
// quoted-printable soft breaks and unindented vCard 2.1 base64 runs.
class Scanner
{
public:
    Scanner(std::string_view bytes, std::size_t firstLine) : bytes_(bytes), lineNo_(firstLine) {}

    // Example: "NOTE;ENCODING=QUOTED-PRINTABLE:a=" followed by "b" ends in '=' with
    // quoted-printable declared, so the scratch gets the first line, loses its '=' and gains "b",
    // giving "NOTE;ENCODING=QUOTED-PRINTABLE:ab".
    bool next(LogicalLine &out)
    {
        if (pos_ >= bytes_.size())
            return false;
        Physical p = physical(pos_);
        out.offset = pos_;
        out.line = lineNo_;
        out.crlf = p.crlf;
        out.softBreakCut = false;
        std::string_view first = bytes_.substr(pos_, p.contentEnd - pos_);
        advance(p);

        // The encoding parameter says whether soft breaks or bare base64 runs apply; it is looked
        // up only when a line could continue that way.
        int encoding = -1; // unknown; else 0 none, 1 quoted-printable, 2 base64
        // The encoding is computed at most once per logical line and from the first physical line
        // only, where the header stands.
        auto encodingIs = [&](int wanted) {
            if (encoding < 0) {
                const std::string e = encodingOf(first);
                encoding = e == "QUOTED-PRINTABLE" ? 1 : e == "BASE64" ? 2 : 0;
            }
            return encoding == wanted;
        };

        bool joined = false;
        std::string_view current = first;
        while (pos_ < bytes_.size()) {
            const Physical q = physical(pos_);
            const std::string_view nextText = bytes_.substr(pos_, q.contentEnd - pos_);
            // A quoted-printable soft break is tried first, then a fold, then a base64
            // continuation; the first that applies decides.
            if (!current.empty() && current.back() == '=' && encodingIs(1)) {
                // The card boundary line is left to be read as its own line, and the cut is
                // flagged so that the reader can report it.
                if (startsWithIgnoringCase(nextText, "END:VCARD") ||
                    startsWithIgnoringCase(nextText, "BEGIN:VCARD")) {
                    out.softBreakCut = true;
                    break;
                }
                // The scratch is filled only once a join happens; an unjoined line stays a view
                // into the input, which the reader uses to tell joined lines apart.
                if (!joined) {
                    scratch_.assign(current);
                    joined = true;
                }
                scratch_.pop_back(); // the soft break's '='
                scratch_.append(nextText);
            } else if (!nextText.empty() && (nextText.front() == ' ' || nextText.front() == '\t')) {
                if (!joined) {
                    scratch_.assign(current);
                    joined = true;
                }
                // A fold removes exactly one leading space or tab; any further blanks stay in the
                // value.
                scratch_.append(nextText.substr(1));
            } else if (isBase64Line(nextText) && encodingIs(2)) {
                if (!joined) {
                    scratch_.assign(current);
                    joined = true;
                }
                scratch_.append(nextText);
            } else {
                break;
            }
            // The joined line counts as CRLF only if every physical line in it ended in CRLF.
            out.crlf = out.crlf && q.crlf;
            advance(q);
            // Later checks, such as a trailing '=', look at the joined text so far, not at the
            // last physical line alone.
            current = scratch_;
        }
        out.text = joined ? std::string_view(scratch_) : first;
        out.end = pos_;
        return true;
    }

    [[nodiscard]] std::size_t position() const { return pos_; }

private:
    // contentEnd is where the line's text stops (before its line end); next is where the following
    // line starts.
    struct Physical
    {
        std::size_t contentEnd;
        std::size_t next;
        bool crlf;
    };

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
            // Inside double quotes ';' and ':' are part of the parameter.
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
                // Only the first value of a comma list counts; quotes are removed only when they
                // surround the whole value.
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

    Physical physical(std::size_t at)
    {
        // next() looks at the following line to decide whether to join it, then looks at it again
        // on its next call; caching the last result spares the second scan.
        if (at == peekAt_)
            return peek_; // each line is looked at once ahead and once when taken
        const char *data = bytes_.data();
        const std::size_t n = bytes_.size();
        const void *lf = std::memchr(data + at, '\n', n - at);
        const std::size_t nl = lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - data) : n;
        // The CR search stops at the LF, so a CR on a later line does not shorten this one.
        const void *cr = std::memchr(data + at, '\r', nl - at);
        Physical p;
        if (!cr) {
            // A last line without a line end stops at the end of the bytes and counts as CRLF.
            p = nl == n ? Physical{n, n, true} : Physical{nl, nl + 1, false};
        } else {
            const std::size_t i = static_cast<std::size_t>(static_cast<const char *>(cr) - data);
            std::size_t j = i;
            // Any run of CRs before an LF is one line end, CRLF only when exactly one CR. Example:
            // "a\r\r\nb" gives contentEnd 1, next 4, crlf false.
            while (j < n && data[j] == '\r')
                ++j;
            if (j < n && data[j] == '\n')
                p = {i, j + 1, j == i + 1};
            else
                p = {i, i + 1, false}; // a lone CR
        }
        peekAt_ = at;
        peek_ = p;
        return p;
    }

    void advance(const Physical &p)
    {
        pos_ = p.next;
        // Counts physical lines, so a logical line reports the number of its first physical line.
        ++lineNo_;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t lineNo_;
    std::string scratch_;
    std::size_t peekAt_ = std::string_view::npos;
    Physical peek_{};
};

// A logical line split into its parts, before any decoding.
struct Parsed
{
    std::string_view group;
    std::string_view name;
    std::vector<std::string_view> params; // raw "NAME=value" or bare "value"
    std::string_view value;
};

enum class Shape { Ok, NoColon, BadName };

// Example: "item1.EMAIL;TYPE=HOME:a@b" gives group "item1", name "EMAIL", params ["TYPE=HOME"] and
// value "a@b". The value is everything after the colon that ends the parameters, colons included.
Shape split(std::string_view line, Parsed &out)
{
    out.group = {};
    out.params.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    std::size_t nameStart = 0;
    while (i < n && isNameChar(line[i]))
        ++i;
    // Only one group level is read: in "a.b.c:x" the second '.' stops the name, giving BadName.
    if (i < n && line[i] == '.') {
        out.group = line.substr(0, i);
        nameStart = ++i;
        while (i < n && isNameChar(line[i]))
            ++i;
    }
    out.name = line.substr(nameStart, i - nameStart);
    // "foo" has no colon at all (NoColon); "FOO BAR:x" has one but the name stops at the space
    // (BadName).
    if (i >= n || (line[i] != ':' && line[i] != ';'))
        return line.find(':') == std::string_view::npos ? Shape::NoColon : Shape::BadName;
    // Catches ":x" (no name) and ".EMAIL:x" (a dot with nothing before it).
    if (out.name.empty() || (nameStart > 0 && out.group.empty()))
        return Shape::BadName;
    while (i < n && line[i] == ';') {
        const std::size_t start = ++i;
        bool quoted = false;
        while (i < n && (quoted || (line[i] != ';' && line[i] != ':'))) {
            if (line[i] == '"')
                quoted = !quoted;
            ++i;
        }
        // Empty parameters, as in "TEL;;WORK", are dropped.
        if (i > start)
            out.params.push_back(line.substr(start, i - start));
    }
    // The parameters ran to the end without a colon, for instance because of an unclosed quote.
    if (i >= n)
        return Shape::NoColon;
    out.value = line.substr(i + 1);
    return Shape::Ok;
}

// Single-text properties, where a vCard 2.1 ';' is a plain character. In every other property it
// separates components (N, ADR, ORG, the X-IRMC-N reading of SOUND, X- properties ...).
bool isSingleText(std::string_view name)
{
    // Names are compared exactly, so callers pass the upper-cased name.
    static constexpr std::string_view kNames[] = {
        "FN",          "NOTE",  "TITLE",    "ROLE", "LABEL", "EMAIL",  "URL", "TEL", "UID",       "MAILER",
        "SORT-STRING", "CLASS", "NICKNAME", "BDAY", "REV",   "PRODID", "TZ",  "KEY", "CATEGORIES"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// vCard 2.1 text to the 3.0 escaped form.
std::string from21(std::string_view in, bool structured, bool list)
{
    // Example: NOTE "a;b,c" gives "a\;b\,c", while N "Doe;John" keeps its ';' as a component
    // separator. "\:" becomes ":", "\n" stays, any other backslash (a trailing one too) is
    // doubled, and a raw CR LF pair becomes one "\n".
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
    // A CR LF pair gives a single "\n"; existing escapes are left as they are.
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
    // "^n" and "^N" give a newline, "^^" a caret and "^'" a double quote; any other caret, and one
    // at the very end, is kept.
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
    // Without a slash the whole media type is used: "png" gives "PNG".
    std::string type(trim(slash == std::string_view::npos ? mediaType : mediaType.substr(slash + 1)));
    text::toUpper(type);
    return type;
}

// V21 covers 2.1, 2.0 and a missing version; every other version, 4.0 included, reads with V30.
enum class Rules { V21, V30 };

// A content line kept until its card ends: where it is, not a copy (folded lines, which are not
// contiguous in the file, are copied into the card's arena).
struct RawLine
{
    std::size_t offset = 0; // in the bytes being read
    std::size_t length = 0;
    // npos means the text lies in the input at offset; otherwise it lies in the card's arena at
    // arenaAt.
    std::size_t arenaAt = std::string::npos;
    std::size_t line = 0;
    bool plain = false; // nothing to decode that could fail: no encoding, charset or data: URI
    bool hasNested = false;
    std::string nested; // for an AGENT holding a 2.1 nested card: that card as escaped 3.0 text
};

struct OpenCard
{
    std::size_t begin = 0;
    std::size_t line = 0;
    std::vector<RawLine> lines;
    std::string arena;
    std::string version;
    // Number of VERSION lines seen; the first one sets version, any further one is reported.
    int versions = 0;
    bool clean = true;    // no blank line, no nesting, only CRLF line ends
    bool problem = false; // a problem was reported inside it
    int agentOf = -1;     // index of the AGENT line of the parent that this card belongs to
    bool strict = true;   // every plain line is valid 3.0 (no bare 2.1 parameters)
    bool hasN = false;
    bool hasFN = false;
    // Offsets into the whole input; finish turns them into offsets into the card's own source.
    std::size_t nAt = std::string::npos;
    std::size_t uidAt = std::string::npos;
};

} // namespace

// Holds the stack of open cards, innermost at the back, while read walks the logical lines; finish
// pops a card, decodes its lines and hands it to the sink or, for a 2.1 AGENT card, to its parent.
class Reader::Run
{
public:
    static constexpr std::size_t kMaxDepth = 3; // a card, an AGENT's card and one inside that

    // `maxDepth` is kMaxDepth when reading a file; a card read again from its own bytes gets what
    // was left of it where the card stood, so that it nests exactly as it did in the file.
    Run(std::string_view bytes, std::string_view file, std::size_t firstLine, std::vector<Problem> *problems,
        bool wantProperties, std::size_t maxDepth = kMaxDepth)
        : bytes_(bytes), file_(file), firstLine_(firstLine), problems_(problems),
          wantProperties_(wantProperties), maxDepth_(maxDepth)
    {
    }

    // Reads everything; `sink` gets each finished top-level card with its properties.
    void read(const std::function<void(Card &&, std::vector<Property> &&)> &sink)
    {
        // Kept as a pointer so that finish can reach the sink; it refers to the caller's function
        // and is used only during read.
        sink_ = &sink;
        Scanner scanner(bytes_, firstLine_);
        LogicalLine l;
        // Text outside cards is reported once per stretch, until the next BEGIN:VCARD.
        bool inJunk = false;
        Parsed parsed;
        while (scanner.next(l)) {
            // A blank line inside a card keeps the card from being taken as it is; outside a card
            // it is ignored.
            if (isBlank(l.text)) {
                if (!stack_.empty())
                    stack_.back().clean = false;
                continue;
            }
            const Shape shape = split(l.text, parsed);
            const bool isBegin = shape == Shape::Ok && parsed.group.empty() &&
                                 equalsIgnoringCase(parsed.name, "BEGIN") &&
                                 equalsIgnoringCase(trim(parsed.value), "VCARD");
            const bool isEnd = shape == Shape::Ok && parsed.group.empty() &&
                               equalsIgnoringCase(parsed.name, "END") &&
                               equalsIgnoringCase(trim(parsed.value), "VCARD");
            if (stack_.empty()) {
                if (isBegin) {
                    open(l);
                    inJunk = false;
                } else if (isEnd) {
                    report(l.line, "END:VCARD without BEGIN:VCARD");
                } else if (!inJunk) {
                    report(l.line, "text outside a card, ignored");
                    inJunk = true;
                }
                continue;
            }
            OpenCard &top = stack_.back();
            if (!l.crlf)
                top.clean = false;
            if (l.softBreakCut) {
                report(l.line, "quoted-printable value ends in a soft line break");
                top.problem = true;
            }
            if (isBegin) {
                // At the depth limit a BEGIN closes the top card at this line and opens the new
                // one at the same level. Example with a limit of 3: a fourth BEGIN without any END
                // finishes the third card just before it.
                if (stack_.size() >= maxDepth_) {
                    // Cards nest at most this deep: a run of cards without END would otherwise
                    // make every card's bytes hold all the cards after it.
                    report(top.line, "BEGIN:VCARD without END:VCARD");
                    top.problem = true;
                    finish(l.offset);
                    open(l);
                    continue;
                }
                // A 2.1 card right after an empty AGENT line, the last line kept, becomes that
                // AGENT's value; agentOf remembers which line.
                if (!top.lines.empty() && !top.lines.back().hasNested &&
                    isEmptyAgent(textOf(top, top.lines.back())) && top.version != "3.0" &&
                    top.version != "4.0") {
                    const int agent = static_cast<int>(top.lines.size()) - 1;
                    top.clean = false;
                    open(l);
                    stack_.back().agentOf = agent;
                } else if (top.version == "3.0" || top.version == "4.0") {
                    report(top.line, "BEGIN:VCARD without END:VCARD");
                    top.problem = true;
                    finish(l.offset);
                    open(l);
                } else {
                    top.clean = false; // a vCard 2.1 card nested without AGENT: read as a card of its own
                    open(l);
                }
                continue;
            }
            if (isEnd) {
                // The END line's own line end belongs to the card's bytes.
                finish(l.end);
                continue;
            }
            if (shape == Shape::NoColon) {
                report(l.line, "line without a colon, ignored");
                top.problem = true;
                continue;
            }
            if (shape == Shape::BadName) {
                report(l.line, "invalid property name, line ignored");
                top.problem = true;
                continue;
            }
            if (parsed.group.empty() && equalsIgnoringCase(parsed.name, "VERSION")) {
                // The first VERSION sets the rules for every line of the card, including the lines
                // before it, since decoding waits until finish.
                if (top.versions++ == 0)
                    top.version = std::string(trim(parsed.value));
                else {
                    report(l.line, "more than one VERSION");
                    top.problem = true;
                }
                continue;
            }
            if (parsed.group.empty() &&
                (equalsIgnoringCase(parsed.name, "BEGIN") || equalsIgnoringCase(parsed.name, "END"))) {
                // Only the first 40 bytes of the line are quoted in the message.
                report(l.line, "unexpected " + std::string(l.text.substr(0, 40)) + ", ignored");
                top.problem = true;
                continue;
            }
            RawLine raw;
            raw.offset = l.offset;
            raw.length = l.text.size();
            raw.line = l.line;
            // A joined line is a view into the scanner's scratch, which the next line overwrites,
            // so its text is copied into the card's arena.
            if (l.text.data() != bytes_.data() + l.offset) { // joined from several lines
                raw.arenaAt = top.arena.size();
                top.arena.append(l.text);
            }
            raw.plain = isPlain(parsed, top.strict);
            // These are matched regardless of group, so "item1.N" counts as N too.
            if (equalsIgnoringCase(parsed.name, "N")) {
                if (!top.hasN)
                    top.nAt = l.offset;
                top.hasN = true;
            } else if (equalsIgnoringCase(parsed.name, "FN")) {
                top.hasFN = true;
            } else if (equalsIgnoringCase(parsed.name, "UID") && top.uidAt == std::string::npos) {
                top.uidAt = l.offset;
            }
            top.lines.push_back(std::move(raw));
        }
        // Cards still open at the end of the bytes are finished there, innermost first, each one
        // reported.
        while (!stack_.empty()) {
            report(stack_.back().line, "BEGIN:VCARD without END:VCARD");
            stack_.back().problem = true;
            finish(bytes_.size());
        }
    }

    // Decodes one raw line with the card's rules. False when the property is dropped.
    bool decode(std::string_view line, std::size_t lineNo, const std::string *nested, Rules rules, bool v40,
                Property &p, bool &strict30, bool &problem)
    {
        Parsed parsed;
        // Lines that do not split were already reported by read, so they are dropped here without
        // another report.
        if (split(line, parsed) != Shape::Ok)
            return false;
        p.group.assign(parsed.group);
        p.name.assign(parsed.name);
        text::toUpper(p.name);
        p.parameters.clear();
        p.binary = false;
        p.line = lineNo;
        p.value.clear();

        std::string encoding;
        std::string charset;
        for (std::string_view rawParam : parsed.params) {
            const std::size_t eq = rawParam.find('=');
            if (eq == std::string_view::npos) {
                // A bare parameter is 2.1 syntax, so the card cannot be kept as strict 3.0.
                strict30 = false;
                if (isEncodingToken(trim(rawParam))) {
                    encoding = std::string(trim(rawParam));
                    text::toUpper(encoding);
                    continue;
                }
                // A vCard 2.1 bare type: TEL;WORK;VOICE becomes one TYPE=WORK,VOICE.
                std::string value(trim(rawParam));
                // Consecutive bare types merge: TEL;WORK;VOICE gives TYPE=WORK,VOICE. After a
                // NAME=value parameter a new TYPE starts, so TEL;TYPE=WORK;HOME gives two TYPE
                // parameters.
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
            if (param.name.empty() || !std::all_of(param.name.begin(), param.name.end(), isNameChar)) {
                report(lineNo, "invalid parameter name in " + p.name + ", parameter dropped");
                problem = true;
                continue;
            }
            text::toUpper(param.name);
            splitValues(rawParam.substr(eq + 1), v40, param.values);
            // ENCODING and CHARSET are consumed rather than kept as parameters, and only their
            // first value counts.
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
        // Cleared so that the first bare parameter of the next property does not join this one's
        // TYPE.
        lastWasBare_ = false;
        if (!charset.empty() && !equalsIgnoringCase(charset, "UTF-8"))
            strict30 = false;
        // Parameter values that are not UTF-8 go through CHARSET when one is given, else through
        // Windows-1252.
        for (Parameter &param : p.parameters)
            for (std::string &v : param.values)
                if (!text::isValidUtf8(v)) {
                    std::string converted;
                    if (charset.empty() || !text::toUtf8(v, charset, converted)) {
                        report(lineNo,
                               "invalid UTF-8 in a parameter of " + p.name + ", read as Windows-1252");
                        problem = true;
                        converted.clear();
                        text::windows1252ToUtf8(v, converted);
                    }
                    v = std::move(converted);
                }

        std::string bytes;
        bool quotedPrintable = false;
        // Quoted-printable bytes are only decoded here; the charset is applied with the other text
        // below.
        if (encoding == "QUOTED-PRINTABLE") {
            strict30 = false;
            quotedPrintable = true;
            text::quotedPrintableDecode(parsed.value, bytes);
        } else if (encoding == "B" || encoding == "BASE64") {
            if (encoding != "B")
                strict30 = false;
            // When properties are not kept, the base64 is only checked and the value stays empty.
            if (!(decodeBinary_ ? text::base64Decode(parsed.value, p.value)
                                : text::base64Valid(parsed.value))) {
                report(lineNo, "bad base64 in " + p.name + ", property dropped");
                problem = true;
                return false;
            }
            p.binary = true;
        } else if (startsWithIgnoringCase(trim(parsed.value), "data:")) {
            // data:[<media type>][;base64],<data>
            const std::string_view uri = trim(parsed.value);
            const std::size_t comma = uri.find(',');
            // Without a comma meta is empty, so the URI is kept as text.
            const std::string_view meta = uri.substr(5, comma == std::string_view::npos ? 0 : comma - 5);
            if (comma != std::string_view::npos && meta.size() >= 7 &&
                equalsIgnoringCase(meta.substr(meta.size() - 7), ";base64")) {
                strict30 = false;
                if (!text::base64Decode(uri.substr(comma + 1), p.value)) {
                    report(lineNo, "bad base64 in " + p.name + ", property dropped");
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
                bytes.assign(parsed.value);
            }
        } else {
            bytes.assign(parsed.value);
        }
        // An AGENT that held a nested card takes the prepared text of that card as its value,
        // after its parameters were read.
        if (nested) {
            p.value = *nested;
            return true;
        }
        if (p.binary)
            return true;

        // Text: to UTF-8, then to the 3.0 escaped form.
        std::string utf8;
        const std::string_view source = bytes;
        if (!charset.empty()) {
            if (!text::toUtf8(source, charset, utf8)) {
                report(lineNo, p.name + " is not valid " + charset + ", read as Windows-1252");
                problem = true;
                utf8.clear();
                text::windows1252ToUtf8(source, utf8);
            }
        } else if (text::isValidUtf8(source)) {
            utf8 = std::move(bytes);
        } else {
            report(lineNo, "invalid UTF-8 in " + p.name + ", read as Windows-1252");
            problem = true;
            text::windows1252ToUtf8(source, utf8);
        }
        // 2.1 values become 3.0 escaped text: structured unless single-text, comma lists only for
        // CATEGORIES and NICKNAME.
        if (rules == Rules::V21)
            p.value = from21(utf8, !isSingleText(p.name), p.name == "CATEGORIES" || p.name == "NICKNAME");
        else if (quotedPrintable || utf8.find_first_of("\r\n") != std::string::npos)
            p.value = escapeBreaks(utf8);
        else
            p.value = std::move(utf8);
        return true;
    }

    // Ends the card on top of the stack; its bytes run up to `end`.
    void finish(std::size_t end)
    {
        OpenCard card = std::move(stack_.back());
        stack_.pop_back();
        if (card.versions == 0) {
            report(card.line, "card without VERSION");
            card.problem = true;
        }
        // The rules come from the card's first VERSION; a card without one reads as 2.1.
        const Rules rules =
            card.version == "2.1" || card.version == "2.0" || card.version.empty() ? Rules::V21 : Rules::V30;
        const bool v40 = card.version == "4.0";
        // strict30 starts true only for a clean, strict 3.0 card with exactly one VERSION; decode
        // can still clear it line by line.
        bool strict30 = card.clean && card.strict && card.version == "3.0" && card.versions == 1;
        const std::string_view bytes = bytes_.substr(card.begin, end - card.begin);
        // A card counts as an AGENT value only while its parent is still open.
        const bool nested = card.agentOf >= 0 && !stack_.empty();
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
            const bool kept = decode(textOf(card, raw), raw.line, raw.hasNested ? &raw.nested : nullptr,
                                     rules, v40, p, strict30, problem);
            card.problem = card.problem || problem;
            if (kept && wantProperties)
                props.push_back(std::move(p));
        }
        Card result;
        // Offsets are stored relative to the card's own source.
        if (card.nAt != std::string::npos)
            result.nAt_ = static_cast<std::uint32_t>(card.nAt - card.begin);
        if (card.uidAt != std::string::npos)
            result.uidAt_ = static_cast<std::uint32_t>(card.uidAt - card.begin);
        if (nested) {
            // A vCard 2.1 AGENT: the nested card becomes the AGENT's value, written as 3.0 text.
            std::string text;
            std::string error;
            if (Writer::writeProperties(props, text, &error)) {
                // The writer's trailing line end is removed and its folds undone, so the nested
                // card becomes one long line of text.
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                std::string unbroken;
                for (std::size_t i = 0; i < text.size(); ++i) {
                    // Example: "NOTE:ab\r\n c" becomes "NOTE:abc".
                    if (text[i] == '\r' && i + 2 < text.size() && text[i + 1] == '\n' && text[i + 2] == ' ') {
                        i += 2; // unfold: the outer writer folds the AGENT line as a whole
                        continue;
                    }
                    unbroken.push_back(text[i]);
                }
                RawLine &agent = stack_.back().lines[static_cast<std::size_t>(card.agentOf)];
                // escapeText turns the nested card's line ends and separators into escapes, so the
                // whole card fits in one AGENT value.
                agent.nested = escapeText(unbroken);
                agent.hasNested = true;
                agent.plain = false;
            }
            // A problem inside the nested card marks its parent too.
            if (card.problem)
                stack_.back().problem = true;
            recycle(card);
            return;
        }
        result.version = card.version;
        result.line = card.line;
        // One more than the cards still open, so 1 for a top-level card; properties uses it to
        // read the card again with the same depth left.
        result.depth_ = static_cast<std::uint8_t>(stack_.size() + 1);
        result.source.assign(bytes);
        // The card may be copied as it is only when it is strict 3.0 with N and FN, has no
        // reported problem and its bytes are valid UTF-8.
        result.asIs_ = strict30 && !card.problem && card.hasN && card.hasFN &&
                       (wantProperties ? text::isValidUtf8(bytes) : utf8);
        recycle(card);
        (*sink_)(std::move(result), std::move(props));
    }

private:
    std::string_view textOf(const OpenCard &card, const RawLine &raw) const
    {
        return raw.arenaAt == std::string::npos
                   ? bytes_.substr(raw.offset, raw.length)
                   : std::string_view(card.arena).substr(raw.arenaAt, raw.length);
    }

    // True when decoding the line cannot report a problem beyond invalid UTF-8 (no encoding, no
    // charset, no data: URI, valid parameter names). Clears `strict` for bare 2.1 parameters.
    static bool isPlain(const Parsed &parsed, bool &strict)
    {
        bool plain = true;
        for (std::string_view param : parsed.params) {
            const std::size_t eq = param.find('=');
            if (eq == std::string_view::npos) {
                strict = false;
                if (isEncodingToken(trim(param)))
                    plain = false;
                continue;
            }
            const std::string_view name = trim(param.substr(0, eq));
            // ENCODING and CHARSET need decoding that can fail, and an invalid name is reported by
            // decode, so none of these lines is plain.
            if (name.empty() || !std::all_of(name.begin(), name.end(), isNameChar) ||
                equalsIgnoringCase(name, "ENCODING") || equalsIgnoringCase(name, "CHARSET"))
                plain = false;
            // A value that ends in a backslash once unquoted (LABEL=\"...\", as some programs
            // escape a quote) is read apart differently by other readers: the writer mends it, so
            // the card is not copied as it is.
            if (param.find('\\', eq) != std::string_view::npos) {
                std::vector<std::string> values;
                splitValues(param.substr(eq + 1), false, values);
                for (const std::string &v : values)
                    if (!v.empty() && v.back() == '\\')
                        strict = false;
            }
        }
        if (startsWithIgnoringCase(trim(parsed.value), "data:"))
            plain = false;
        return plain;
    }

    // Keeps the buffers of a finished card for the next one.
    void recycle(OpenCard &card)
    {
        // Clearing before the move keeps the allocated capacity for the next card while dropping
        // the contents.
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

    // Quotes are removed and commas inside them kept: WORK,"a,b" gives ["WORK", "a,b"]. An empty
    // input gives one empty value and "a," gives ["a", ""].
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

    void open(const LogicalLine &l)
    {
        OpenCard card;
        card.lines = std::move(spareLines_);
        card.arena = std::move(spareArena_);
        card.lines.clear();
        card.arena.clear();
        card.begin = l.offset;
        card.line = l.line;
        // A card starts clean only if its BEGIN line ends in CRLF; read clears clean for any later
        // line that does not.
        card.clean = l.crlf;
        stack_.push_back(std::move(card));
    }

    void report(std::size_t line, std::string message)
    {
        if (problems_)
            problems_->push_back(Problem{std::string(file_), line, std::move(message)});
    }

    std::string_view bytes_;
    std::string_view file_;
    std::size_t firstLine_;
    std::vector<Problem> *problems_;
    std::vector<OpenCard> stack_;
    const std::function<void(Card &&, std::vector<Property> &&)> *sink_ = nullptr;
    bool lastWasBare_ = false;
    bool wantProperties_;
    bool decodeBinary_ = true;
    std::size_t maxDepth_;
    std::vector<RawLine> spareLines_;
    std::string spareArena_;
};

// Cards come back in file order without properties, problems sorted by line.
std::vector<Card> Reader::readAll(std::string_view bytes, std::string_view file,
                                  std::vector<Problem> *problems)
{
    // A UTF-8 byte order mark is not part of the first card.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::vector<Card> cards;
    // Room for every card up front: growing the vector would briefly need twice its memory.
    std::size_t estimate = 0;
    // Counts "BEGIN:" case-sensitively; this is only a size hint.
    for (std::size_t at = bytes.find("BEGIN:"); at != std::string_view::npos;
         at = bytes.find("BEGIN:", at + 6))
        ++estimate;
    cards.reserve(estimate);
    // A 2.1 card nested without AGENT finishes before its parent, so a line number smaller than
    // the last one shows that cards came out of order.
    bool nested = false;
    std::size_t lastLine = 0;
    std::function<void(Card &&, std::vector<Property> &&)> sink = [&](Card &&card, std::vector<Property> &&) {
        if (card.line < lastLine)
            nested = true;
        lastLine = card.line;
        cards.push_back(std::move(card));
    };
    Run run(bytes, file, 1, problems, false);
    run.read(sink);
    if (nested)
        std::stable_sort(cards.begin(), cards.end(),
                         [](const Card &a, const Card &b) { return a.line < b.line; });
    // Problems are reported as cards finish, often with the card's first line, so they are sorted
    // by line here.
    if (problems)
        std::stable_sort(problems->begin(), problems->end(),
                         [](const Problem &a, const Problem &b) { return a.line < b.line; });
    return cards;
}

std::vector<Property> Reader::properties(const Card &card)
{
    std::vector<Property> result;
    std::size_t first = 0;
    bool found = false;
    std::function<void(Card &&, std::vector<Property> &&)> sink = [&](Card &&c,
                                                                      std::vector<Property> &&props) {
        // Cards nested without AGENT come out before their parent; the card itself starts the source.
        if (!found && c.line == first) {
            result = std::move(props);
            found = true;
        }
    };
    first = card.line == 0 ? 1 : card.line;
    const std::size_t depth = std::clamp<std::size_t>(card.depth_, 1, Run::kMaxDepth);
    // Example: a card read at depth 2 is read again with a limit of 2, so its nesting ends where
    // it ended in the file.
    Run run(card.source, {}, first, nullptr, true, Run::kMaxDepth - (depth - 1));
    run.read(sink);
    return result;
}

std::optional<std::string> Reader::componentAt(const Card &card, std::uint32_t offset, std::size_t index)
{
    if (offset >= card.source.size())
        return std::nullopt;
    // The common case, a 3.0 or 4.0 line without parameters or anything to decode, is read in place.
    const bool v21 = card.version == "2.1" || card.version == "2.0" || card.version.empty();
    if (!v21) {
        Scanner scanner(std::string_view(card.source).substr(offset), card.line);
        LogicalLine l;
        Parsed parsed;
        if (scanner.next(l) && split(l.text, parsed) == Shape::Ok && parsed.params.empty() &&
            text::isValidUtf8(parsed.value) && !startsWithIgnoringCase(parsed.value, "data:")) {
            const std::string_view value = parsed.value;
            std::size_t start = 0, part = 0;
            for (std::size_t i = 0; i <= value.size(); ++i) {
                // A backslash skips the next character, so "\;" does not split components.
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
            // An index past the last component gives an empty string rather than nullopt.
            return std::string();
        }
    }
    std::optional<Property> p = propertyAt(card, offset);
    if (!p)
        return std::nullopt;
    std::vector<std::string> parts = p->components();
    // Also here an index past the last component gives an empty string.
    return index < parts.size() ? std::move(parts[index]) : std::string();
}

// Decodes the single logical line at offset with the card's version rules; problems are not
// collected.
std::optional<Property> Reader::propertyAt(const Card &card, std::uint32_t offset)
{
    if (offset >= card.source.size())
        return std::nullopt;
    Scanner scanner(std::string_view(card.source).substr(offset), card.line);
    LogicalLine l;
    if (!scanner.next(l))
        return std::nullopt;
    // An empty Run is enough: decode uses only its decoding flags and its problem list, which is
    // null here.
    Run run({}, {}, 1, nullptr, true);
    Property p;
    bool strict = true, problem = false;
    const bool v21 = card.version == "2.1" || card.version == "2.0" || card.version.empty();
    if (!run.decode(l.text, l.line, nullptr, v21 ? Rules::V21 : Rules::V30, card.version == "4.0", p, strict,
                    problem))
        return std::nullopt;
    return p;
}

} // namespace pellumo::vcard
