// boardcheck.h - what a BBS terminal would show otherwise than the art
// means, found in a file's bytes and in the picture read from them; and the
// file's copy with what can be mended mended.
//
// Each kind of problem is a row of one table (its name, what it looks for,
// whether --fix mends it). The bytes of ANSI art are looked through by a
// scanner of their own, apart from the ANSI reader (whose speed vshow
// needs): it follows the cursor, the colours and the layout as the reader
// does and notes where a terminal would act otherwise than the reference
// renderer (ansilove) draws. A mend never changes what the reference
// renderer draws but where a control byte was: a glyph there becomes its
// look-alike, a move stays the move it draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/formats.h"

enum class Problem : uint8_t {
    FullRow, Control, NoIce, Blink, IceUnused, NoReset, Modern, FarMove,
    SauceTwice, SauceEof, SauceSize, SauceType, SauceWidth, SauceHeight, SauceComments, SauceDate, SauceText,
};

// Whether --fix mends a kind of problem.
enum class Mends : uint8_t {
    No,
    Yes,
    Mostly,  // at the places where that leaves the art as it is drawn; the others are said
};

struct ProblemKind {
    Problem kind;
    std::string_view name;       // short and stable, for scripts ("full-row")
    std::string_view looks_for;  // one line for the help and the manual
    Mends mends;
    // The problem lies in what is drawn, not in how it is written (blink
    // meant as blink): the checks before the editor's export leave it out.
    bool drawn = false;
};

// Every kind, in the order they are reported.
std::span<const ProblemKind> problem_kinds();
const ProblemKind &problem_kind(Problem p);

// Where a problem is: a row and column of the art as laid out (0: none),
// and a byte's offset in the file from 0 (SIZE_MAX: none).
struct Where {
    int row = 0, column = 0;
    size_t offset = SIZE_MAX;
};

// One kind of problem in a file, at every place it was found.
struct Found {
    Problem kind;
    std::string what;  // what is wrong, and what a terminal does with it
    // What --fix does about it ("written as CR LF") when it mends it;
    // otherwise how to mend it by hand.
    std::string mend;
    bool mended = false;
    int count = 0;              // places
    std::vector<Where> places{};  // the first few of them
};

// A change of the art's bytes that --fix makes: length bytes at `at`
// replaced by `with`.
struct Edit {
    size_t at, length;
    std::string with;
};

struct BoardCheck {
    std::vector<Found> found;  // in the order of the kinds, then of the places
    // What --fix writes, for ANSI art (fixable): the art's bytes up to
    // art_end with the edits, a reset where the colours are left set, then
    // a Ctrl-Z and the record rebuilt (record), or else the file's own
    // bytes after the art (or a Ctrl-Z alone, where those were dropped).
    bool fixable = false;
    std::vector<Edit> edits;
    size_t art_end = 0;
    bool reset = false;
    bool drop_tail = false;
    std::optional<Sauce> record;
};

struct CheckOptions {
    Wrap wrap = Wrap::Guess;  // how the art is laid out (vconv --wrap)
    int ice = -1;             // the rebuilt record's iCE flag (vconv --ice), -1 from the art
};

// The problems of a file's bytes read as format into pic, as vconv reads
// it. Only ANSI art has its bytes looked through and can be mended; a file
// of another format has its SAUCE record checked.
BoardCheck check_board(std::string_view bytes, const Picture &pic, const Format &format, const CheckOptions &o = {});

// The bytes that --fix writes (a file checked with the options as c): the
// same bytes for a file with nothing to mend.
std::string fixed_bytes(std::string_view bytes, const BoardCheck &c, const CheckOptions &o = {});

// The problems of the ANSI art written for pic with the record (none: no
// record): the checks before Alt-E writes ANSI. What is drawn is left out.
std::vector<Found> export_problems(const Picture &pic, const Sauce *sauce);

// The seconds that bytes take over a line of bps bits a second (a start
// and a stop bit to each byte).
double transfer_seconds(size_t bytes, int bps);
