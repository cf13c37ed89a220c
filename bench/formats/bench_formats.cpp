// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The export of 100,000 generated contacts in each format, next to the vCard 3.0 export of the
// same cards in the same run: the book read from its bytes and written to a file (what the export
// does), and the writing alone. Then the duplicates pass over the same cards. Build in Release:
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target bench_formats && build-rel/bench/formats/bench_formats [CONTACTS]
//
// Targets: no vCard format slower than 1.5x the 3.0 export, the per-contact zip within 2x.
#include "core/addressbook/DisplayName.h"
#include "core/export/CardArchive.h"
#include "core/export/Duplicates.h"
#include "core/export/ExportFormats.h"
#include "core/vcard/VCardFormats.h"
#include "core/vcard/VCardSerialization.h"
#include "core/vcard/VCardText.h"
#include "core/vcard/VCardWriter.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace pellumo;
namespace fs = std::filesystem;

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double best(const std::function<void()> &fn, int runs = 3)
{
    double b = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuSeconds();
        fn();
        b = std::min(b, cpuSeconds() - start);
    }
    return b;
}

// Contacts as address books hold them: names in several scripts, numbers, addresses, notes, a
// nickname and categories; every `photoEvery`th with a photo of `photoBytes`. The names repeat
// every 64 contacts, or are all different with `uniqueNames`.
std::string book(int count, int photoEvery, std::size_t photoBytes, bool uniqueNames = false)
{
    static const char *given[] = {"Ann", "Bob", "Zoë", "Åsa", "Jürgen", "Mei", "Olu", "Priya"};
    static const char *family[] = {"Lee", "Ruiz", "Müller", "Okafor", "Nakamura", "Smith", "Ivanova", "Dubois"};
    std::string photo = "\xFF\xD8\xFF\xE0";
    std::uint32_t seed = 14;
    while (photo.size() < photoBytes) {
        seed = seed * 1664525u + 1013904223u;
        photo.push_back(char(seed >> 24));
    }
    std::string photoLines;
    std::string encoded;
    vcard::text::base64Encode(photo, encoded);
    vcard::Writer::appendFolded("PHOTO;ENCODING=b;TYPE=JPEG:" + encoded, photoLines);
    std::string out;
    char buffer[1024];
    for (int i = 0; i < count; ++i) {
        const char *g = given[i % 8];
        std::string f = family[(i / 8) % 8];
        if (uniqueNames)
            f += "-" + std::to_string(i / 64);
        std::snprintf(buffer, sizeof buffer,
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:pas-id-%08X\r\nN:%s;%s;;;\r\nFN:%s %s\r\n"
                      "EMAIL;TYPE=INTERNET,HOME:%s.%s%d@example.org\r\nTEL;TYPE=CELL:+44 7700 %06d\r\n"
                      "TEL;TYPE=HOME:020 7946 %04d\r\nADR;TYPE=HOME:;;%d Straße;Köln;;50667;Deutschland\r\n"
                      "NICKNAME:%s\r\nCATEGORIES:friends,work\r\nBDAY:1980-04-15\r\n"
                      "NOTE:Met at the conference\\, table %d\\nCall after six\r\n"
                      "REV:2026-12-13T00:00:00Z\r\n",
                      unsigned(i) * 2654435761u, f.c_str(), g, g, f.c_str(), g, f.c_str(), i, i % 1000000, i % 10000, i % 300, g, i % 40);
        out += buffer;
        if (photoEvery > 0 && i % photoEvery == 0)
            out += photoLines;
        out += "END:VCARD\r\n";
    }
    return out;
}

bool writeFile(const fs::path &path, const vcard::ParseResult &parsed, const vcard::WriteOptions &options)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    vcard::WriteCounts counts;
    const bool ok = vcard::FormatWriter::serialize(
        parsed.cards, options,
        [&](std::string_view chunk) { return std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size(); },
        &counts, nullptr);
    return std::fclose(f) == 0 && ok;
}

bool writeZip(const fs::path &path, const vcard::ParseResult &parsed, bool photos)
{
    CardFileNames names;
    std::vector<std::string> entries;
    entries.reserve(parsed.cards.size());
    for (const vcard::Card &card : parsed.cards)
        entries.push_back(names.add(displayName(QString::fromStdString(card.givenName()),
                                                QString::fromStdString(card.familyName()))));
    return CardArchive::write(
        path, entries,
        [&](std::size_t i, std::string &out, std::string *error) {
            return vcard::FormatWriter::write(parsed.cards[i], {vcard::Version::V30, photos}, out, nullptr, error);
        },
        nullptr);
}

void report(const char *what, double seconds, double peer, double target, std::uintmax_t bytes)
{
    const double ratio = seconds / peer;
    std::printf("  %-34s %8.3f s  %6.2fx 3.0  target <= %.1fx  %-4s  %7.1f MB\n", what, seconds, ratio, target,
                ratio <= target ? "ok" : "OVER", double(bytes) / 1e6);
}

void run(const char *title, const std::string &bytes, const fs::path &dir)
{
    const vcard::ParseResult cards = vcard::VCardSerialization::parse(bytes);
    std::printf("%s: %zu contacts, %.1f MB\n", title, cards.cards.size(), double(bytes.size()) / 1e6);
    const fs::path vcf = dir / "Contacts.vcf";
    const fs::path zip = dir / "Contacts.zip";
    for (bool photos : {true, false}) {
        std::printf(" photos %s\n", photos ? "on" : "off");
        // The export: the book read from its bytes, then written.
        const auto exportAs = [&](vcard::Version v) {
            return best([&] {
                const vcard::ParseResult parsed = vcard::VCardSerialization::parse(bytes);
                if (!writeFile(vcf, parsed, {v, photos}))
                    std::exit(2);
            });
        };
        const double base = exportAs(vcard::Version::V30);
        std::printf("  %-34s %8.3f s  (the peer)                              %7.1f MB\n", "export 3.0", base,
                    double(fs::file_size(vcf)) / 1e6);
        for (vcard::Version v : {vcard::Version::V40, vcard::Version::V21}) {
            const double s = exportAs(v);
            report(v == vcard::Version::V40 ? "export 4.0" : "export 2.1", s, base, 1.5, fs::file_size(vcf));
        }
        const double z = best([&] {
            const vcard::ParseResult parsed = vcard::VCardSerialization::parse(bytes);
            if (!writeZip(zip, parsed, photos))
                std::exit(2);
        });
        report("export one file per contact (zip)", z, base, 2.0, fs::file_size(zip));

        // The writing alone, from cards already read.
        const double wBase = best([&] { writeFile(vcf, cards, {vcard::Version::V30, photos}); });
        std::printf("  %-34s %8.3f s  (writing only)\n", "write 3.0", wBase);
        for (vcard::Version v : {vcard::Version::V40, vcard::Version::V21})
            std::printf("  %-34s %8.3f s  %6.2fx (writing only)\n", v == vcard::Version::V40 ? "write 4.0" : "write 2.1",
                        best([&] { writeFile(vcf, cards, {v, photos}); }), best([&] {
                            writeFile(vcf, cards, {v, photos});
                        }) / wBase);
        if (!photos)
            continue;
        // Duplicates: with the book's 64 names every card's numbers are read by libphonenumber
        // (the worst case); with names all different, none are.
        const vcard::ParseResult unique = vcard::VCardSerialization::parse(book(int(cards.cards.size()), 0, 0, true));
        for (const vcard::ParseResult *set : {&cards, &unique}) {
            const double d = best([&] {
                DuplicateFinder finder("GB");
                for (const vcard::Card &card : set->cards)
                    finder.add(card);
                if (finder.likely().size() > set->cards.size())
                    std::exit(3);
            });
            std::printf("  %-34s %8.3f s  %6.2fx the 3.0 export (no target)\n",
                        set == &cards ? "duplicates pass, 64 names" : "duplicates pass, unique names", d, d / base);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int contacts = argc > 1 ? std::atoi(argv[1]) : 100000;
    const fs::path dir = fs::temp_directory_path() / ("bench-formats-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("CPU seconds, best of 3; ratios against the vCard 3.0 export of the same cards in this run\n");
    run("small contacts", book(contacts, 0, 0), dir);
    run("1% with 30 KB photos", book(contacts, 100, 30000), dir);
    fs::remove_all(dir);
    return 0;
}
