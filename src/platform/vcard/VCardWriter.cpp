/*
 * Renders cards as vCard 3.0 text. write copies an unchanged card's source. Otherwise it decodes
 * the properties, and writeProperties rebuilds the card inside BEGIN, VERSION:3.0 and END, adding
 * N and FN derived from other properties when they are absent. appendProperty turns each property
 * into one logical line: it renames names outside the grammar to X- names, quotes parameter
 * values, base64-encodes binary values and escapes line breaks. appendFolded then splits that line
 * into CRLF-terminated physical lines.
 */
#include "platform/vcard/VCardWriter.h"

#include "platform/vcard/VCardText.h"

#include <algorithm>

namespace pellumo::vcard {

namespace {

// Maximum length of a physical line before its CRLF, as passed to utf8Prefix.
constexpr std::size_t kLineLimit = 75;

// The name grammar is one or more ASCII letters, digits, '-' or '_'. It checks group, property and
// parameter names, and single characters in xName.
bool isValidName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

// A parameter value as RFC 2426 allows it: quoted when it holds ';', ':' or ','. A double quote or
// a line break cannot be written in 3.0 at all; they become ' and a space.
void appendParamValue(std::string_view value, std::string &out)
{
    std::string clean;
    clean.reserve(value.size());
    for (char c : value) {
        if (c == '"')
            clean.push_back('\'');
        else if (c == '\r' || c == '\n' || (static_cast<unsigned char>(c) < 0x20 && c != '\t'))
            clean.push_back(' ');
        else
            clean.push_back(c);
    }
    // Quoting is decided after cleaning, so the quotes added here are the only double quotes in
    // the result; for example a,b becomes "a,b".
    const bool quote = clean.find_first_of(";:,") != std::string::npos;
    if (quote)
        out.push_back('"');
    out += clean;
    if (quote)
        out.push_back('"');
}

// The image type of raw bytes, for a binary value that came without one.
std::string sniffType(std::string_view bytes)
{
    // Recognises JPEG, PNG, GIF and WEBP by their leading signature bytes. Anything else gives an
    // empty string, and then no TYPE is added.
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF")
        return "JPEG";
    if (bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n")
        return "PNG";
    if (bytes.substr(0, 4) == "GIF8")
        return "GIF";
    if (bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP")
        return "WEBP";
    return {};
}

// A text value must not carry a raw line break: it would end the line.
void appendTextValue(std::string_view value, std::string &out)
{
    // Without a line break the value is appended unchanged.
    if (value.find_first_of("\r\n") == std::string_view::npos) {
        out += value;
        return;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            // CRLF counts as one break, so "a\r\nb" becomes a\nb with one escape; a lone CR or LF
            // also becomes \n.
            if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else {
            out.push_back(value[i]);
        }
    }
}

// An X- name for a name outside the grammar ("X-GOOGLE TALK" -> "X-GOOGLE-TALK"): every run of
// other characters becomes one '-'.
std::string xName(std::string_view name)
{
    // No prefix is added when the name already starts with X- in any case, and lowercase letters
    // are uppercased; "x-foo bar" gives X-FOO-BAR.
    std::string out = text::startsWithIgnoringCase(name, "X-") ? "" : "X-";
    for (char c : name) {
        if (isValidName(std::string_view(&c, 1)))
            out.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
        else if (out.back() != '-')
            out.push_back('-');
    }
    // Trailing dashes are trimmed down to the two-character prefix; a name that leaves only "X-"
    // becomes X-PROPERTY.
    while (out.size() > 2 && out.back() == '-')
        out.pop_back();
    return out.size() > 2 ? out : "X-PROPERTY";
}

bool appendProperty(const Property &p, std::string &line, std::string *error)
{
    // An invalid group fails the whole card, whereas an invalid property name is renamed instead.
    if (!p.group.empty() && !isValidName(p.group)) {
        if (error)
            *error = "group name \"" + p.group + "\" is not valid";
        return false;
    }
    line.clear();
    if (!p.group.empty()) {
        line += p.group;
        line.push_back('.');
    }
    // A name outside the grammar is written as an X- name; X-ORIGINAL-NAME keeps it as it was.
    const bool renamed = !isValidName(p.name);
    line += renamed ? xName(p.name) : p.name;
    if (renamed) {
        line += ";X-ORIGINAL-NAME=";
        appendParamValue(p.name, line);
    }
    bool hasType = false;
    // Binary values always get ENCODING=b here, so any VALUE or ENCODING parameter they carry is
    // skipped in the loop below.
    if (p.binary)
        line += ";ENCODING=b";
    for (const Parameter &param : p.parameters) {
        if (!isValidName(param.name)) {
            if (error)
                *error = "parameter name \"" + param.name + "\" of " + p.name + " is not valid";
            return false;
        }
        if (p.binary && (text::equalsIgnoringCase(param.name, "VALUE") ||
                         text::equalsIgnoringCase(param.name, "ENCODING")))
            continue;
        if (text::equalsIgnoringCase(param.name, "TYPE"))
            hasType = true;
        line.push_back(';');
        line += param.name;
        line.push_back('=');
        // Several values are joined with commas, and each is quoted on its own when needed; values
        // home and work give TYPE=home,work.
        for (std::size_t i = 0; i < param.values.size(); ++i) {
            if (i > 0)
                line.push_back(',');
            appendParamValue(param.values[i], line);
        }
    }
    // The type is sniffed from the bytes only when no TYPE parameter was written.
    if (p.binary && !hasType) {
        const std::string type = sniffType(p.value);
        if (!type.empty())
            line += ";TYPE=" + type;
    }
    line.push_back(':');
    if (p.binary)
        text::base64Encode(p.value, line);
    else
        appendTextValue(p.value, line);
    return true;
}

// Empty parts are skipped, so there are no doubled spaces: {"", "Ann", "", "Lee"} gives "Ann Lee".
std::string joinNonEmpty(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string &part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out.push_back(' ');
        out += part;
    }
    return out;
}

// FN from N (prefix, given, additional, family, suffix), else from ORG, EMAIL or TEL.
std::string derivedFormattedName(const std::vector<Property> &properties)
{
    for (const Property &p : properties)
        if (p.name == "N") {
            std::vector<std::string> c = p.components();
            // resize pads a short N with empty components. For N:Lee;Ann;;Dr.; the join order
            // 3,1,2,0,4 gives "Dr. Ann Lee". An N that yields nothing lets the loop try the next
            // N.
            c.resize(5);
            std::string name = joinNonEmpty({c[3], c[1], c[2], c[0], c[4]});
            if (!name.empty())
                return escapeText(name);
        }
    // The fallbacks are tried in the order ORG, EMAIL, TEL, each across all properties. The first
    // non-binary one with a non-empty first component wins; if none qualifies, FN is written
    // empty.
    for (const char *fallback : {"ORG", "EMAIL", "TEL"})
        for (const Property &p : properties)
            if (p.name == fallback && !p.binary) {
                std::vector<std::string> c = p.components();
                if (!c.empty() && !c.front().empty())
                    return escapeText(c.front());
            }
    return {};
}

// N from FN: the last word is the family name, the words before it the given name.
std::string derivedName(const std::vector<Property> &properties)
{
    for (const Property &p : properties)
        if (p.name == "FN") {
            // "Ann Marie Lee " is trimmed and gives Lee;Ann Marie;;;. A single word such as "Cher"
            // gives ;Cher;;;, so it becomes the given name. Without FN, the result is five empty
            // components.
            std::string fn = p.text();
            while (!fn.empty() && fn.back() == ' ')
                fn.pop_back();
            const std::size_t space = fn.rfind(' ');
            std::string given = space == std::string::npos ? fn : fn.substr(0, space);
            while (!given.empty() && given.back() == ' ')
                given.pop_back();
            std::string n = space == std::string::npos ? std::string() : escapeText(fn.substr(space + 1));
            n.push_back(';');
            n.append(escapeText(given));
            n.append(";;;");
            return n;
        }
    return ";;;;";
}

} // namespace

void Writer::appendFolded(std::string_view line, std::string &out)
{
    std::size_t limit = kLineLimit;
    bool first = true;
    while (true) {
        // An empty line still gets one CRLF, because the loop body runs once. For a 160-character
        // ASCII line the pieces are 75, 74 and 11 characters, and the last two start with a space.
        const std::size_t take = text::utf8Prefix(line, limit);
        if (!first)
            out.push_back(' ');
        out.append(line.substr(0, take));
        out += "\r\n";
        line.remove_prefix(take);
        if (line.empty())
            break;
        first = false;
        limit = kLineLimit - 1; // the leading space counts
    }
}

bool Writer::writeProperties(const std::vector<Property> &properties, std::string &out, std::string *error)
{
    // Names are compared exactly, so only uppercase N and FN count, and a grouped N or FN counts
    // too.
    const bool hasN =
        std::any_of(properties.begin(), properties.end(), [](const Property &p) { return p.name == "N"; });
    const bool hasFN =
        std::any_of(properties.begin(), properties.end(), [](const Property &p) { return p.name == "FN"; });
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    if (!hasN)
        appendFolded("N:" + derivedName(properties), card);
    if (!hasFN)
        appendFolded("FN:" + derivedFormattedName(properties), card);
    std::string line;
    for (const Property &p : properties) {
        // Ungrouped VERSION, BEGIN and END are skipped because the frame and VERSION:3.0 are
        // already written; a grouped one is written like any other property.
        if (p.group.empty() && (p.name == "VERSION" || p.name == "BEGIN" || p.name == "END"))
            continue; // the card's own frame
        if (!appendProperty(p, line, error))
            return false;
        appendFolded(line, card);
    }
    // Building the card locally leaves `out` unchanged when a property fails partway through.
    card += "END:VCARD\r\n";
    out += card;
    return true;
}

bool Writer::write(const Card &card, std::string &out, std::string *error)
{
    if (card.writtenAsIs()) {
        out += card.source;
        // A CRLF is added only when the source lacks a final newline, so consecutive cards do not
        // run together.
        if (out.back() != '\n')
            out += "\r\n";
        return true;
    }
    if (card.source.empty()) {
        if (error)
            *error = "the card is empty";
        return false;
    }
    // No properties, combined with a source that Card::fromSource also rejects, means the card is
    // unreadable. An empty card that can be read is rewritten with N:;;;; and an empty FN.
    std::vector<Property> properties = card.properties();
    if (properties.empty() && !Card::fromSource(card.source)) {
        if (error)
            *error = "the card at line " + std::to_string(card.line) + " could not be read";
        return false;
    }
    return writeProperties(properties, out, error);
}

} // namespace pellumo::vcard
