// keynames.h - keys as data: a readable notation for whole keys.
//
// "<F3>ab<Esc>" is F3, a, b, Esc. Inside <>: Esc Enter BS Tab Space lt (a
// literal '<'), C-a..C-z (the control bytes), xHH (any byte), F1-F12, Up Down
// Left Right Home End PgUp PgDn Ins Del, C-Up C-Down C-Left C-Right C-F1,
// S-F1, A-F1..A-F10, A-0..A-9, A-letter, A-Left A-Right, A-BS, sNNN (any scan
// code, decimal). Whole keys are coded as backend.h's term_key() returns them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// PC scan code of Alt with a letter (either case), 0 for anything else.
int alt_letter_scan(int c);

// The key for a name without its <>, or -1 when the name is unknown.
int key_from_name(std::string_view name);

// Parses a whole notation string; an unknown name yields no keys at all and
// sets *ok to false when given.
std::vector<int> parse_keys(std::string_view notation, bool *ok = nullptr);
