// meta.h - the BBS display codes and the browser that inserts them.
//
// A BBS showing a drawing replaces short codes in its text with live values
// (the caller's name, the time left...). The editor never interprets them:
// the browser lets the user pick one from these constant tables and writes it
// into the drawing as plain text.
#pragma once

#include <array>

#include "screen/console.h"

// ------------------------------------------------------------ tables ---

// One line of a table; both strings are CP437 and never change.
struct MetaRow {
    const char *code;         // the text written into the drawing
    const char *description;  // one line for the browser, at most 63 characters
};

constexpr int META_COUNT = 188;      // rows of the BBS's own codes
constexpr int VERIFIER_COUNT = 84;   // rows of the callback verifier's codes
constexpr int CATEGORY_COUNT = 10;   // the first nine name meta_table's sections
constexpr int CATEGORY_WIDTH = 69;   // a name fills the space between two frame bars
constexpr int DESCRIPTION_MAX = 63;  // widest description a list line can show

// A separator heads a category or a group and cannot be inserted.
constexpr const char *META_SEPARATOR = "\xC4\xC4\xC4";
bool meta_separator(const MetaRow &row);

extern const std::array<MetaRow, META_COUNT> meta_table;
extern const std::array<MetaRow, VERIFIER_COUNT> verifier_meta_table;

// Category names padded with spaces to CATEGORY_WIDTH; the tenth stands for
// the whole of verifier_meta_table.
extern const std::array<const char *, CATEGORY_COUNT> meta_categories;

// The separator row of meta_table that opens each of the first nine categories.
extern const std::array<int, CATEGORY_COUNT - 1> meta_category_first;

// ----------------------------------------------------------- browser ---

// Esc on the canvas: choose a category, then a row, and write its code at
// the cursor where Esc was pressed, in the drawing colours.
void metabrowser();
