// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// gnome-names: the peer of `pellumo list` in bench_reading. Reads a vCard file whole, splits it into
// cards at their BEGIN:VCARD and END:VCARD lines, parses every card with the GNOME vCard parser
// (EVCard of libebook-contacts) and prints each card's name, one a line: FN, else the given and
// family names of N, else an empty line. With --sort (what the bench runs) the names come out in
// the order of the locale's collation (g_utf8_collate_key), as a contact list shows them; without
// it, in the file's order.
//
//   gnome-names [--sort] FILE.vcf
#include <libebook-contacts/libebook-contacts.h>

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct
{
    gchar *key;
    gchar *name;
} Entry;

static int compare_entries(const void *a, const void *b)
{
    const Entry *x = a;
    const Entry *y = b;
    return strcmp(x->key, y->key);
}

// The start of the line after the one that starts at `line` (or `end`).
static const char *next_line(const char *line, const char *end)
{
    const char *newline = memchr(line, '\n', (size_t)(end - line));
    return newline ? newline + 1 : end;
}

static gboolean line_is(const char *line, const char *end, const char *word)
{
    const size_t length = strlen(word);
    return (size_t)(end - line) >= length && g_ascii_strncasecmp(line, word, length) == 0;
}

// FN, else "Given Family" from N; a new string.
static gchar *card_name(EVCard *vcard)
{
    EVCardAttribute *fn = e_vcard_get_attribute(vcard, EVC_FN);
    if (fn) {
        gchar *value = e_vcard_attribute_get_value(fn);
        if (value && *value)
            return value;
        g_free(value);
    }
    EVCardAttribute *n = e_vcard_get_attribute(vcard, EVC_N);
    if (n) {
        GList *values = e_vcard_attribute_get_values(n);
        const char *family = values ? values->data : "";
        const char *given = values && values->next ? values->next->data : "";
        if (*given && *family)
            return g_strconcat(given, " ", family, NULL);
        return g_strdup(*given ? given : family);
    }
    return g_strdup("");
}

int main(int argc, char **argv)
{
    gboolean sort = FALSE;
    int first = 1;
    if (argc == 3 && strcmp(argv[1], "--sort") == 0) {
        sort = TRUE;
        first = 2;
    }
    if (argc != first + 1) {
        fprintf(stderr, "usage: gnome-names [--sort] FILE.vcf\n");
        return 2;
    }
    setlocale(LC_ALL, "");

    gchar *bytes = NULL;
    gsize size = 0;
    GError *error = NULL;
    if (!g_file_get_contents(argv[first], &bytes, &size, &error)) {
        fprintf(stderr, "gnome-names: %s\n", error->message);
        g_error_free(error);
        return 1;
    }

    GArray *entries = g_array_new(FALSE, FALSE, sizeof(Entry));
    const char *end = bytes + size;
    const char *begin = NULL;
    for (const char *line = bytes; line < end;) {
        const char *after = next_line(line, end);
        if (!begin && line_is(line, end, "BEGIN:VCARD")) {
            begin = line;
        } else if (begin && line_is(line, end, "END:VCARD")) {
            // The card's text, END line included, as a string of its own.
            gchar *text = g_strndup(begin, (gsize)(after - begin));
            EVCard *vcard = e_vcard_new_from_string(text);
            Entry entry = {NULL, card_name(vcard)};
            if (sort)
                entry.key = g_utf8_collate_key(entry.name, -1);
            g_array_append_val(entries, entry);
            g_object_unref(vcard);
            g_free(text);
            begin = NULL;
        }
        line = after;
    }

    if (sort)
        qsort(entries->data, entries->len, sizeof(Entry), compare_entries);
    for (guint i = 0; i < entries->len; ++i) {
        Entry *entry = &g_array_index(entries, Entry, i);
        fputs(entry->name, stdout);
        putchar('\n');
        g_free(entry->name);
        g_free(entry->key);
    }
    g_array_free(entries, TRUE);
    g_free(bytes);
    return fflush(stdout) == 0 ? 0 : 1;
}
